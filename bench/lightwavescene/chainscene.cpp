// The scene both LightWave scene benchmarks play.
#include "bench/lightwavescene/chainscene.h"

#include <cstdio>

namespace {

std::string key(double value, double time)
{
    char text[96];
    std::snprintf(text, sizeof text, "  Key %.6g %.6g 0 0 0 0 0 0 0\n", value, time);
    return text;
}

// The ID is 0x10000000 plus the index, and the ParentItem line in chainSceneText relies on the
// same sum.
std::string itemLine(int i, const std::string& objectPath)
{
    char line[64];
    if (objectPath.empty())
        std::snprintf(line, sizeof line, "AddNullObject %08X Null%d\n", 0x10000000 + i, i);
    else
        std::snprintf(line, sizeof line, "LoadObjectLayer 1 %08X ", 0x10000000 + i);
    // The path is joined outside the 64-character buffer, so a long one is not cut short.
    return objectPath.empty() ? std::string(line) : line + objectPath + "\n";
}

}  // namespace

std::string chainSceneText(int items, const std::string& objectPath)
{
    std::string text = "LWSC\n3\n\nFirstFrame 0\nLastFrame 300\nFramesPerSecond 30\n\n";
    char line[64];
    for (int i = 0; i < items; ++i) {
        const int chain = i / kChainLength;
        const bool root = i % kChainLength == 0;
        text += itemLine(i, objectPath) + "ObjectMotion\nNumChannels 9\n";
        // Roots stand on a 10 x 10 grid with a spacing of 2: chain 23 rests at (-3, -5, 25). Chain
        // 100 lands on chain 0 again. Other items rest 0.4 along the first channel.
        const double rest[9] = {root ? 2.0 * (chain % 10) - 9 : 0.4, root ? 2.0 * (chain / 10 % 10) - 9 : 0,
                                root ? 25.0 : 0, 0, 0, 0, 1, 1, 1};
        for (int ch = 0; ch < 9; ++ch) {
            // A channel resting at 1 with swing 0.1 has keys 1, 1.1 and 0.9.
            const double swing = ch >= 3 && ch < 6 ? 0.2 : 0.1;
            text += "Channel " + std::to_string(ch) + "\n{ Envelope\n  3\n" + key(rest[ch], 0) +
                    key(rest[ch] + swing, kChainSceneSeconds / 2) + key(rest[ch] - swing, kChainSceneSeconds) +
                    "  Behaviors 1 1\n}\n";
        }
        if (!root) {
            // Item 11 names 1000000A, item 10, already written above it.
            std::snprintf(line, sizeof line, "ParentItem %08X\n", 0x10000000 + i - 1);
            text += line;
        }
    }
    return text;
}
