// LightWave scene files (text form): preview frames, the objects to load (LightWave 5's
// "LoadObject" and 6's "LoadObjectLayer") with their SubPatch display levels, and the camera
// motion of the old layout sampled into one pose per frame. Everything else of the format,
// the motion blocks of the LightWave 6 layout included, is skipped.
#include "engine/internal.h"

#include "platform/platform.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

constexpr int kTokenSize = 1024;  // 1023 characters and the terminator

// The motion blocks of LightWave 6 and later start with this word where older files name
// the motion: "NumChannels n", then n blocks "Channel i { Envelope ... }".
constexpr char kChannelCountWord[] = "NumChannels";

// What one read of a scene file keeps besides its target.
struct SceneFileRead {
    const SceneFileTarget& target;
    std::string file;                 // the scene file as opened, for the objects it names
    std::set<std::string> layerFiles; // files already loaded for a "LoadObjectLayer"
    bool pending = false;             // token holds a word read ahead, not yet handled
    char token[kTokenSize];
};

// Six values of a camera key: x, y, z, heading, pitch, bank.
struct CameraSample {
    float value[6];
};

// Reads the next white-space separated token. A longer token keeps its first 1023
// characters; the rest of it is dropped so it cannot pass for a keyword.
bool readToken(FILE* file, char (&token)[kTokenSize])
{
    return readWord(file, token, sizeof token);
}

// One key of "CameraMotion": nine floats (position, rotation, scale) and five integers
// (frame, linear flag, tension, continuity, bias). False when a value is missing.
bool readCameraKey(FILE* file, CameraSample& sample, int& frame)
{
    float scale[3];
    for (float& v : sample.value) {
        if (std::fscanf(file, "%f", &v) != 1)
            return false;
    }
    for (float& v : scale) {
        if (std::fscanf(file, "%f", &v) != 1)
            return false;
    }
    int spline[4];
    if (!readInteger(file, &frame))
        return false;
    for (int& v : spline) {
        if (!readInteger(file, &v))
            return false;
    }
    return true;
}

// Resizes the camera's table to previewLastFrame + 2 records, keeping the records it had.
bool resizeFrameTable(SceneObject& camera, int previewLastFrame)
{
    std::int64_t wanted = static_cast<std::int64_t>(previewLastFrame) + 2;
    if (wanted > kMaxSceneFrames)
        return false;
    if (wanted <= 0) {
        // A negative preview range leaves nothing to sample.
        std::free(camera.frameTable);
        camera.frameTable = nullptr;
        camera.frameCount = 0;
        return true;
    }
    int count = static_cast<int>(wanted);
    auto* table = static_cast<ObjectPose*>(std::realloc(camera.frameTable, count * sizeof(ObjectPose)));
    if (!table)
        return false;
    if (count > camera.frameCount)
        std::memset(table + camera.frameCount, 0, (count - camera.frameCount) * sizeof(ObjectPose));
    camera.frameTable = table;
    camera.frameCount = count;
    return true;
}

void writeFrame(SceneObject& camera, int frame, const CameraSample& v)
{
    ObjectPose& pose = camera.frameTable[frame];
    pose.position[0] = v.value[0];
    pose.position[1] = v.value[1];
    pose.position[2] = v.value[2];
    pose.angles[0] = v.value[3];
    pose.angles[1] = v.value[4];
    pose.angles[2] = v.value[5];
}

// Fills records cursor .. frame-1 from start towards end by repeated single-precision addition.
void sampleSegment(SceneObject& camera, int& cursor, int frame, const CameraSample& start,
                   const CameraSample& end)
{
    float span = static_cast<float>(frame) - static_cast<float>(cursor);
    if (!(span > 0.0f))
        span = 1.0f;
    CameraSample step;
    for (int c = 0; c < 6; ++c)
        step.value[c] = (end.value[c] - start.value[c]) / span;
    CameraSample running = start;
    // Records past the table are not written, so sampling stops at its end.
    while (cursor < frame && cursor < camera.frameCount) {
        writeFrame(camera, cursor, running);
        for (int c = 0; c < 6; ++c)
            running.value[c] += step.value[c];
        ++cursor;
    }
    if (cursor < frame)
        cursor = frame;
}

int braceBalance(const char* token)
{
    int balance = 0;
    for (const char* c = token; *c; ++c)
        balance += *c == '{' ? 1 : (*c == '}' ? -1 : 0);
    return balance;
}

// Skips one "{ ... }" block whose opening token was just read, nested blocks included.
void skipBraceBlock(FILE* file, int depth)
{
    char token[kTokenSize];
    while (depth > 0 && readToken(file, token))
        depth += braceBalance(token);
}

// After "NumChannels" of a LightWave 6 motion: the channel count and the channel blocks are
// skipped whole. A word where a channel block belongs is kept for the keyword loop.
void skipChannelBlocks(FILE* file, SceneFileRead& read)
{
    int channels = 0;
    readInteger(file, &channels);
    for (int c = 0; c < channels; ++c) {
        if (!readToken(file, read.token))
            return;
        if (std::strcmp(read.token, "Channel") != 0) {
            read.pending = true;
            return;
        }
        int index = 0;
        readInteger(file, &index);
        if (!readToken(file, read.token))
            return;
        if (read.token[0] != '{') {
            read.pending = true;
            return;
        }
        skipBraceBlock(file, braceBalance(read.token));
    }
}

// The rest of the current line, blanks at both ends dropped; a longer line keeps its first
// 1023 characters.
std::string readRestOfLine(FILE* file)
{
    std::string line;
    for (int c; (c = std::fgetc(file)) != EOF && c != '\n';) {
        if (line.size() < kTokenSize - 1)
            line += static_cast<char>(c);
    }
    std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    std::size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

bool allOf(const std::string& word, int (*test)(int))
{
    for (unsigned char c : word) {
        if (!test(c))
            return false;
    }
    return !word.empty();
}

// Drops the first word of a trimmed line when it passes test; the rest stays trimmed.
void dropWordIf(std::string& line, int (*test)(int), std::size_t length)
{
    std::size_t end = line.find_first_of(" \t");
    if ((length && end != length) || !allOf(line.substr(0, end), test))
        return;
    line = end == std::string::npos ? std::string() : line.substr(line.find_first_not_of(" \t", end));
}

// "LoadObjectLayer <layer> [<item id>] <path>": the path is the rest of the line and may hold
// blanks. The item id (eight hexadecimal digits) is left out by early LightWave 6 files.
std::string layerObjectPath(FILE* file)
{
    std::string line = readRestOfLine(file);
    dropWordIf(line, isdigit, 0);
    std::size_t end = line.find_first_of(" \t");
    if (end != std::string::npos)
        dropWordIf(line, isxdigit, 8);
    return line;
}

// Loads the object at path as written in the scene file; when the working directory does not
// hold it, at the first candidate place relative to the scene file's folder.
void loadNamedObject(const std::string& path, const SceneFileRead& read)
{
    if (read.target.loadObject)
        read.target.loadObject(read.target.context, sceneObjectPath(path, read.file).c_str());
}

// A file named for several layers holds them all: it is loaded once per scene file.
void loadLayerObject(FILE* file, SceneFileRead& read)
{
    std::string path = layerObjectPath(file);
    if (path.empty() || !read.layerFiles.insert(path).second)
        return;
    loadNamedObject(path, read);
}

// After "CameraMotion". A key that cannot be read whole (end of file, or a word where a
// number belongs) ends the motion; the keyword loop then goes on from that word.
SceneFileResult readCameraMotion(FILE* file, SceneFileRead& read)
{
    const SceneFileTarget& target = read.target;
    Scene::logInfo(" Mouvement Camera en cours de calcul");
    char name[kTokenSize];
    if (!readToken(file, name))
        return SceneFileResult::Read;
    if (std::strcmp(name, kChannelCountWord) == 0) {
        skipChannelBlocks(file, read);
        return SceneFileResult::Read;
    }
    SceneObject* camera = *target.camera;
    if (camera && !resizeFrameTable(*camera, *target.previewLastFrame))
        return SceneFileResult::FrameTableFailed;

    int channels = 0;
    int keyCount = 0;
    readInteger(file, &channels);
    readInteger(file, &keyCount);

    CameraSample start{};
    int frame = 0;
    if (!readCameraKey(file, start, frame))
        return SceneFileResult::Read;
    int cursor = 0;  // the first key stands for frame 0, whatever its frame number
    for (int k = 1; k < keyCount; ++k) {
        Scene::logInfo("nouvelle cle");
        CameraSample end{};
        if (!readCameraKey(file, end, frame))
            break;
        if (frame <= 0)
            frame = 1;
        if (camera)
            sampleSegment(*camera, cursor, frame, start, end);
        start = end;
    }
    return SceneFileResult::Read;
}

// After "ObjectMotion": the values are read and dropped; a failed read ends the motion.
void skipObjectMotion(FILE* file, SceneFileRead& read)
{
    Scene::logInfo(" Mouvement Objet en cours de calcul");
    char name[kTokenSize];
    if (!readToken(file, name))
        return;
    if (std::strcmp(name, kChannelCountWord) == 0) {
        skipChannelBlocks(file, read);
        return;
    }
    int channels = 0;
    int keyCount = 0;
    readInteger(file, &channels);
    readInteger(file, &keyCount);
    std::int64_t values = static_cast<std::int64_t>(channels) * keyCount;
    for (std::int64_t i = 0; i < values; ++i) {
        float value;
        if (std::fscanf(file, "%f", &value) != 1)
            return;
    }
}

SceneFileResult readKeywords(FILE* file, SceneFileRead& read)
{
    const SceneFileTarget& target = read.target;
    char* token = read.token;
    while (read.pending || readToken(file, read.token)) {
        read.pending = false;
        if (std::strcmp(token, "PreviewFirstFrame") == 0) {
            readInteger(file, target.previewFirstFrame);
        } else if (std::strcmp(token, "PreviewLastFrame") == 0) {
            readInteger(file, target.previewLastFrame);
        } else if (std::strcmp(token, "LoadObject") == 0) {
            char path[kTokenSize];
            if (readToken(file, path))
                loadNamedObject(path, read);
        } else if (std::strcmp(token, "LoadObjectLayer") == 0) {
            loadLayerObject(file, read);
        } else if (std::strcmp(token, "SubPatchLevel") == 0) {
            int level = 0;
            if (readInteger(file, &level) && target.setSubPatchLevel)
                target.setSubPatchLevel(target.context, level);
        } else if (std::strcmp(token, "ObjectMotion") == 0) {
            skipObjectMotion(file, read);
        } else if (std::strcmp(token, "CameraMotion") == 0) {
            if (readCameraMotion(file, read) == SceneFileResult::FrameTableFailed)
                return SceneFileResult::FrameTableFailed;
        }
    }
    return SceneFileResult::Read;
}

}  // namespace

SceneFileResult readSceneFile(const char* path, const SceneFileTarget& target)
{
    Scene::logInfo("Chargement d'une scene en cours");
    FILE* file = std::fopen(path, "r");
    if (!file)
        return SceneFileResult::CannotOpen;
    SceneFileRead read{target, path, {}, false, {}};
    SceneFileResult result = readKeywords(file, read);
    std::fclose(file);
    if (result == SceneFileResult::Read)
        Scene::logInfo("fin de chargement");
    return result;
}
