// Songs described as plans (key, chords, grooves, melodies), turned into XM patterns.
#pragma once

#include <string>
#include <vector>

#include "instruments.h"
#include "songs.h"

namespace demo {

// A four-bar phrase: one text per bar of 16 steps (a step is a sixteenth note). Melody steps:
// a scale degree (1 = tonic, 8 = the tonic an octave up, 0 or less below), "-" holds, "." stops.
using Phrase = std::vector<std::string>;

struct SongPlan {
    SongSummary summary;
    int tonic = 0;               // pitch class of the key: C = 0 ... B = 11
    bool minor = false;
    int speed = 6;
    std::vector<int> chordsA;    // scale degrees, one chord a bar, four bars
    std::vector<int> chordsB;
    // Drum, bass and arpeggio grooves of one bar, one character a step.
    // Drums: 'x' hit, 'o' soft hit, 'O' open hi-hat; bass: 'R' root, 'o' octave, '5' fifth,
    // '-' hold, '.' stop; arpeggio: '0'..'5' chord tones upwards over two octaves.
    std::string kick, snare, hats, bass, arpeggio;
    Phrase melodyA, melodyB;
    Timbre bassTimbre = Timbre::Saw, padTimbre = Timbre::Saw, pluckTimbre = Timbre::Pulse,
           leadTimbre = Timbre::Saw;
};

// The module: ten channels (kick, snare, hats, bass, three pad voices, arpeggio, lead, echo),
// sections intro, groove, theme A, theme B, break, theme A again and a turnaround, played
// for at least 64 seconds before it loops back to the groove.
XmSong composeSong(const SongPlan& plan);

// Seconds one pass of the song takes before it loops.
double songSeconds(const XmSong& song);

}  // namespace demo
