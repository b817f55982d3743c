// "Last Train Home": a driving, hopeful tune in D major at 116 BPM.
#include "demo/songs/plans.h"

namespace demo {

SongPlan lastTrainPlan()
{
    SongPlan p;
    p.summary = {"Musics/mod6.xm", "Last Train Home", 116, "D major"};
    p.tonic = 2;
    p.minor = false;
    p.chordsA = {1, 3, 4, 5};   // D F#m G A
    p.chordsB = {6, 5, 4, 5};   // Bm A G A
    p.kick = "x...x...x...x.x.";
    p.snare = "....x.......x...";
    p.hats = "o.x.o.xOo.x.o.x.";
    p.bass = "R.RR.RR.R.RR.R5.";
    p.arpeggio = "0.2.3.2.1.2.4.2.";
    p.melodyA = {"8 - - - 10 - - - 12 - - - 10 - 8 -", "10 - - - 7 - - - 5 - - - 7 - 10 -",
                 "11 - - - 13 - - - 11 - 10 - 8 - - -", "9 - - - - - - - 12 - 11 - 9 - . ."};
    p.melodyB = {"13 - - - 12 - 10 - 8 - - - 10 - - -", "12 - - - 11 - 9 - 7 - - - 9 - - -",
                 "11 - - - 10 - 8 - 6 - - - 8 - - -", "9 - - - - - - - . . . . . . . ."};
    p.bassTimbre = Timbre::Saw;
    p.padTimbre = Timbre::Saw;
    p.pluckTimbre = Timbre::Pulse;
    p.leadTimbre = Timbre::Organ;
    return p;
}

}  // namespace demo
