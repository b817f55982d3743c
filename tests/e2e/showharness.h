// Runs the real show in a temporary folder of fixtures and watches it: its log, its exit
// status, the frames it swapped (through the preloaded frame probe) and its window.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// One swapped frame: its number (from 1), how much of the log had been written before it,
// and when it was swapped.
struct ProbeFrame {
    long number;
    long logOffset;
    long long nanoseconds;
};

// An RGB image, top row first.
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// A temporary show folder; removed with its contents when the fixture ends.
// When the test that owns it has failed, the folder's report (the harness's own steps, what
// the show wrote to standard output and error) is printed before the folder goes.
struct ShowFolder {
    std::string path;
    ShowFolder();
    ~ShowFolder();
    ShowFolder(const ShowFolder&) = delete;
    ShowFolder& operator=(const ShowFolder&) = delete;
    std::string file(const std::string& relative) const { return path + "/" + relative; }
    void write(const std::string& relative, const std::string& text) const;
};

// ---- Fixtures ----

// A 24-bit BMP of one colour.
std::string solidBmp(int width, int height, unsigned char red, unsigned char green, unsigned char blue);

// A box object of the LWO writer, centred on the origin with the given half size, its
// surface "Bloc" mapped with an orange image (relative + ".bmp").
void writeBoxObject(const ShowFolder& folder, const std::string& relative, float halfSize);
// A 256 x 256 font bitmap of 16 x 16 cells, every cell white.
void writeWhiteFont(const ShowFolder& folder, const std::string& relative);
// An animation of the camera from z = 10 at frame 0 to z = 12 at lastFrame, read to the
// end of the file (no "<end>"); animSpeed 0 leaves the tag out.
std::string cameraAnimation(int lastFrame, int animSpeed = 0);
// A configuration naming the given files; the opening tag is left out when withHeader is false.
std::string configText(bool withHeader, const std::string& villeZof, const std::string& interfaceZof1,
                       const std::string& interfaceZof2);

// ---- Running the show ----

struct ShowProcess {
    pid_t pid = -1;
    std::string folder;
    int status = -1;   // exit status once finished, -1 while running or when killed
    std::string display;  // the X display the show was given
    std::chrono::steady_clock::time_point started;
};

// What a program needs to run under the frame probe ("NAME=value"): the probe preloaded, which
// keeps the GL driver loaded to the end so that a sanitizer build can name (and the
// suppressions skip) the driver's own blocks, and ASan told that the probe may come before
// its runtime in the library list. The probe records nothing without its own variables.
std::vector<std::string> probeSettings();
// The test's own environment with probeSettings, then the entries of extraEnv, each replacing
// the variable of its name.
std::vector<std::string> probedEnvironment(const std::vector<std::string>& extraEnv);

// Starts the show in folder with the frame probe; frames listed in captures are saved.
// Entries of extraEnv ("NAME=value") replace the variables of the same name; without an
// SDL_AUDIODRIVER of the test's own or in extraEnv, the show gets the dummy audio driver.
ShowProcess startShow(const ShowFolder& folder, const std::vector<long>& captures = {},
                      const std::vector<std::string>& extraEnv = {});
// Waits for the show to end; kills it (status -1) after limit.
int waitForShow(ShowProcess& show, std::chrono::seconds limit);
// Kills a show that is still running (for failed tests).
void stopShow(ShowProcess& show);

// The frames the probe recorded so far.
std::vector<ProbeFrame> probeFrames(const ShowFolder& folder);
// True once the show process has ended (it is not reaped).
bool showEnded(const ShowProcess& show);
// Waits until the probe has recorded at least count frames; false after limit or if the show ended.
bool waitForFrames(ShowProcess& show, const ShowFolder& folder, size_t count, std::chrono::seconds limit);
// Appends a line, stamped with the seconds since the test process started, to the folder's record
// of harness steps (harness.txt).
void harnessNote(const ShowFolder& folder, const std::string& text);
// The harness steps, the show's standard output and standard error, as one text.
std::string showReport(const ShowFolder& folder);
// Everything the show wrote to standard output, or standard error.
std::string showLog(const ShowFolder& folder);
std::string showErrors(const ShowFolder& folder);
// Reads a captured frame (frame-N.ppm); empty when missing.
FrameImage capturedFrame(const ShowFolder& folder, long number);
// Runs this build's show on showDir under a virtual X server of its own (tools/capture-frames.sh)
// and captures the frames numbered in frames ("1,300,...") into out; false when one is missing.
bool captureShowFrames(const ShowFolder& out, const std::string& frames, const std::string& showDir);
// Reads a binary PPM image; empty when missing or malformed.
FrameImage readPpmImage(const std::string& path);
// Share of pixels with a channel more than tolerance levels apart; 1 when the sizes differ.
double differingShare(const FrameImage& a, const FrameImage& b, int tolerance);
// How many colours the image holds (a blank frame holds one).
size_t distinctColours(const FrameImage& image);

// ---- Files and commands ----

// A file's bytes; empty when it cannot be read.
std::string fileBytes(const std::string& path);
// text in single quotes for the shell.
std::string shellQuoted(const std::string& text);
// The module that F(keyIndex + 1) chooses in the show folder's configuration, as a path under the
// folder; empty when there is none.
std::string configuredModule(const std::string& showFolder, int keyIndex);

// ---- Keys and windows ----

// The show's window id (as xdotool prints it), waiting up to limit for it; empty if none.
// A failed wait notes in the folder's record whether the show was alive and which windows
// the display held.
std::string showWindow(const ShowProcess& show, std::chrono::seconds limit);
// Sends the key (an X key name such as "Escape" or "F3") to window itself, whatever has
// the focus, so that shows running side by side on one display do not steal each other's keys.
void pressKey(const std::string& window, const std::string& key);
// Asks window to close as a window manager does when its close button is pressed: a
// WM_DELETE_WINDOW message of the WM_PROTOCOLS kind, sent to the window. False when it could
// not be sent.
bool requestWindowClose(const std::string& window);

// ---- Reading the log ----

// Offset of the first line equal to line at or after from; npos when there is none.
size_t findLine(const std::string& log, const std::string& line, size_t from = 0);
// The frames whose log offset lies in (begin, end]: swapped after the line at begin
// started and no later than the line at end started.
size_t framesBetween(const std::vector<ProbeFrame>& frames, size_t begin, size_t end);
