// "Pixel Carnival": a fast chiptune romp in G major at 140 BPM.
#include "demo/songs/plans.h"

namespace demo {

SongPlan pixelCarnivalPlan()
{
    SongPlan p;
    p.summary = {"Musics/mod5.xm", "Pixel Carnival", 140, "G major"};
    p.tonic = 7;
    p.minor = false;
    p.chordsA = {1, 4, 5, 1};   // G C D G
    p.chordsB = {6, 4, 1, 5};   // Em C G D
    p.kick = "x...x...x...x...";
    p.snare = "....x..x....x...";
    p.hats = "xoxoxoxoxoxoxoxo";
    p.bass = "RoRoRoRo5o5oRoRo";
    p.arpeggio = "0245024502450245";
    p.melodyA = {"8 - 5 - 8 - 10 - 12 - 10 - 8 - 5 -", "11 - 8 - 11 - 13 - 15 - 13 - 11 - 8 -",
                 "12 - 9 - 12 - 14 - 16 - 14 - 12 - 9 -", "15 - - - 12 - - - 8 - - - . . . ."};
    p.melodyB = {"13 - 12 - 10 - 8 - 10 - - - 13 - - -", "11 - 10 - 8 - 6 - 8 - - - 11 - - -",
                 "10 - 9 - 8 - 5 - 8 - 10 - 12 - - -", "12 - - - 11 - - - 9 - - - 7 - . ."};
    p.bassTimbre = Timbre::Triangle;
    p.padTimbre = Timbre::Square;
    p.pluckTimbre = Timbre::Square;
    p.leadTimbre = Timbre::Pulse;
    return p;
}

}  // namespace demo
