// "Midnight Tram": a rolling shuffle in E minor at 108 BPM.
#include "demo/songs/plans.h"

namespace demo {

SongPlan midnightTramPlan()
{
    SongPlan p;
    p.summary = {"Musics/mod3.xm", "Midnight Tram", 108, "E minor"};
    p.tonic = 4;
    p.minor = true;
    p.chordsA = {1, 7, 6, 7};   // Em D C D
    p.chordsB = {4, 5, 1, 1};   // Am Bm Em Em
    p.kick = "x..x..x...x..x..";
    p.snare = "....x.......x...";
    p.hats = "x.ox.ox.ox.ox.ox";
    p.bass = "R..R..5.R..R..o.";
    p.arpeggio = "0120120120120123";
    p.melodyA = {"8 - - - 5 - - - 3 - 5 - 8 - 10 -", "9 - - - - - 7 - 9 - 11 - 9 - 7 -",
                 "8 - - - 6 - - - 3 - 6 - 8 - 10 -", "11 - - - 9 - - - 7 - - - 5 - - ."};
    p.melodyB = {"11 - - - 10 - 8 - 6 - - - 8 - - -", "12 - - - 11 - 9 - 7 - - - 9 - - -",
                 "10 - 8 - 5 - 8 - 10 - - - 12 - - -", "8 - - - - - - - 5 - - - . . . ."};
    p.bassTimbre = Timbre::Saw;
    p.padTimbre = Timbre::Saw;
    p.pluckTimbre = Timbre::Bell;
    p.leadTimbre = Timbre::Pulse;
    return p;
}

}  // namespace demo
