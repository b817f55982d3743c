// The recorder's folder output: frame-000001.png onwards and audio.wav (44,100 Hz, 16-bit
// stereo PCM). Every file is written under a passing name and renamed once complete.
#include "record/record.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Keeps a recording as numbered PNG pictures plus one WAV file that grows by a frame of music at a
// time. openFrameFolder comes first and starts the WAV with a provisional header, writeFolderFrame
// then adds a picture and its samples per call, and closeFrameFolder rewrites the header with the
// real size and gives the WAV its name. abandonFrameFolder undoes an unfinished recording. The
// frame count in FrameFolderOutput ties these together: it numbers pictures, sizes the audio and
// bounds the removal.
constexpr size_t kWavHeaderBytes = 44;
constexpr size_t kFrameAudioBytes = size_t(kRecordSamplesPerFrame) * 2 * sizeof(int16_t);
// The RIFF sizes are 32-bit: the data may not pass this.
constexpr unsigned long long kMaxWavData = 0xFFFFFFFFull - (kWavHeaderBytes - 8);

std::string framePath(const FrameFolderOutput& folder, long number)
{
    char name[32];
    // Frame 1 gives "/frame-000001.png". Numbers past 999999 simply grow wider, and even the
    // longest long fits the 32 bytes.
    std::snprintf(name, sizeof name, "/frame-%06ld.png", number);
    return folder.dir + name;
}

void putLittle(unsigned char* at, unsigned long value, int bytes)
{
    // Lowest byte first, whatever the machine's own order: 44100 (0xAC44) in 4 bytes becomes 44 AC
    // 00 00.
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The canonical 44-byte header of a PCM WAV file holding dataBytes of samples.
void wavHeader(unsigned char header[kWavHeaderBytes], unsigned long dataBytes)
{
    const int channels = 2, bits = 16;
    std::memcpy(header, "RIFF", 4);
    // RIFF counts what follows its first 8 bytes, so 2940 bytes of samples give 2976 here.
    putLittle(header + 4, dataBytes + kWavHeaderBytes - 8, 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    putLittle(header + 16, 16, 4);
    putLittle(header + 20, 1, 2);  // PCM
    putLittle(header + 22, channels, 2);
    putLittle(header + 24, kRecordSampleRate, 4);
    // Bytes per second: 44100 * 2 * 16 / 8 = 176400. The next field is the size of one stereo
    // sample pair, 4 bytes.
    putLittle(header + 28, kRecordSampleRate * channels * bits / 8, 4);
    putLittle(header + 32, channels * bits / 8, 2);
    putLittle(header + 34, bits, 2);
    std::memcpy(header + 36, "data", 4);
    putLittle(header + 40, dataBytes, 4);
}

// Makes the last component of dir only; its parent must exist. A folder already there is accepted,
// also through a symbolic link, since stat follows links.
bool makeFolder(const std::string& dir, std::string* error)
{
    if (mkdir(dir.c_str(), 0777) == 0)
        return true;
    struct stat info;
    if (errno == EEXIST && stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return true;
    *error = errno == EEXIST ? "cannot write frames into '" + dir + "': it is not a folder"
                             : systemError("cannot make the folder '" + dir + "'");
    return false;
}

bool writePng(const std::string& path, const uint8_t* rgb)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_image image;
    // libpng's simplified API needs the unused fields zero, its opaque pointer above all.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kWindowWidth;
    image.height = kWindowHeight;
    image.format = PNG_FORMAT_RGB;
    image.flags = PNG_IMAGE_FLAG_FAST;
    // Row stride 0 means tightly packed rows, top row first, as the driver's pixels are laid out.
    const bool written = png_image_write_to_stdio(&image, file, 0, rgb, 0, nullptr) != 0;
    png_image_free(&image);
    // Closed even after a failed write. The result counts too, because buffered bytes may reach
    // the disk only here.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

// Frames numbered after the last one written belong to an earlier, longer recording.
void removeStaleFrames(const FrameFolderOutput& folder)
{
    // Stops at the first number that cannot be removed: after 300 new frames over 500 old ones,
    // 301 to 500 go and 501 ends the loop.
    for (long number = folder.frames + 1; unlink(framePath(folder, number).c_str()) == 0; ++number) {
    }
}

}  // namespace

bool openFrameFolder(FrameFolderOutput* folder, const std::string& dir, std::string* error)
{
    if (!makeFolder(dir, error))
        return false;
    folder->dir = dir;
    folder->frames = 0;
    // The process id keeps two recorders working in one folder from sharing part files.
    const std::string suffix = ".part-" + std::to_string(getpid());
    folder->partPath = dir + "/.frame" + suffix;
    folder->wavPartPath = dir + "/.audio.wav" + suffix;
    // Noted before the files are created, so that they are already known for removal once they
    // exist.
    keepRemovable(folder->partPath);
    keepRemovable(folder->wavPartPath);
    keepFrames(dir);
    folder->wav = std::fopen(folder->wavPartPath.c_str(), "wb");
    unsigned char header[kWavHeaderBytes];
    // A header for no samples holds the first 44 bytes until closeFrameFolder knows the length.
    wavHeader(header, 0);
    if (!folder->wav || std::fwrite(header, 1, sizeof header, folder->wav) != sizeof header) {
        *error = systemError("cannot write into '" + dir + "'");
        abandonFrameFolder(folder);
        return false;
    }
    return true;
}

bool writeFolderFrame(FrameFolderOutput* folder, const uint8_t* rgb, const int16_t* samples, std::string* error)
{
    const long number = folder->frames + 1;
    // Tested with this frame included and before anything of it is written, so the sizes in the
    // header cannot overflow 32 bits.
    if (number * kFrameAudioBytes > kMaxWavData) {
        *error = "the recording is too long for one WAV file (4 GiB, about 6.7 hours)";
        return false;
    }
    const std::string path = framePath(*folder, number);
    // Counted before the rename: ended in between, the recorder still removes it.
    countFrames(number);
    if (!writePng(folder->partPath, rgb) || rename(folder->partPath.c_str(), path.c_str()) != 0) {
        *error = systemError("cannot write '" + path + "'");
        return false;
    }
    if (std::fwrite(samples, 1, kFrameAudioBytes, folder->wav) != kFrameAudioBytes) {
        *error = systemError("cannot write '" + folder->dir + "/audio.wav'");
        return false;
    }
    // Advanced only when both picture and samples are written; closeFrameFolder derives the WAV's
    // data size from it.
    folder->frames = number;
    return true;
}

bool closeFrameFolder(FrameFolderOutput* folder, std::string* error)
{
    unsigned char header[kWavHeaderBytes];
    wavHeader(header, static_cast<unsigned long>(folder->frames * kFrameAudioBytes));
    const std::string path = folder->dir + "/audio.wav";
    bool done = std::fseek(folder->wav, 0, SEEK_SET) == 0 &&
                std::fwrite(header, 1, sizeof header, folder->wav) == sizeof header;
    // fclose stands first so that the file is closed even when rewriting the header failed.
    done = std::fclose(folder->wav) == 0 && done;
    // Closed by now whatever the result, so abandonFrameFolder must not close it again.
    folder->wav = nullptr;
    if (!done || rename(folder->wavPartPath.c_str(), path.c_str()) != 0) {
        *error = systemError("cannot write '" + path + "'");
        abandonFrameFolder(folder);
        return false;
    }
    // The recorder calls abandonFrameFolder again at exit; without this mark it would delete the
    // finished frames.
    folder->kept = true;
    forgetRemovable(folder->wavPartPath);
    forgetRemovable(folder->partPath);
    forgetFrames();
    // Only after the WAV has its name, so a recording that fails to complete does not cost these
    // older frames.
    removeStaleFrames(*folder);
    return true;
}

// May run more than once, as after an error and again at exit: the first run leaves no open file,
// empty paths and a count of 0, so a repeat removes nothing.
void abandonFrameFolder(FrameFolderOutput* folder)
{
    if (folder->kept)
        return;
    if (folder->wav)
        std::fclose(folder->wav);
    folder->wav = nullptr;
    for (std::string* path : {&folder->partPath, &folder->wavPartPath}) {
        if (!path->empty()) {
            forgetRemovable(*path);
            unlink(path->c_str());
        }
        path->clear();
    }
    forgetFrames();
    for (; folder->frames > 0; --folder->frames)
        unlink(framePath(*folder, folder->frames).c_str());
}
