// The recorder `zelvanore-record`: the show's sequence on a fixed clock, its frames and music
// written to an MP4 through ffmpeg or to PNG frames and a WAV file. Private to its files.
#pragma once

#include "platform/platform.h"
#include "show/show.h"

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The program's name, as its messages begin.
constexpr char kRecorderName[] = "zelvanore-record";

constexpr int kRecordFrameRate = 60;
constexpr int kRecordSampleRate = 44100;
constexpr int kRecordSamplesPerFrame = kRecordSampleRate / kRecordFrameRate;  // 735 stereo frames
constexpr size_t kRecordFrameBytes = size_t(kWindowWidth) * kWindowHeight * 3;
// Without --seconds the recording takes phases 1 and 2 and this much of phase 3.
constexpr long kDefaultTextFrames = 60L * kRecordFrameRate;

// ---- Command line ----

// A key the script presses while frame `frame` (from 0) is shown.
struct ScriptedKey {
    long frame;
    int symbol;        // SDL key symbol
    std::string text = {};  // the item as given, "5:F3"
};

struct RecordOptions {
    std::vector<ScriptedKey> keys;  // by frame; keys of one frame in the order given
    long frameLimit = 0;            // 0: the default length
    std::string framesDir;          // PNG frames and audio.wav, when not empty
    std::string moviePath;          // the MP4, when not empty
    bool helpWanted = false;
    bool versionWanted = false;
    bool unknownOption = false;  // the command line failed on an option the recorder does not have
};

// Reads the command line. False with a one-line message (without the program name) in error.
bool parseRecordOptions(int argc, char** argv, RecordOptions* options, std::string* error);

// Reads a --keys list, "SECONDS:KEY,...". False with a message naming the bad item.
bool parseKeyList(const char* text, std::vector<ScriptedKey>* keys, std::string* error);

// The usage text, one line per form.
const char* recordUsage();

// ---- Outputs ----

// Frames on their way into the encoder's pipe (record/pipe.cpp).
struct FramePipe;
// Starts the thread that writes frames of kRecordFrameBytes to fd, which it then owns.
FramePipe* startFramePipe(int fd);
// Hands over a copy of one frame; waits while a few are still unwritten. False once a write failed.
bool queueFrame(FramePipe* pipe, const uint8_t* rgb);
// Writes the frames still queued, ends the thread, closes the pipe and frees it. False when a
// write failed.
bool finishFramePipe(FramePipe* pipe);
// Ends the thread after the frame it is writing (end the reader first, or that write may wait
// for it), closes the pipe and frees it.
void dropFramePipe(FramePipe* pipe);

// The MP4 being made. Two ffmpeg runs encode at once, each reading a pipe: the frames to H.264,
// the music to AAC; when the recording ends a third run joins both streams, copying them, into
// the output. (One run fed by both pipes stalls: ffmpeg wants the music well ahead of the frames
// before it reads on, and the music of a frame only exists once the frame is drawn.)
struct MovieOutput {
    std::string path;           // the output name, written only by the final rename
    std::string partPath;       // the joined file until then
    std::string videoPartPath;  // the encoded frames
    std::string audioPartPath;  // the encoded music
    pid_t encoder = -1;           // the frames' encoder
    FramePipe* frames = nullptr;  // the encoder's input
    pid_t audioEncoder = -1;
    int audioFd = -1;  // the music encoder's input, raw 16-bit stereo samples
};

// True when the ffmpeg program can be found on PATH.
bool ffmpegAvailable();
// Reserves the files beside path and starts ffmpeg encoding frames. False with a message.
bool openMovie(MovieOutput* movie, const std::string& path, std::string* error);
// Hands one frame (top row first, RGB) to ffmpeg and keeps its kRecordSamplesPerFrame stereo samples.
bool writeMovieFrame(MovieOutput* movie, const uint8_t* rgb, const int16_t* samples, std::string* error);
// Lets ffmpeg finish the frames, joins them with the music and renames the result to the output name.
bool closeMovie(MovieOutput* movie, std::string* error);
// Stops ffmpeg and removes the files beside the output; safe to call at any time, also twice.
void abandonMovie(MovieOutput* movie);

// Numbered PNG frames and audio.wav in a folder. Each frame is written aside and renamed; the
// WAV is written aside and renamed when it is complete.
struct FrameFolderOutput {
    std::string dir;
    std::string partPath;     // the frame being written
    std::string wavPartPath;  // the WAV until it is complete
    FILE* wav = nullptr;
    long frames = 0;    // frame files written by this recording
    bool kept = false;  // complete: abandoning leaves everything in place
};

bool openFrameFolder(FrameFolderOutput* folder, const std::string& dir, std::string* error);
bool writeFolderFrame(FrameFolderOutput* folder, const uint8_t* rgb, const int16_t* samples, std::string* error);
// Completes and renames audio.wav; removes frame files numbered after the last one written,
// which an earlier, longer recording left.
bool closeFrameFolder(FrameFolderOutput* folder, std::string* error);
// Removes what this recording wrote unless it was completed; safe to call at any time, also twice.
void abandonFrameFolder(FrameFolderOutput* folder);

// ---- Recording ----

// Everything the recording driver keeps between frames.
struct Recording {
    RecordOptions options;
    MovieOutput* movie = nullptr;        // null when no MP4 is written
    FrameFolderOutput* folder = nullptr;  // null when no frames are written
    long framesShown = 0;   // frames presented so far; the current one is framesShown - 1
    long frameLimit = 0;    // frames recorded at most; 0 until known
    size_t nextScripted = 0;
    bool stopSent = false;  // the key that ends the show has been delivered
    long expectedFrames = 0;  // the length the recording will have, 0 while not known
    bool endingKeyFound = false;  // a scripted key ends the show in phase 1 or 2
    bool interrupted = false;
    bool failed = false;
    // The progress line, kept on standard error when it is a terminal.
    bool progressOnTerminal = false;
    bool progressLineShown = false;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point progressShownAt;
    std::string error;
    std::vector<uint8_t> pixels;    // the current frame, top row first
    std::vector<uint8_t> readBack;  // the same as GL gives it, bottom row first
    std::vector<int16_t> samples;
};

// ---- Ending at once ----
// SIGINT and SIGTERM end the recorder wherever it is (loading, recording, encoding), the show's
// fatal conditions end it with their message instead of a box, and so does the loss of its display. What the outputs wrote
// so far and the children they started are noted here, so that the end can remove and stop them.

void keepRemovable(const std::string& path);
void forgetRemovable(const std::string& path);
void keepChild(pid_t child);
void forgetChild(pid_t child);
// The numbered frames of dir, of which the first `frames` (see countFrames) are this recording's.
void keepFrames(const std::string& dir);
void countFrames(long frames);
void forgetFrames();

// Installs the stop signals' handler, the reporter of the show's fatal conditions and the end on
// a lost display.
void catchStopSignals();

// Ends the children, removes the noted files, writes "zelvanore-record: message" on standard
// error and exits with status 1. Safe inside a signal handler.
[[noreturn]] void endRecorderNow(const char* message);

// ---- What the recording will hold, and how far it is ----

// Scripted keys that come after the recording's length: said before the show starts.
void announceKeysAfterLength(Recording* recording);
// At the start of phase 1 or 2, lasting phaseFrames: a scripted key in it ends the show (any key
// does there). Says which later keys will never be pressed and when the recording will end
// instead of at --seconds, and sets expectedFrames.
void announceShowEnd(Recording* recording, ShowPhase phase, long phaseFrames);

// Keeps the progress line only when standard error is a terminal.
void startProgress(Recording* recording);
// Brings the progress line up to date after a frame, at most a few times a second.
void showProgress(Recording* recording);
// Removes the progress line, so that what follows starts on a clean line.
void clearProgress(Recording* recording);
// "zelvanore-record: text" on standard error, on a line of its own.
void sayOnStderr(Recording* recording, const std::string& text);

// The driver that plays the show on recording's fixed clock.
ShowDriver recordingDriver(Recording* recording);

// Frames the recording holds once the show has ended.
long recordedFrames(const Recording& recording);

// Makes SDL open its off-screen video driver when it can give an OpenGL context there, so
// that recording puts no window on the user's screen and needs no display (SDL then stays
// started on that driver); otherwise SDL keeps its ordinary driver. A driver named in
// SDL_VIDEODRIVER is left as it is.
void preferOffscreenVideo();
