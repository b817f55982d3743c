// The .zof animation files: MotionPlayer::load reads one record into the player (or, with
// LightWave scenes played as laid out, hands a scene file to loadSceneCamera),
// MotionPlayer::save and appendRecord write the player's animation back.
#include "animation/animation.h"

#include "platform/platform.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kWordSize = 128;  // a word keeps at most 127 characters
constexpr std::size_t kNameSize = 128;  // a selected name keeps at most 127 characters

// Shared by reader and writer, as the format's records are: after "<end>" the next load
// goes on in the open file; a set flag also makes the next save append.
FILE* animationFile = nullptr;
bool moreRecords = false;
std::string lastSavedPath;

// What one load call works with.
struct RecordReader {
    const RecordTarget& target;
    SceneObject** objectSlot;
    SceneObject* current;
    int keyIndex = 0;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float angles[3] = {0.0f, 0.0f, 0.0f};
    int vectorsRead = 0;
};

void readVector(FILE* file, float (&vector)[3])
{
    for (float& v : vector) {
        if (std::fscanf(file, "%f", &v) != 1)
            return;
    }
}

void report(const RecordTarget& target, RecordProblem problem, const std::string& message)
{
    if (target.problem)
        target.problem(target.context, problem, message);
}

// Opens path and reads up to the magic word; null (after its message) when that fails.
FILE* openRecordFile(const RecordTarget& target, const std::string& path)
{
    FILE* file = openFound(path.c_str(), "r");
    if (!file) {
        std::string message = "Probleme lors d'une tentative de lecture de:<" + path + ">";
        Scene::logInfo(message.c_str());
        report(target, RecordProblem::CannotOpen, message);
        return nullptr;
    }
    char word[kWordSize];
    while (readWord(file, word, sizeof word)) {
        if (std::strcmp(word, "Zuno_Object_File") == 0)
            return file;
    }
    std::string message = "<" + path + "> n'est pas un fichier .zof!";
    Scene::logInfo(message.c_str());
    report(target, RecordProblem::NotAnAnimationFile, message);
    std::fclose(file);
    return nullptr;
}

void readVersion(FILE* file, RecordReader& reader)
{
    int version = 0;
    if (!readInteger(file, &version))
        return;
    if (version == 3) {
        Scene::logInfo("Chargement d'un .zof en Version 3, Camera par defaut");
        *reader.objectSlot = *reader.target.camera;
    } else if (version < 3) {
        const char* message = "Le fichier .zof est une ancienne version, support non garanti.";
        Scene::logError(message);
        report(reader.target, RecordProblem::OldVersion, message);
    }
}

void loadRecordObject(FILE* file, RecordReader& reader, MotionPlayer& player)
{
    std::string path = readDelimited(file, "'");
    SceneObject* loaded = reader.target.loadObject(reader.target.context, path.c_str());
    if (!loaded)
        return;
    reader.current = loaded;
    *reader.objectSlot = reader.current;
    player.resizeKeys(0);
}

// A name longer than 127 characters is cut to 127 before it is looked up.
void selectByName(FILE* file, RecordReader& reader)
{
    char name[kNameSize];
    std::snprintf(name, sizeof name, "%s", readDelimited(file, "'"));
    const RecordTarget& target = reader.target;
    if (std::strstr(name, "camera")) {
        reader.current = *target.camera;
        *reader.objectSlot = reader.current;
        std::size_t length = strnlen(name, sizeof reader.current->name - 1);
        std::memcpy(reader.current->name, name, length);
        reader.current->name[length] = '\0';
        return;
    }
    reader.current = target.findObject(target.context, name);
    if (reader.current) {
        *reader.objectSlot = reader.current;
        return;
    }
    std::string message = std::string(name) + " Objet Introuvable!! ";
    Scene::logError(message.c_str());
    report(target, RecordProblem::NameNotFound, message);
}

// Handles one word; true when it was "<end>".
bool handleWord(FILE* file, const char* word, RecordReader& reader, MotionPlayer& player)
{
    if (std::strcmp(word, "Version") == 0) {
        readVersion(file, reader);
    } else if (std::strcmp(word, "<load_object>") == 0) {
        loadRecordObject(file, reader, player);
    } else if (std::strcmp(word, "<name_selection>") == 0) {
        selectByName(file, reader);
    } else if (std::strcmp(word, "<anim_speed>") == 0) {
        readInteger(file, &player.animSpeed);
    } else if (std::strcmp(word, "<pixel_ratio>") == 0) {
        std::fscanf(file, "%f", reader.target.pixelRatio);
    } else if (std::strcmp(word, "<keyframe>") == 0) {
        readInteger(file, &reader.keyIndex);
        player.resizeKeys(reader.keyIndex);
    } else if (std::strcmp(word, "<pos>") == 0) {
        readVector(file, reader.position);
        ++reader.vectorsRead;
    } else if (std::strcmp(word, "<ang>") == 0) {
        readVector(file, reader.angles);
        ++reader.vectorsRead;
    } else if (std::strcmp(word, "<end>") == 0) {
        return true;
    }
    return false;
}

// Reads words up to "<end>" (true) or the end of the file (false).
bool readRecordWords(FILE* file, RecordReader& reader, MotionPlayer& player)
{
    char word[kWordSize];
    while (readWord(file, word, sizeof word)) {
        if (handleWord(file, word, reader, player))
            return true;
        // A key is stored as soon as both its vectors have been read, in either order.
        if (reader.vectorsRead >= 2 && reader.current) {
            player.setKey(reader.keyIndex, reader.target.scene, reader.current, reader.position, reader.angles);
            reader.vectorsRead = 0;
        }
    }
    return false;
}

void writeHeader(FILE* file, const MotionPlayer& player)
{
    std::fprintf(file, "Zuno_Object_File\nVersion: 4\n");
    std::fprintf(file, "<pixel_ratio> %1.4f\n", player.scene->pixelRatio);
    std::fprintf(file, "<anim_speed> %i\n", player.animSpeed);
}

void writeKeys(FILE* file, const MotionPlayer& player)
{
    for (int j = 0; j <= player.lastKey; ++j) {
        const MotionKey& key = player.keys[j];
        if (key.isSet != 1)
            continue;
        std::fprintf(file, "  <keyframe> %i\n", j);
        std::fprintf(file, "  <pos> %2.2f %2.2f %2.2f\n", key.position[0], key.position[1], key.position[2]);
        std::fprintf(file, "  <ang> %2.2f %2.2f %2.2f\n", key.angles[0], key.angles[1], key.angles[2]);
        if (key.hasTarget == 1)
            std::fprintf(file, "<target> %2.2f %2.2f %2.2f\n", key.target[0], key.target[1], key.target[2]);
    }
}

// The Scene's side of a record read.
SceneObject* loadSceneObject(void* context, const char* path)
{
    Scene& scene = *static_cast<Scene*>(context);
    return scene.loadFile(path) ? scene.objects[scene.objectCount - 1] : nullptr;
}

SceneObject* findSceneObject(void* context, const char* name)
{
    return static_cast<Scene*>(context)->findObject(name);
}

// With <lightwave_scenes> ON a scene file is an animation too: its camera's.
bool isSceneFileOfScene(const Scene& scene, const char* path)
{
    if (scene.sceneFileModel != SceneFileModel::LightWave || !path)
        return false;
    std::string written(path);
    toForwardSlashes(written.data());
    return identifyContentFile(written).kind == ContentKind::SceneFile;
}

}  // namespace

void closeRecordFile()
{
    if (animationFile)
        std::fclose(animationFile);
    animationFile = nullptr;
    moreRecords = false;
}

bool MotionPlayer::load(Scene* targetScene, SceneObject** objectSlot, const char* pathText)
{
    if (!targetScene || !objectSlot)
        fatalError("Erreur dans le Chargement d'un .zof, l'instance ou l'objet n'existe pas!");
    if (!(moreRecords && animationFile) && isSceneFileOfScene(*targetScene, pathText))
        return loadSceneCamera(*targetScene, objectSlot, pathText);
    // A .zof record moves the camera with the design's lens and clock.
    sceneAnimation = false;
    viewThroughSceneCamera(*targetScene, -1, -1);
    RecordTarget target{targetScene,   targetScene,     &targetScene->camera, &targetScene->pixelRatio,
                        loadSceneObject, findSceneObject, nullptr};
    RecordEnd end = readRecord(target, objectSlot, pathText);
    if (end == RecordEnd::EndOfFile)
        targetScene->buildDisplayLists();
    return end == RecordEnd::EndTag;
}

RecordEnd MotionPlayer::readRecord(const RecordTarget& target, SceneObject** objectSlot, const char* pathText)
{
    std::string path = pathText ? pathText : "";
    Scene::logInfo(("Chargement de:<" + path + ">").c_str());

    FILE* file = nullptr;
    if (moreRecords && animationFile) {
        Scene::logInfo("Record Suivant");
        file = animationFile;
    } else {
        Scene::logInfo("Premier Record");
        // A record file left open by a save that cleared the flag is closed, not leaked.
        closeRecordFile();
        file = openRecordFile(target, path);
        if (!file)
            return RecordEnd::NotRead;
        animationFile = file;
    }

    RecordReader reader{target, objectSlot, *objectSlot};
    const bool more = readRecordWords(file, reader, *this);
    if (more) {
        // The entries between this record's keys stay unfilled and the lists unbuilt.
        moreRecords = true;
        return RecordEnd::EndTag;
    }
    fillGaps();
    std::fclose(file);
    animationFile = nullptr;
    moreRecords = false;
    return RecordEnd::EndOfFile;
}

bool MotionPlayer::save(const char* pathText)
{
    if (scene && !sceneIsAlive(scene, sceneSerial)) {
        scene = nullptr;
        object = nullptr;
    }
    if (!scene || !object) {
        warning("Pas d'animation a sauvegarder!");
        return false;
    }
    std::string path = pathText ? pathText : "";
    FILE* file = std::fopen(path.c_str(), moreRecords ? "a+" : "w");
    if (!file) {
        warning(("Probleme lors d'une tentative de sauvegarde de:<" + path + ">").c_str());
        return false;
    }
    if (!moreRecords)
        writeHeader(file, *this);
    if (std::strcmp(object->sourcePath, kUnallocatedSourcePath) != 0)
        std::fprintf(file, "<load_object> '%s'\n", object->sourcePath);
    std::fprintf(file, "<name_selection> '%s'\n", object->name);
    writeKeys(file, *this);
    std::fprintf(file, "<end>\n");
    std::fclose(file);
    lastSavedPath = path;
    moreRecords = false;
    return true;
}

bool MotionPlayer::appendRecord()
{
    moreRecords = true;
    return save(lastSavedPath.c_str());
}
