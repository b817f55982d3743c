// The .zof animation files: MotionPlayer::load reads one record into the player,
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
    Scene* scene;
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

// Opens path and reads up to the magic word; null (after its message) when that fails.
FILE* openRecordFile(const std::string& path)
{
    FILE* file = openFound(path.c_str(), "r");
    if (!file) {
        Scene::logInfo(("Probleme lors d'une tentative de lecture de:<" + path + ">").c_str());
        return nullptr;
    }
    char word[kWordSize];
    while (readWord(file, word, sizeof word)) {
        if (std::strcmp(word, "Zuno_Object_File") == 0)
            return file;
    }
    Scene::logInfo(("<" + path + "> n'est pas un fichier .zof!").c_str());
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
        *reader.objectSlot = reader.scene->camera;
    } else if (version < 3) {
        Scene::logError("Le fichier .zof est une ancienne version, support non garanti.");
    }
}

void loadRecordObject(FILE* file, RecordReader& reader, MotionPlayer& player)
{
    std::string path = readDelimited(file, "'");
    Scene& scene = *reader.scene;
    if (!scene.loadFile(path.c_str()))
        return;
    reader.current = scene.objects[scene.objectCount - 1];
    *reader.objectSlot = reader.current;
    player.resizeKeys(0);
}

// A name longer than 127 characters is cut to 127 before it is looked up.
void selectByName(FILE* file, RecordReader& reader)
{
    char name[kNameSize];
    std::snprintf(name, sizeof name, "%s", readDelimited(file, "'"));
    Scene& scene = *reader.scene;
    if (std::strstr(name, "camera")) {
        reader.current = scene.camera;
        *reader.objectSlot = reader.current;
        std::size_t length = strnlen(name, sizeof reader.current->name - 1);
        std::memcpy(reader.current->name, name, length);
        reader.current->name[length] = '\0';
        return;
    }
    reader.current = scene.findObject(name);
    if (reader.current)
        *reader.objectSlot = reader.current;
    else
        Scene::logError((std::string(name) + " Objet Introuvable!! ").c_str());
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
        std::fscanf(file, "%f", &reader.scene->pixelRatio);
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
bool readRecord(FILE* file, RecordReader& reader, MotionPlayer& player)
{
    char word[kWordSize];
    while (readWord(file, word, sizeof word)) {
        if (handleWord(file, word, reader, player))
            return true;
        // A key is stored as soon as both its vectors have been read, in either order.
        if (reader.vectorsRead >= 2 && reader.current) {
            player.setKey(reader.keyIndex, reader.scene, reader.current, reader.position, reader.angles);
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

}  // namespace

bool MotionPlayer::load(Scene* targetScene, SceneObject** objectSlot, const char* pathText)
{
    if (!targetScene || !objectSlot)
        fatalError("Erreur dans le Chargement d'un .zof, l'instance ou l'objet n'existe pas!");
    std::string path = pathText ? pathText : "";
    Scene::logInfo(("Chargement de:<" + path + ">").c_str());

    FILE* file = nullptr;
    if (moreRecords && animationFile) {
        Scene::logInfo("Record Suivant");
        file = animationFile;
    } else {
        Scene::logInfo("Premier Record");
        // A record file left open by a save that cleared the flag is closed, not leaked.
        if (animationFile)
            std::fclose(animationFile);
        animationFile = nullptr;
        moreRecords = false;
        file = openRecordFile(path);
        if (!file)
            return false;
        animationFile = file;
    }

    RecordReader reader{targetScene, objectSlot, *objectSlot};
    const bool more = readRecord(file, reader, *this);
    // The Scene's motions play at the speed the show plays this animation.
    targetScene->animSpeed = animSpeed;
    if (more) {
        // The entries between this record's keys stay unfilled and the lists unbuilt.
        moreRecords = true;
        return true;
    }
    fillGaps();
    targetScene->buildDisplayLists();
    std::fclose(file);
    animationFile = nullptr;
    moreRecords = false;
    return false;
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
