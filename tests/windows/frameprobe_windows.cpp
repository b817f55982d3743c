// The frame probe of the Windows show, linked into zelvanore-probe.exe for the tests under
// wine. Like the Linux probe it counts the frames and saves those asked for as PPM images:
//   ZELVA_PROBE_LOG      file that receives one "frame" line per frame
//   ZELVA_PROBE_CAPTURE  comma-separated frame numbers to save (the first frame is 1)
//   ZELVA_PROBE_DIR      folder of the saved frames, frame-N.ppm
// Frames are read from the back buffer before the swap (wine cannot read the front buffer).
#include "platform/platform.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

bool captureWanted(long frame)
{
    const char* list = std::getenv("ZELVA_PROBE_CAPTURE");
    if (!list)
        return false;
    const std::string wanted = "," + std::string(list) + ",";
    return wanted.find("," + std::to_string(frame) + ",") != std::string::npos;
}

// Saves the back buffer, top row first.
void saveFrame(long frame)
{
    const char* dir = std::getenv("ZELVA_PROBE_DIR");
    if (!dir)
        return;
    std::vector<unsigned char> pixels(kWidth * kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    const std::string path = std::string(dir) + "/frame-" + std::to_string(frame) + ".ppm";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fprintf(file, "P6\n%d %d\n255\n", kWidth, kHeight);
    for (int row = kHeight - 1; row >= 0; --row)
        std::fwrite(&pixels[static_cast<size_t>(row) * kWidth * 3], 1, kWidth * 3, file);
    std::fclose(file);
}

void recordFrame(long frame)
{
    const char* path = std::getenv("ZELVA_PROBE_LOG");
    if (!path)
        return;
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%ld\n", frame);
        std::fclose(file);
    }
}

void probeFrame(long frame)
{
    if (captureWanted(frame))
        saveFrame(frame);
    recordFrame(frame);
}

const bool probeInstalled = (frameSwapHook = probeFrame, true);

}  // namespace
