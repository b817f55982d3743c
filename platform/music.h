// Music player: starts the sound layer, plays one module at a time in the background, stops it.
// Call from the main thread only; it takes no locks (the sound layer does).
#pragma once

#include <cstdint>
#include <string>

// Starts the sound layer and its background player. False (after the warning
// "Probleme d'init midas") when no sound output could be opened; the player stays usable and silent.
bool startMusic();

// Stops and frees the module that plays, then loads the module file path and plays it in a loop.
// False, after a warning naming path and the current directory, when it cannot be loaded:
// then nothing plays.
bool playModule(const char* path);

// How that warning starts: "Probleme de jouer le module :<PATH> a partir d chemin <DIRECTORY>".
constexpr char kUnplayableModuleText[] = "Probleme de jouer le module";

// Stops and frees the playing module and shuts the sound layer down. Does nothing when no
// module plays.
void stopMusic();

// ---- Without a sound device (recording) ----

// Starts the music player without opening a sound output: nothing sounds by itself, and
// renderMusic pulls the playing module. Always true; logs nothing.
bool startMusicWithoutDevice();

// Renders the next frameCount stereo frames (44,100 Hz, signed 16-bit, interleaved) of the
// playing module into out; silence where none plays.
void renderMusic(int16_t* out, int frameCount);

// ---- Describing a module without playing it ----

struct ModuleFacts {
    std::string format;      // libopenmpt's short name of the format ("xm", "mod", "it", ...)
    std::string formatName;  // and its long name ("FastTracker 2")
    double seconds;          // one play through, repeats aside
    int channels;
};

// Loads the module file path as playModule does (found the same way, refused the same way) and
// describes it. False when playModule could not load it.
bool describeModule(const char* path, ModuleFacts* facts);
