// Writes the seed corpus of the music fuzz target: small valid modules from the XM writer.
#include "tools/xmwriter/xmwriter.h"

#include <cstdio>
#include <string>

namespace {

// Builds small two-instrument songs that differ in channel count, row count and sample width, and
// writes each as an XM file into the folder given.
XmSong seedSong(int channels, int rows, bool sixteenBit)
{
    XmSong song = xmSong("seed", channels);
    song.instruments.push_back(xmInstrument("wave", xmWaveSample(XmWave::Saw, 32, sixteenBit)));
    song.instruments.push_back(xmInstrument("drum", xmDrumSample(XmDrum::Snare, sixteenBit)));
    song.instruments[0].volumeEnvelope.points = {{0, 64}, {8, 40}, {30, 0}};
    // Point 1 is {8, 40}: a held note stays at volume 40 until its key-off, then fades to 0.
    song.instruments[0].volumeEnvelope.sustainPoint = 1;
    XmPattern pattern = xmPattern(song, rows);
    for (int row = 0; row < rows; row += 2) {
        // Notes climb by two and wrap after twelve rows: row 10 gives 47, row 12 gives 37 again.
        xmPut(pattern, row, 0, XmCell{uint8_t(37 + row % 12), 1, xmVolume(40), 0, 0});
        xmPut(pattern, row, 1, XmCell{xmNote("C-4"), 2, 0, 0xA, 0x04});
    }
    // With an even row count the last row is odd, so this replaces no note from the loop.
    xmPut(pattern, rows - 1, 0, XmCell{kXmKeyOff, 0, 0, 0xF, 0x08});
    song.patterns.push_back(pattern);
    song.orders = {0, 0};
    return song;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::printf("usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = xmWriteFile(seedSong(2, 8, false), (folder + "/two-channels-8bit.xm").c_str()) &&
              xmWriteFile(seedSong(8, 16, true), (folder + "/eight-channels-16bit.xm").c_str()) &&
              xmWriteFile(seedSong(4, 4, true), (folder + "/four-rows.xm").c_str());
    return ok ? 0 : 1;
}
