// "Skyline Drive", the main theme: synthwave in A minor at 122 BPM.
#include "demo/songs/plans.h"

namespace demo {

SongPlan skylinePlan()
{
    SongPlan p;
    p.summary = {"Musics/main.xm", "Skyline Drive", 122, "A minor"};
    p.tonic = 9;
    p.minor = true;
    p.chordsA = {1, 6, 3, 7};   // Am F C G
    p.chordsB = {4, 1, 5, 6};   // Dm Am Em F
    p.kick = "x...x...x...x...";
    p.snare = "....x.......x...";
    p.hats = "o.x.o.x.o.x.o.xO";
    p.bass = "R.R.o.R.R.R.o.R.";
    p.arpeggio = "0123432101234321";
    p.melodyA = {"8 - - - 10 - 8 - 7 - 5 - - - 3 -", "6 - - - 8 - 6 - 5 - 3 - - - 1 -",
                 "3 - 5 - 7 - - - 8 - 7 - 5 - - -", "7 - - - 9 - - - 11 - 9 - 7 - - ."};
    p.melodyB = {"11 - - - 10 - 8 - 6 - - - 8 - 10 -", "12 - - - - - 10 - 8 - - - 5 - - -",
                 "9 - 7 - 5 - 7 - 9 - - - 12 - 11 -", "10 - - - 8 - - - 6 - - - 5 - - ."};
    p.bassTimbre = Timbre::Saw;
    p.padTimbre = Timbre::Saw;
    p.pluckTimbre = Timbre::Pulse;
    p.leadTimbre = Timbre::Saw;
    return p;
}

}  // namespace demo
