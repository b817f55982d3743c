// Show driver: the text pages with their scroller, the frame pacing, and the show sequence that
// runs the three phases (the configuration record is in show/config.h).
#pragma once

#include "show/config.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

// ---- Text pages ----

constexpr int kTextLineSize = 256;

// The pages of the text phase. Stored lines are owned; entry p * linesPerPage + l is line l
// of page p. storedCount entries exist (some may be null); lineCount is the next entry
// written, which "<Lines>" puts back to 0.
struct TextPages {
    int pageCount;
    int linesPerPage;
    int lineCount;
    char** lines;
    int storedCount;
};

// Per-frame state of the page scroller.
struct TextScroller {
    int scrollX;
    int scrollSpeed;
    int holdFrames;
    int currentPage;
};

// A text the reading cut to kTextLineSize - 1 characters: its entry and the length it had (at
// most what a quoted value keeps).
struct CutTextLine {
    int entry;
    int length;
};

// Reads text pages from an open stream; pages must be empty (zero-filled) or released. cutLines,
// when given, receives the texts that were cut.
void readTextPagesStream(FILE* file, TextPages* pages, std::vector<CutTextLine>* cutLines = nullptr);

// The text pages' file, relative to the show folder.
constexpr char kTextPagesPath[] = "IMAGES/text-zelvanore.txt";

// Reads kTextPagesPath. A missing file leaves no pages and logs the warning textPagesMissingText.
void readTextPages(TextPages* pages);
std::string textPagesMissingText();

// Frees every stored line and the table; pages is empty afterwards.
void releaseTextPages(TextPages* pages);

// Line l of page p, or null when that line was not read.
const char* pageLine(const TextPages& pages, int page, int line);

// The scroller at the start of the text phase.
TextScroller startScroller();

// Moves the scroller by one frame (turns, clamping, page changes).
void stepScroller(TextScroller* scroller, int pageCount);

// Screen y (from the top) of line l of a page.
int pageLineY(int line);

// How many lines of page p the table can hold entries for: lines at and after it are not
// stored. 0 when the page does not exist.
int pageLinesStored(const TextPages& pages, int page);

// ---- Frame pacing ----

// When the previous frame started; running is false before the first frame.
struct FramePacer {
    std::chrono::steady_clock::time_point lastStart;
    bool running;
};

// One frame of an animation played at animSpeed frames per second (animSpeed <= 0 counts as 60),
// in seconds.
double framePeriod(int animSpeed);

// Waits until framePeriod(animSpeed) has passed since the previous frame started, then marks the
// start of the new one.
void waitForNextFrame(FramePacer* pacer, int animSpeed);

// ---- The phase's clock ----

// The time a phase's LightWave scenes are drawn at, seconds since the clock started. The show
// owns it: it starts it with each phase's Scene, draws each frame at it and then moves it on by one
// frame of the phase's animation. Phase 3 goes on with phase 2's clock, unless its animation is a
// scene's camera, whose key 0 (at the start and on each loop) starts the clock again.
struct PhaseClock {
    double seconds;
};

// ---- Show sequence ----

// The bitmap font the text phase draws with, and the slot the show loads it into, which is also
// its number of cells per row and per column.
constexpr char kFontPath[] = "IMAGES/Font.bmp";
constexpr int kFontSlot = 16;

// The phases, in the order the sequence runs them.
enum ShowPhase { kCityPhase = 1, kInterfacePhase = 2, kTextPhase = 3 };

// What the frame loop takes from the queue between frames: a key pressed, or a request to end the
// show (the window's close button or the window manager's close, SIGINT, SIGTERM).
struct ShowEvent {
    enum Kind { Key, Quit } kind;
    int keySymbol;  // the SDL key symbol of a Key
};

// What the sequence asks of the world around it: when a frame may start, how a drawn frame is
// shown, which keys were pressed and whether the show was asked to end, how music starts. The show
// runs on the live driver; the recorder brings its own (a fixed clock, scripted keys, music pulled
// frame by frame), so that both play the very same sequence. Every function gets context as its
// first argument.
struct ShowDriver {
    void* context;
    // A phase's frame loop starts; it lasts phaseFrames frames unless an event ends it sooner
    // (0: it loops until an event ends it).
    void (*enterPhase)(void* context, ShowPhase phase, long phaseFrames);
    void (*beginFrame)(void* context, int animSpeed);    // before a frame is drawn
    void (*presentFrame)(void* context);                 // a frame is drawn: show it
    bool (*nextEvent)(void* context, ShowEvent* event);  // an event since; false when none is left
    void (*endFrame)(void* context);                     // the frame's events have been handled
    bool (*startMusic)(void* context);
};

// The show's own driver: frames paced by pacer, events from SDL's event queue, the sound device.
ShowDriver liveShowDriver(FramePacer* pacer);

// Runs the whole show on driver: start-up, the three phases, shutdown. Returns the exit status.
int runShowWith(const ShowDriver& driver);

// Runs the whole show on the live driver.
int runShow();
