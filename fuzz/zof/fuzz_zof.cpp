// libFuzzer target for the .zof reader: every input is read as an animation file into one
// long-lived Scene (a GL window under Xvfb), record after record.
#include "animation/animation.h"
#include "platform/platform.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

Scene* scene = nullptr;
MotionPlayer* player = nullptr;
std::string inputPath;

// Objects accumulate only when an input loads a real file; start afresh long before the table fills.
void renewSceneWhenFull()
{
    if (scene->objectCount < kMaxSceneObjects / 2)
        return;
    scene->buildDisplayLists();  // so the Scene gives its list names back
    delete scene;
    scene = new Scene;
}

}  // namespace

// The desktop-bus connection that SDL opens with the window is never closed by the library.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(kWindowWidth, kWindowHeight, 0, SDL_OPENGL)) {
        std::printf("fuzz_zof needs a display: %s\n", SDL_GetError());
        std::exit(1);
    }
    // The reader's log lines would drown the fuzzer's own output.
    if (!std::freopen("/dev/null", "w", stdout))
        std::exit(1);
    char pattern[] = "/tmp/fuzz-zof-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0)
        std::exit(1);
    close(fd);
    inputPath = pattern;
    scene = new Scene;
    player = new MotionPlayer;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FILE* file = std::fopen(inputPath.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    renewSceneWhenFull();
    // Each "<end>" leaves the file open for the next record: read them all.
    while (player->load(scene, &scene->camera, inputPath.c_str())) {
    }
    player->advance();
    return 0;
}
