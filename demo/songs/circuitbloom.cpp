// "Circuit Bloom": bright, bouncy house in C major at 132 BPM.
#include "demo/songs/plans.h"

namespace demo {

SongPlan circuitBloomPlan()
{
    SongPlan p;
    p.summary = {"Musics/mod2.xm", "Circuit Bloom", 132, "C major"};
    p.tonic = 0;
    p.minor = false;
    p.chordsA = {1, 5, 6, 4};   // C G Am F
    p.chordsB = {2, 4, 1, 5};   // Dm F C G
    p.kick = "x...x...x...x...";
    p.snare = "....x.......x...";
    p.hats = "..O...O...O...O.";
    p.bass = ".R.o.R.o.R.o.R.o";
    p.arpeggio = "0240240240240242";
    p.melodyA = {"8 - 5 - 8 - 10 - . 10 - 9 - 8 - -", "9 - 7 - 9 - 12 - . 11 - 9 - 7 - -",
                 "10 - 8 - 10 - 13 - . 12 - 10 - 8 - -", "11 - - - 10 - - - 8 - - - 6 - - ."};
    p.melodyB = {"9 - - 11 - - 13 - 12 - 11 - 9 - - -", "11 - - 13 - - 15 - 13 - 12 - 11 - - -",
                 "12 - - - 10 - - - 8 - 10 - 12 - - -", "12 - 11 - 9 - 7 - 9 - - - - - . ."};
    p.bassTimbre = Timbre::Square;
    p.padTimbre = Timbre::Organ;
    p.pluckTimbre = Timbre::Pulse;
    p.leadTimbre = Timbre::Square;
    return p;
}

}  // namespace demo
