// libFuzzer target for the LightWave scene-file reader, on its GL-free path: the sampled
// camera table and the preview frames land in plain records, object loads are only noted.
#include "engine/engine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string inputPath;

bool noteObject(void* context, const char* path)
{
    // Touch the path so a missing terminator would show up.
    *static_cast<std::size_t*>(context) += std::string(path).size();
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!std::freopen("/dev/null", "w", stdout))
        std::exit(1);
    char pattern[] = "/tmp/fuzz-scenefile-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0)
        std::exit(1);
    close(fd);
    inputPath = pattern;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FILE* file = std::fopen(inputPath.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    int previewFirstFrame = 0;
    int previewLastFrame = 0;
    SceneObject camera{};
    camera.currentPose = &camera.pose;
    SceneObject* cameraSlot = &camera;
    std::size_t pathBytes = 0;
    SceneFileTarget target{&previewFirstFrame, &previewLastFrame, &cameraSlot, noteObject, &pathBytes, nullptr};
    readSceneFile(inputPath.c_str(), target);
    // Every record of the table must be addressable.
    for (int f = 0; f < camera.frameCount; ++f)
        camera.frameTable[f].position[0] += 0.0f;
    std::free(camera.frameTable);
    return 0;
}
