// "Neon Rain": a slow, warm groove in F minor at 96 BPM.
#include "demo/songs/plans.h"

namespace demo {

SongPlan neonRainPlan()
{
    SongPlan p;
    p.summary = {"Musics/mod1.xm", "Neon Rain", 96, "F minor"};
    p.tonic = 5;
    p.minor = true;
    p.chordsA = {1, 4, 7, 3};   // Fm Bbm Eb Ab
    p.chordsB = {6, 7, 1, 1};   // Db Eb Fm Fm
    p.kick = "x.....x...x.....";
    p.snare = "....x.......x..o";
    p.hats = "o.o.o.o.o.o.o.oO";
    p.bass = "R-----.RR--.5-o.";
    p.arpeggio = "0.2.4.2.1.3.5.3.";
    p.melodyA = {"5 - - - - - 3 - 5 - - - 8 - 7 -", "6 - - - - - 4 - 6 - 8 - - - 6 -",
                 "7 - - - 9 - - - 11 - 9 - 7 - - -", "7 - - - 5 - - - 3 - - - - - . ."};
    p.melodyB = {"10 - - - 8 - - - 6 - 8 - 10 - 12 -", "11 - - - - - 9 - 7 - - - 9 - 11 -",
                 "12 - - - 10 - - - 8 - - - 7 - 5 -", "8 - - - - - - - - - - - . . . ."};
    p.bassTimbre = Timbre::Soft;
    p.padTimbre = Timbre::Soft;
    p.pluckTimbre = Timbre::Bell;
    p.leadTimbre = Timbre::Triangle;
    return p;
}

}  // namespace demo
