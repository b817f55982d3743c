// Platform services: the video window with its GL context, diagnostics and message boxes,
// token readers for the text-file parsers, path lookup as Windows does it, and (in
// music.h) the music player.
#pragma once

#include "platform/sdl.h"
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/music.h"

// ---- Video window ----

// The size of the show's window (and of every frame it draws), in pixels.
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;

// The surface of the last successful video mode, or null.
extern SDL_Surface* screenSurface;

// Starts SDL once, then sets a double-buffered width x height mode (full screen when
// fullscreen == 1, OpenGL when opengl == 1). Ends the process through fatalError on failure.
SDL_Surface* openVideo(int width, int height, int depth, int fullscreen, int opengl);

// Releases screenSurface if there is one.
void closeVideo();

// Clears the GL window's colour and depth buffers (to the clear colour last set) for a new frame.
void clearFrame();

// The finished frame in the GL window's back buffer, width x height RGB: read into bottomUp as the GL
// gives it (bottom row first), then into rgb with the top row first. Each takes width * height * 3 bytes.
void readBackBuffer(int width, int height, uint8_t* bottomUp, uint8_t* rgb);

// ---- Start-up ----

// What SDL 1.2's start-up layer did before the entry routine: on Windows, standard output and
// standard error go to stdout.txt and stderr.txt beside the program (an empty one is removed at
// exit); elsewhere nothing.
void startLogFiles();

// ---- Run time ----

// Returns at when (at once when it has passed). In the browser it always hands control to the
// browser first, which shows the frame drawn and runs the sound and the keys meanwhile.
void waitUntil(std::chrono::steady_clock::time_point when);

// Ends the process with status, as exit does (exit handlers run). In the browser it also stops
// the program's timers and tells the page.
[[noreturn]] void endProcess(int status);

// ---- The display going away ----

// Says that the display named displayName went away, in the program's own words. It may end the
// process itself (the recorder); it must not call into the display.
using LostDisplayReport = void (*)(const char* displayName);

// From now on, a connection to the X display that breaks (its server ended) calls report and then
// ends the process at once with status, running no exit handler: those would call into the dead
// connection and never return. Nothing to watch on Windows and in the browser.
void endOnLostDisplay(LostDisplayReport report, int status);

// ---- Files written whole ----

// Creates a new file named after pattern, whose last six characters ("XXXXXX") are replaced to
// make the name unique, with the permissions an ordinary new file gets. Returns a descriptor
// open for writing (binary), or -1 with errno set.
int createTemporaryFile(std::string& pattern);

// Renames from to to, replacing a file named to. False with errno set when it cannot.
bool replaceFile(const char* from, const char* to);

// Writes size bytes of data to fd, going on after an interruption by a signal; false (errno set)
// when the other end takes no more.
bool writeAll(int fd, const void* data, size_t size);

// what, then the system's reason for the last failed call (errno): "what: reason".
std::string systemError(const std::string& what);

enum class WholeWrite { Written, CannotCreate, CannotWrite, CannotRename };

// Writes size bytes of data as the whole file at path: into a new file beside it (path, a dot and
// six more characters), renamed over path once every byte is in, so that path holds either what
// it held or all of data. On failure errno is as the failing step left it and the new file is
// removed; temporary, when given, receives its name (a failed write or rename names it).
WholeWrite writeWholeFile(const std::string& path, const void* data, std::size_t size,
                          std::string* temporary = nullptr);

enum class WholeFile { Read, CannotOpen, TooLarge, CannotRead };

// Reads the file at path into text (or bytes), refusing it (and reading no further) once it
// holds more than maxBytes. CannotOpen leaves errno as the open left it.
WholeFile readWholeFile(const std::string& path, std::size_t maxBytes, std::string& text);
WholeFile readWholeFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes);

// ---- Diagnostics ----

// Every log line of the show and its engine (without its line end) goes through writeLogLine: to
// standard output, flushed, unless a program set a sink, which then takes the lines instead (the
// pack's check reads a folder with the show's own readers and keeps their log off its output).
// Null gives standard output back.
using LogSink = void (*)(const std::string& line);
void setLogSink(LogSink sink);
void writeLogLine(const std::string& line);

// Writes "[Vireo-Lunt2 Warning]:: Attention, <message>" and a newline to standard output.
void warning(const char* message);

// Shows the error box (title: message, body: "[OveltTools Error]"), releases the display
// surface and ends the process with exit status -1.
[[noreturn]] void fatalError(const char* message);

// A program that must never wait for a user (the recorder) sets a reporter: fatalError and
// Scene::fatal then hand it their message instead of opening a box. The reporter ends the
// process itself; null (the default) keeps the boxes.
using FatalReporter = void (*)(const char* message);
void setFatalReporter(FatalReporter reporter);

// Hands message to the reporter when one is set (which does not come back); returns when none is.
void reportFatal(const char* message);

// Shows a modal error box with one OK button and returns when the user closes it.
// Without an X display it writes "title body" as one line to standard output instead.
void showErrorBox(const char* title, const char* body);

// ---- Token readers ----

// Reads the next value enclosed in delimiter[0] from file. Returns a buffer shared by all
// callers (at most 1023 characters, a longer value is cut), overwritten by the next call.
const char* readDelimited(FILE* file, const char* delimiter);

// Replaces every backslash of path by a slash; a null path is ignored.
void toForwardSlashes(char* path);

// Reads the next white-space separated word into buffer (size bytes, terminator included).
// A longer word is cut and its rest skipped. False, with an empty buffer, at the end of file.
bool readWord(FILE* file, char* buffer, size_t size);

// Reads an integer with base detection (leading 0 octal, 0x hexadecimal), clamped to the
// int range. False, value untouched, when the next input is not a number.
bool readInteger(FILE* file, int* value);

// ---- Paths as Windows finds them ----
// Content made on Windows names files in other letter cases than the files on disk. Every
// opener of the show tries the path as written first; only when it does not exist is it
// looked up here. Messages keep naming the path as written.

// The existing path whose components equal those of path without regard to ASCII letter
// case, looked up one component at a time from the working directory (from the root for an
// absolute path); where several names of a folder match, the first in byte order wins.
// Backslashes separate components as slashes do; "." and ".." are kept as they are. Each
// folder on the way is listed once. Empty when nothing matches.
std::string findPathIgnoringCase(const char* path);

// path when it exists as written, else findPathIgnoringCase(path).
std::string existingPath(const char* path);

// fopen(path, mode); when path does not exist as written, fopen of the path found by
// findPathIgnoringCase. Null when neither opens.
FILE* openFound(const char* path, const char* mode);
