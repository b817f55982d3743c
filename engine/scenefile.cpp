// LightWave scene files (text form): preview frames, the objects to load, and the camera
// motion sampled into one pose per frame. Everything else of the format is skipped.
#include "engine/engine.h"

#include "platform/platform.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kTokenSize = 1024;  // 1023 characters and the terminator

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

// After "CameraMotion". A key that cannot be read whole (end of file, or a word where a
// number belongs) ends the motion; the keyword loop then goes on from that word.
SceneFileResult readCameraMotion(FILE* file, const SceneFileTarget& target)
{
    Scene::logInfo(" Mouvement Camera en cours de calcul");
    char name[kTokenSize];
    if (!readToken(file, name))
        return SceneFileResult::Read;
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
void skipObjectMotion(FILE* file)
{
    Scene::logInfo(" Mouvement Objet en cours de calcul");
    char name[kTokenSize];
    if (!readToken(file, name))
        return;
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

SceneFileResult readKeywords(FILE* file, const SceneFileTarget& target)
{
    char token[kTokenSize];
    while (readToken(file, token)) {
        if (std::strcmp(token, "PreviewFirstFrame") == 0) {
            readInteger(file, target.previewFirstFrame);
        } else if (std::strcmp(token, "PreviewLastFrame") == 0) {
            readInteger(file, target.previewLastFrame);
        } else if (std::strcmp(token, "LoadObject") == 0) {
            char path[kTokenSize];
            if (readToken(file, path) && target.loadObject)
                target.loadObject(target.context, path);
        } else if (std::strcmp(token, "ObjectMotion") == 0) {
            skipObjectMotion(file);
        } else if (std::strcmp(token, "CameraMotion") == 0) {
            if (readCameraMotion(file, target) == SceneFileResult::FrameTableFailed)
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
    SceneFileResult result = readKeywords(file, target);
    std::fclose(file);
    if (result == SceneFileResult::Read)
        Scene::logInfo("fin de chargement");
    return result;
}
