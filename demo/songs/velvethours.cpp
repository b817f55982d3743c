// "Velvet Hours": a late-night ballad in B flat major at 88 BPM.
#include "demo/songs/plans.h"

namespace demo {

SongPlan velvetHoursPlan()
{
    SongPlan p;
    p.summary = {"Musics/mod4.xm", "Velvet Hours", 88, "B flat major"};
    p.tonic = 10;
    p.minor = false;
    p.chordsA = {1, 6, 2, 5};   // Bb Gm Cm F
    p.chordsB = {4, 5, 3, 6};   // Eb F Dm Gm
    p.kick = "x.......x.x.....";
    p.snare = "....x.......x...";
    p.hats = "o...o...o...o...";
    p.bass = "R-------5---o---";
    p.arpeggio = "0...2...4...3...";
    p.melodyA = {"3 - - - - - 5 - 8 - - - 7 - 5 -", "6 - - - - - - - 8 - 10 - 8 - 6 -",
                 "4 - - - - - 6 - 9 - - - 8 - 6 -", "5 - - - - - - - 7 - - - . . . ."};
    p.melodyB = {"8 - - - 10 - - - 11 - 10 - 8 - - -", "9 - - - 12 - - - 11 - 9 - 7 - - -",
                 "10 - - - 7 - - - 5 - 7 - 10 - - -", "8 - - - - - - - 6 - - - . . . ."};
    p.bassTimbre = Timbre::Triangle;
    p.padTimbre = Timbre::Soft;
    p.pluckTimbre = Timbre::Bell;
    p.leadTimbre = Timbre::Soft;
    return p;
}

}  // namespace demo
