// The frame probes' capture, on Linux and on Windows: the frames asked for, saved as PPM images
// from the back buffer before the swap.
//   ZELVA_PROBE_CAPTURE  comma-separated frame numbers to save (the first frame is 1)
//   ZELVA_PROBE_DIR      folder of the saved frames, frame-N.ppm
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace framecapture {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

inline bool captureWanted(long frame)
{
    const char* list = std::getenv("ZELVA_PROBE_CAPTURE");
    if (!list)
        return false;
    const std::string wanted = "," + std::string(list) + ",";
    return wanted.find("," + std::to_string(frame) + ",") != std::string::npos;
}

// Saves the back buffer, top row first. GL must be included before this header.
inline void saveFrame(long frame)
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

}  // namespace framecapture
