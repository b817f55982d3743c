// Synthesized instruments of the disk's modules: drums, bass, pads, plucks and leads.
#pragma once

#include "tools/xmwriter/xmwriter.h"

namespace demo {

// Harmonic recipes for the tonal instruments.
enum class Timbre { Saw, Square, Pulse, Triangle, Soft, Organ, Bell };

XmInstrument kickDrum();
XmInstrument snareDrum();
XmInstrument hiHat(bool open);
XmInstrument bassSynth(Timbre timbre);
// Three detuned voices in one long loop, slow swell, long release.
XmInstrument padSynth(Timbre timbre);
// Short plucked notes for arpeggios.
XmInstrument pluckSynth(Timbre timbre);
// Two detuned voices, held while the note is on, with a delayed vibrato.
XmInstrument leadSynth(Timbre timbre);

}  // namespace demo
