// Sound layer: the nine MIDAS-style calls the music player uses, over libopenmpt (decoding)
// and SDL audio (output). One output device and at most one playing module per process.
//
// Ownership: a module returned by MIDASloadModule belongs to the caller until it is passed to
// MIDASfreeModule; the layer never frees a module on its own. Freeing a module that plays
// stops it first. A play handle is only a ticket: it owns nothing and goes stale when another
// module starts or the module is freed.
//
// Failures: calls that give a handle return null (or 0) on failure; the others return false.
// No call writes anything; the music player decides what to log.
//
// Threads: call everything from one thread. Rendering happens on SDL's audio thread; the calls
// that change what it renders take SDL's audio lock, so the caller needs no lock of its own.
#pragma once

// A loaded module: the file's bytes and libopenmpt's decoder for them. Opaque.
typedef struct SoundModule SoundModule;

// Identifies one start of a module by MIDASplayModule; 0 is never a valid handle.
typedef unsigned int SoundPlayHandle;

// Output format the layer renders and opens the device with. kSoundBufferFrames is what each
// callback renders: SDL 1.2 over SDL2 (sdl12-compat) gives the device a buffer twice that size,
// so 512 keeps the device's buffer at 1,024 frames (23 ms) and a module switch within it.
enum { kSoundRate = 44100, kSoundChannels = 2, kSoundBufferFrames = 512 };

// Prepares the layer's state. Always true.
bool MIDASstartup();

// Opens SDL's audio subsystem and one device (44,100 Hz, signed 16-bit stereo, callbacks of
// kSoundBufferFrames frames), paused. False when no device can be opened. A second call while open returns true.
bool MIDASinit();

// Starts the device's callback: from now on the playing module sounds without further calls.
// pollRate is accepted for compatibility and ignored. False when no device is open.
bool MIDASstartBackgroundPlay(unsigned int pollRate);

// Reads the whole file into memory and creates a decoder from it. Null when the path is null,
// the file is missing, unreadable, too large or not a module libopenmpt understands.
SoundModule* MIDASloadModule(const char* fileName);

// Makes module the one that sounds, from its beginning; loopSong repeats it forever, otherwise
// it falls silent at its end. Replaces whatever played. 0 when module is null.
SoundPlayHandle MIDASplayModule(SoundModule* module, bool loopSong);

// Silences the module started with playHandle. False (and nothing changes) when the handle is
// not the one currently playing.
bool MIDASstopModule(SoundPlayHandle playHandle);

// Stops module if it plays, then releases it. False for null.
bool MIDASfreeModule(SoundModule* module);

// Pauses the device's callback. False when no device is open.
bool MIDASstopBackgroundPlay();

// Closes the device and SDL's audio subsystem; nothing plays afterwards. Loaded modules stay
// valid and must still be freed. True also when nothing was open.
bool MIDASclose();
