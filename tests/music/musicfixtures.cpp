// Helpers shared by the music tests.
#include "tests/music/musicfixtures.h"

#include <libopenmpt/libopenmpt.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Makes module files for the music tests and the samples to compare a player's output with. Songs
// and raw bytes are written into one scratch directory, and the returned path can go to
// referencePcm, which renders the file directly through libopenmpt. The remaining helpers measure
// or search 16-bit samples, and their positions count single samples, so a stereo frame takes two.
XmSong toneSong(XmWave wave, const char* note, int rows)
{
    XmSong song = xmSong("tone", 2);
    song.instruments.push_back(xmInstrument("tone", xmWaveSample(wave, 32, true)));
    XmPattern pattern = xmPattern(song, rows);
    xmPut(pattern, 0, 0, XmCell{xmNote(note), 1, xmVolume(64), 0, 0});
    song.patterns.push_back(pattern);
    // The order list plays just the one pattern pushed above.
    song.orders = {0};
    return song;
}

const std::string& scratchDir()
{
    // Kept for the whole process, so every caller gets the same directory. If mkdtemp fails it
    // stays empty, and the next call tries again.
    static std::string dir;
    if (dir.empty()) {
        std::string pattern = testing::TempDir() + "zelva-music-XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs a writable, terminated copy.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()))
            dir = std::string(buffer.data()) + "/";
    }
    return dir;
}

std::string writeSong(const XmSong& song, const std::string& name)
{
    std::string path = scratchDir() + name;
    // An empty path tells the caller that writing failed.
    return xmWriteFile(song, path.c_str()) ? path : std::string();
}

std::string writeBytes(const std::vector<uint8_t>& bytes, const std::string& name)
{
    std::string path = scratchDir() + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return std::string();
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

// A file that can't be opened gives the same empty result as an empty file.
static std::vector<uint8_t> readBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    uint8_t block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
    return bytes;
}

std::vector<int16_t> referencePcm(const std::string& path, int frameCount, int blockFrames)
{
    std::vector<uint8_t> bytes = readBytes(path);
    std::vector<int16_t> pcm;
    openmpt_module* module = openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, nullptr);
    if (!module)
        return pcm;
    // Dither would add noise to the samples and spoil an exact comparison.
    openmpt_module_ctl_set_integer(module, "dither", 0);
    // -1 repeats the song without end, so a request longer than the song still gets sound.
    openmpt_module_set_repeat_count(module, -1);
    // Sized in full beforehand, so frames left unread after an early break stay silent.
    pcm.assign(size_t(frameCount) * 2, 0);
    for (int done = 0; done < frameCount;) {
        // The last block is cut to what remains: 1000 frames in blocks of 441 are read as 441, 441
        // and 118.
        int block = std::min(blockFrames, frameCount - done);
        size_t got = openmpt_module_read_interleaved_stereo(module, 44100, block, pcm.data() + 2 * done);
        if (got == 0)
            break;
        done += int(got);
    }
    openmpt_module_destroy(module);
    return pcm;
}

std::vector<int16_t> readPcm(const std::string& path)
{
    std::vector<uint8_t> bytes = readBytes(path);
    // Samples are read low byte first, so bytes 0x34 0x12 give 0x1234. An odd last byte is
    // ignored.
    std::vector<int16_t> pcm(bytes.size() / 2);
    for (size_t i = 0; i < pcm.size(); i++)
        pcm[i] = int16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return pcm;
}

double rms(const std::vector<int16_t>& pcm, size_t begin, size_t end)
{
    // An end past the data is clamped, and an empty range counts as silence.
    end = std::min(end, pcm.size());
    if (begin >= end)
        return 0.0;
    double sum = 0.0;
    for (size_t i = begin; i < end; i++)
        sum += double(pcm[i]) * pcm[i];
    return std::sqrt(sum / double(end - begin));
}

long findPcm(const std::vector<int16_t>& haystack, const std::vector<int16_t>& needle, size_t from)
{
    if (needle.empty() || from > haystack.size())
        return -1;
    auto at = std::search(haystack.begin() + long(from), haystack.end(), needle.begin(), needle.end());
    // The index counts from the start of haystack, not from the given offset, so it can be passed
    // back in.
    return at == haystack.end() ? -1 : long(at - haystack.begin());
}

int countPcm(const std::vector<int16_t>& haystack, const std::vector<int16_t>& needle)
{
    int count = 0;
    // Resuming after the whole match counts no overlaps: {1, 1} occurs twice in {1, 1, 1, 1}. An
    // empty needle gives 0, as findPcm returns -1 for it.
    for (long at = findPcm(haystack, needle); at >= 0; at = findPcm(haystack, needle, size_t(at) + needle.size()))
        count++;
    return count;
}
