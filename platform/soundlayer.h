// Internals shared by the sound layer's files, and its render path for tests and benchmarks.
#pragma once

#include "platform/sound.h"

#include <cstddef>
#include <cstdint>

// Renders frameCount stereo frames of the playing module into out, silence where none plays
// or it has ended. Takes SDL's audio lock, so it is safe beside a running device; this is the
// very code the device callback runs.
void soundRender(int16_t* out, int frameCount);

// Rewinds module to its beginning (when it has played before) and sets its repeat count.
void soundRewind(SoundModule* module, bool loopSong);

// Decodes up to frameCount frames of module; returns how many were written (fewer at its end).
size_t soundDecode(SoundModule* module, int16_t* out, size_t frameCount);

// Makes sure the device no longer renders module; used before the module is freed.
void soundDetach(SoundModule* module);
