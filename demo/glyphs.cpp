// Glyph table of the stroke font (ASCII and the Latin-1 letters), and its anti-aliased drawing.
#include "glyphs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace demo {

namespace {

// Turns character codes into polylines and polylines into anti-aliased pixels. A code is looked up
// first among the accented letters, which are assembled from a base letter and a mark, and then in
// the plain table. Both routes parse the compact stroke text anew on each call, so nothing is
// cached and a change to a base letter shows in all its accented forms, apart from the separate
// dotless i. Drawing then maps glyph units to pixels through the pen placement and blends each
// pixel by its distance to the nearest segment.
struct GlyphEntry {
    int code;
    // Points and arcs are separated by blanks, so none may contain a blank itself: the parser
    // would split it in two.
    const char* strokes;
};

// Printable ASCII and the Latin-1 signs; accented letters are composed below from a base
// letter and an accent, so that they all share one drawing of the letter.
const GlyphEntry kGlyphs[] = {
    {'!', "2,6 2,1.8 | 2,0.3 2,0"},
    {'"', "1.2,6 1.2,4.8 | 2.8,6 2.8,4.8"},
    {'#', "1.4,6 0.8,0 | 3.3,6 2.7,0 | 0.2,4 4,4 | 0,2 3.8,2"},
    {'$', "@2,4.55,1.8,1.45,20,270 @2,1.45,1.9,1.45,90,-160 | 2,6.8 2,-0.8"},
    {'%', "0,0 4,6 | @1,5,0.8,0.9,0,360 | @3,1,0.8,0.9,0,360"},
    {'&', "4,0 1,4.3 @1.9,5,1,1,215,-35 0.6,2 @1.7,1.2,1.2,1.2,150,300 3.6,2.4"},
    {'\'', "2,6 2,4.6"},
    {'(', "2.8,6.6 1.8,5.2 1.4,2.8 1.8,0.4 2.8,-1"},
    {')', "1.2,6.6 2.2,5.2 2.6,2.8 2.2,0.4 1.2,-1"},
    {'*', "2,5.6 2,2.4 | 0.6,4.8 3.4,3.2 | 3.4,4.8 0.6,3.2"},
    {'+', "2,4.8 2,1.2 | 0.2,3 3.8,3"},
    {',', "2,0.4 1.3,-1.2"},
    {'-', "0.6,3 3.4,3"},
    {'.', "2,0.3 2,0"},
    {'/', "3.7,6.4 0.3,-0.6"},
    {'0', "@2,3,1.9,3,0,360 | 3.3,4.8 0.7,1.2"},
    {'1', "0.8,4.8 2.2,6 2.2,0 | 0.8,0 3.6,0"},
    {'2', "@2,4.3,1.8,1.7,160,-40 0,0 4,0"},
    {'3', "@2,4.6,1.7,1.4,150,-90 @2,1.6,1.9,1.6,90,-150"},
    {'4', "3,0 3,6 0,1.8 4,1.8"},
    {'5', "3.8,6 0.5,6 0.3,3.3 @1.9,1.9,1.9,1.9,130,-150"},
    {'6', "@2.1,3,1.9,3,70,200 @2,1.9,1.9,1.9,180,540"},
    {'7', "0,6 4,6 1.5,0"},
    {'8', "@2,4.6,1.6,1.4,0,360 | @2,1.6,1.9,1.6,0,360"},
    {'9', "@2,4.1,1.9,1.9,0,360 | 3.9,4.1 @1.9,3,2,3,-5,-115"},
    {':', "2,4 2,3.7 | 2,0.3 2,0"},
    {';', "2,4 2,3.7 | 2,0.4 1.3,-1.2"},
    {'<', "4,5 0.3,3 4,1"},
    {'=', "0.3,4 3.7,4 | 0.3,2 3.7,2"},
    {'>', "0,5 3.7,3 0,1"},
    {'?', "@2,4.5,1.8,1.5,160,-60 2,2.2 2,1.8 | 2,0.3 2,0"},
    {'@', "@2.1,3,0.9,1.2,0,360 | 3,4.2 3,1.9 3.5,1.6 @2,3,2,3,-20,260"},
    {'A', "0,0 2,6 4,0 | 0.7,2 3.3,2"},
    {'B', "0.3,0 0.3,6 2.3,6 @2.3,4.6,1.4,1.4,90,-90 0.3,3.2 | 2.5,3.2 @2.5,1.6,1.5,1.6,90,-90 0.3,0"},
    {'C', "@2.2,3,2,3,50,310"},
    {'D', "0.3,0 0.3,6 1.8,6 @1.8,3,2,3,90,-90 0.3,0"},
    {'E', "4,6 0.3,6 0.3,0 4,0 | 0.3,3.1 3,3.1"},
    {'F', "4,6 0.3,6 0.3,0 | 0.3,3.1 3,3.1"},
    {'G', "@2.2,3,2,3,55,320 3.9,2.6 2.4,2.6"},
    {'H', "0.3,0 0.3,6 | 3.7,0 3.7,6 | 0.3,3.1 3.7,3.1"},
    {'I', "1,6 3,6 | 2,6 2,0 | 1,0 3,0"},
    {'J', "3.4,6 3.4,1.6 @1.9,1.6,1.5,1.6,0,-180"},
    {'K', "0.3,0 0.3,6 | 3.9,6 0.3,2.4 | 1.5,3.5 4,0"},
    {'L', "0.3,6 0.3,0 3.9,0"},
    {'M', "0.2,0 0.2,6 2,2.5 3.8,6 3.8,0"},
    {'N', "0.3,0 0.3,6 3.7,0 3.7,6"},
    {'O', "@2,3,1.9,3,0,360"},
    {'P', "0.3,0 0.3,6 2.3,6 @2.3,4.4,1.5,1.6,90,-90 0.3,2.8"},
    {'Q', "@2,3,1.9,3,0,360 | 2.4,1.3 4,-0.3"},
    {'R', "0.3,0 0.3,6 2.3,6 @2.3,4.4,1.5,1.6,90,-90 0.3,2.8 | 2,2.8 3.9,0"},
    {'S', "@2,4.55,1.8,1.45,20,270 @2,1.45,1.9,1.45,90,-160"},
    {'T', "0,6 4,6 | 2,6 2,0"},
    {'U', "0.3,6 0.3,1.8 @2,1.8,1.7,1.8,180,360 3.7,6"},
    {'V', "0,6 2,0 4,6"},
    {'W', "0,6 1,0 2,4 3,0 4,6"},
    {'X', "0.2,6 3.8,0 | 3.8,6 0.2,0"},
    {'Y', "0,6 2,3 4,6 | 2,3 2,0"},
    {'Z', "0.3,6 3.8,6 0.2,0 3.8,0"},
    {'[', "2.8,6.6 1.3,6.6 1.3,-1 2.8,-1"},
    {'\\', "0.3,6 3.7,-0.5"},
    {']', "1.2,6.6 2.7,6.6 2.7,-1 1.2,-1"},
    {'^', "0.6,4.5 2,6.2 3.4,4.5"},
    {'_', "0,-1.2 4,-1.2"},
    {'`', "1.4,6.4 2.4,5.2"},
    {'a', "@2,2,1.7,2,0,360 | 3.7,4 3.7,0"},
    {'b', "0.3,6.2 0.3,0 | @2,2,1.7,2,0,360"},
    {'c', "@2.1,2,1.8,2,45,315"},
    {'d', "@2,2,1.7,2,0,360 | 3.7,6.2 3.7,0"},
    {'e', "0.4,2 3.8,2 @2.1,2,1.7,2,0,320"},
    {'f', "@2.6,5,1,1.2,40,180 1.6,0 | 0.4,4 3.2,4"},
    {'g', "@1.9,2,1.7,2,0,360 | 3.6,4 3.6,-0.8 @1.9,-0.8,1.7,1.2,0,-160"},
    {'h', "0.3,6.2 0.3,0 | 0.3,2.6 @2,2.4,1.7,1.6,160,0 3.7,0"},
    {'i', "1.2,4 2,4 2,0 | 1,0 3,0 | 2,5.5 2,5.1"},
    {'j', "1.6,4 2.6,4 2.6,-1 @1.6,-1,1,1,0,-160 | 2.6,5.5 2.6,5.1"},
    {'k', "0.4,6.2 0.4,0 | 3.6,4 0.4,1.4 | 1.6,2.3 3.8,0"},
    {'l', "1.2,6.2 2,6.2 2,0 | 1,0 3,0"},
    {'m', "0.2,0 0.2,4 | 0.2,3 @1.1,3,0.9,1,180,0 2,0 | 2,3 @2.9,3,0.9,1,180,0 3.8,0"},
    {'n', "0.3,0 0.3,4 | 0.3,2.4 @2,2.4,1.7,1.6,180,0 3.7,0"},
    {'o', "@2,2,1.8,2,0,360"},
    {'p', "0.3,4 0.3,-2 | @2,2,1.7,2,0,360"},
    {'q', "@2,2,1.7,2,0,360 | 3.7,4 3.7,-2"},
    {'r', "0.5,4 0.5,0 | 0.5,2.2 @2.4,2.2,1.9,1.8,180,60"},
    {'s', "@2,3,1.6,1,20,270 @2,1,1.7,1,90,-160"},
    {'t', "1.6,5.5 1.6,0.8 @2.6,0.8,1,0.8,180,330 | 0.4,4 3.4,4"},
    {'u', "0.3,4 0.3,1.6 @2,1.6,1.7,1.6,180,360 | 3.7,4 3.7,0"},
    {'v', "0.2,4 2,0 3.8,4"},
    {'w', "0,4 1,0 2,3 3,0 4,4"},
    {'x', "0.3,4 3.7,0 | 3.7,4 0.3,0"},
    {'y', "0.2,4 2,0 | 3.8,4 1.4,-1.4 0.6,-2"},
    {'z', "0.4,4 3.6,4 0.4,0 3.8,0"},
    {'{', "3,6.6 2.2,6.2 2,3.4 1,2.8 2,2.2 2.2,-0.6 3,-1"},
    {'|', "2,6.6 2,-1.5"},
    {'}', "1,6.6 1.8,6.2 2,3.4 3,2.8 2,2.2 1.8,-0.6 1,-1"},
    {'~', "0.2,2.6 1.1,3.4 2.9,2.4 3.8,3.2"},
    {161, "2,4 2,3.7 | 2,2.2 2,-2"},
    {162, "@2.1,2,1.6,1.8,45,315 | 2.1,4.6 2.1,-0.6"},
    {163, "3.6,5.3 @2.6,5,1.1,1,30,180 1.5,0.6 0.5,0 3.8,0 | 0.4,3 2.8,3"},
    {164, "@2,3,1.3,1.3,0,360 | 0.5,4.5 1.1,3.9 | 3.5,4.5 2.9,3.9 | 0.5,1.5 1.1,2.1 | 3.5,1.5 2.9,2.1"},
    {165, "0,6 2,3 4,6 | 2,3 2,0 | 0.6,2.4 3.4,2.4 | 0.6,1.2 3.4,1.2"},
    {166, "2,6.6 2,3.8 | 2,2 2,-1.5"},
    {167, "@2,4.8,1.4,0.8,10,270 @2,3.2,1.5,0.8,90,-90 @2,1.6,1.5,0.8,90,-170"},
    {168, "1.2,6.4 1.2,6.1 | 2.8,6.4 2.8,6.1"},
    {169, "@2,3,2,2.9,0,360 | @2.1,3,1,1.2,50,310"},
    {170, "@2,4.8,1,1,0,360 | 3,5.8 3,3.8 | 1,3 3,3"},
    {171, "2,4 0.6,2.5 2,1 | 3.6,4 2.2,2.5 3.6,1"},
    {172, "0.4,3 3.6,3 3.6,1.8"},
    {173, "0.9,3 3.1,3"},
    {174, "@2,3,2,2.9,0,360 | 1.3,1.6 1.3,4.4 2.4,4.4 @2.4,3.8,0.6,0.6,90,-90 1.3,3.2 | 2.2,3.2 2.9,1.6"},
    {175, "0.4,6.6 3.6,6.6"},
    {176, "@2,5,0.9,0.9,0,360"},
    {177, "2,5 2,2 | 0.4,3.5 3.6,3.5 | 0.4,0.4 3.6,0.4"},
    {178, "@2,5.4,1,0.8,160,-30 1,3.6 3,3.6"},
    {179, "@2,5.5,0.9,0.6,150,-90 @2,4.3,1,0.6,90,-150"},
    {180, "1.6,5.2 2.6,6.4"},
    {181, "0.3,4 0.3,-2 | 0.3,1.6 @2,1.6,1.7,1.6,180,360 | 3.7,4 3.7,0"},
    {182, "3.4,0 3.4,6 1.8,6 @1.8,4.5,1.5,1.5,90,270 | 2.6,6 2.6,0"},
    {183, "2,3.1 2,2.8"},
    {184, "2,0 2,-0.6 @1.8,-1.1,0.7,0.5,60,-170"},
    {185, "1.4,5.6 2,6 2,3.6"},
    {186, "@2,4.8,1,1,0,360 | 1,3 3,3"},
    {187, "0.4,4 1.8,2.5 0.4,1 | 2,4 3.4,2.5 2,1"},
    {188, "0.5,5.4 1,6 1,3.5 | 3.8,6.2 0.2,-0.2 | 3.2,0 3.2,2.5 2,1 3.9,1"},
    {189, "0.5,5.4 1,6 1,3.5 | 3.8,6.2 0.2,-0.2 | @3,1.9,0.8,0.6,160,-30 2.2,0 3.9,0"},
    {190, "@1,5.5,0.7,0.5,150,-90 @1,4.5,0.8,0.5,90,-150 | 3.8,6.2 0.2,-0.2 | 3.2,0 3.2,2.5 2,1 3.9,1"},
    {191, "2,6 2,5.7 | 2,4.1 2,3.2 @2,1.5,1.8,1.5,120,380"},
    {198, "0,0 1.6,6 4,6 | 1.1,2 2.2,2 | 2.2,6 2.2,0 4,0 | 2.2,3.1 3.6,3.1"},
    {208, "0.3,0 0.3,6 1.8,6 @1.8,3,2,3,90,-90 0.3,0 | -0.3,3 1.4,3"},
    {215, "0.8,4.4 3.2,1.6 | 3.2,4.4 0.8,1.6"},
    {216, "@2,3,1.9,3,0,360 | 3.8,6.3 0.2,-0.3"},
    {222, "0.3,6 0.3,0 | 0.3,4.8 2.3,4.8 @2.3,3.4,1.4,1.4,90,-90 0.3,2"},
    {223, "0.4,0 0.4,4.9 @1.9,4.9,1.5,1.3,180,-60 2.2,3.3 @2.2,1.6,1.6,1.6,90,-150"},
    {230, "@1.1,2,1,2,0,360 | 2.1,4 2.1,0 | 2.1,2 3.9,2 @3,2,0.9,2,0,300"},
    {240, "@2,1.9,1.7,1.9,0,360 | 3.7,1.9 3.5,3.9 1.6,6 | 1.4,4.6 3.2,5.6"},
    {247, "0.4,3 3.6,3 | 2,4.6 2,4.3 | 2,1.7 2,1.4"},
    {248, "@2,2,1.8,2,0,360 | 3.7,4.4 0.3,-0.4"},
    {254, "0.3,6.2 0.3,-2 | @2,2,1.7,2,0,360"},
};

// Selects a mark in accentStrokes; kCedilla is also singled out in composedGlyph, because it hangs
// below the letter instead of standing above it.
enum Accent { kNone, kGrave, kAcute, kCircumflex, kTilde, kDiaeresis, kRing, kCedilla };

// Accent marks drawn above a letter whose top stands at y 0 of this text.
const char* accentStrokes(Accent accent)
{
    // The marks above a letter start a little over y 0, which leaves a gap to its top. They are
    // centred near x 2, the middle of the glyph box.
    switch (accent) {
    case kGrave: return "1.4,1.8 2.4,0.7";
    case kAcute: return "1.6,0.7 2.6,1.8";
    case kCircumflex: return "1,0.6 2,1.6 3,0.6";
    case kTilde: return "0.8,0.8 1.6,1.4 2.4,0.8 3.2,1.4";
    case kDiaeresis: return "1.2,1.4 1.2,1.1 | 2.8,1.4 2.8,1.1";
    case kRing: return "@2,1.3,0.6,0.55,0,360";
    // Starts at the baseline and runs below it, so composedGlyph adds it without a shift. The
    // strokes equal those of the free-standing cedilla, code 184.
    case kCedilla: return "2,0 2,-0.6 @1.8,-1.1,0.7,0.5,60,-170";
    // An empty text parses to no polylines, so the letter stays bare.
    default: return "";
    }
}

struct Composed {
    int code;
    // Must have an entry in kGlyphs: composedGlyph passes the looked-up strokes on without testing
    // for null.
    int base;
    Accent accent;
};

// Latin-1 letters 192..255 that are a base letter with an accent ('i' + accent uses a dotless i).
const Composed kComposed[] = {
    {192, 'A', kGrave}, {193, 'A', kAcute}, {194, 'A', kCircumflex}, {195, 'A', kTilde},
    {196, 'A', kDiaeresis}, {197, 'A', kRing}, {199, 'C', kCedilla}, {200, 'E', kGrave},
    {201, 'E', kAcute}, {202, 'E', kCircumflex}, {203, 'E', kDiaeresis}, {204, 'I', kGrave},
    {205, 'I', kAcute}, {206, 'I', kCircumflex}, {207, 'I', kDiaeresis}, {209, 'N', kTilde},
    {210, 'O', kGrave}, {211, 'O', kAcute}, {212, 'O', kCircumflex}, {213, 'O', kTilde},
    {214, 'O', kDiaeresis}, {217, 'U', kGrave}, {218, 'U', kAcute}, {219, 'U', kCircumflex},
    {220, 'U', kDiaeresis}, {221, 'Y', kAcute},
    {224, 'a', kGrave}, {225, 'a', kAcute}, {226, 'a', kCircumflex}, {227, 'a', kTilde},
    {228, 'a', kDiaeresis}, {229, 'a', kRing}, {231, 'c', kCedilla}, {232, 'e', kGrave},
    {233, 'e', kAcute}, {234, 'e', kCircumflex}, {235, 'e', kDiaeresis}, {236, 'i', kGrave},
    {237, 'i', kAcute}, {238, 'i', kCircumflex}, {239, 'i', kDiaeresis}, {241, 'n', kTilde},
    {242, 'o', kGrave}, {243, 'o', kAcute}, {244, 'o', kCircumflex}, {245, 'o', kTilde},
    {246, 'o', kDiaeresis}, {249, 'u', kGrave}, {250, 'u', kAcute}, {251, 'u', kCircumflex},
    {252, 'u', kDiaeresis}, {253, 'y', kAcute}, {255, 'y', kDiaeresis},
};

// The strokes of 'i' without its dot, which would collide with the accent. A change to the stem or
// foot of 'i' has to be repeated here.
const char* kDotlessI = "1.2,4 2,4 2,0 | 1,0 3,0";

const char* baseStrokes(int code)
{
    // A linear search where the first match wins. Null means that the code has no drawing, as for
    // the space.
    for (const GlyphEntry& entry : kGlyphs)
        if (entry.code == code)
            return entry.strokes;
    return nullptr;
}

void appendShifted(std::vector<Polyline>& out, const std::vector<Polyline>& lines, float dy)
{
    // Takes each line by value, because the source is const and the shift must not reach it. The
    // offset is in glyph units, positive upwards.
    for (Polyline line : lines) {
        for (StrokePoint& p : line)
            p.y += dy;
        out.push_back(line);
    }
}

std::vector<Polyline> composedGlyph(const Composed& c)
{
    // Works because every base in the table is a plain letter, and ASCII puts all capitals before
    // 'a'.
    bool capital = c.base < 'a';
    std::vector<Polyline> out =
        parseStrokes(c.base == 'i' ? kDotlessI : baseStrokes(c.base));
    // Accented capitals are drawn a little shorter so that their accent fits the cell.
    if (capital && c.accent != kCedilla)
        for (Polyline& line : out)
            for (StrokePoint& p : line)
                p.y *= 0.82f;
    // Shrunk capitals reach 6 * 0.82 = 4.92, so marks start from 5.4; small letters reach 4 and
    // use 4.6. A grave on a capital thus spans 5.4 + 0.7 = 6.1 to 5.4 + 1.8 = 7.2.
    float top = c.accent == kCedilla ? 0.0f : (capital ? 5.4f : 4.6f);
    appendShifted(out, parseStrokes(accentStrokes(c.accent)), top);
    return out;
}

void appendArc(Polyline& line, const std::string& arcText)
{
    // Zeroed, so numbers missing from the end of the text count as 0.
    float v[6] = {};
    std::istringstream in(arcText);
    for (float& value : v) {
        in >> value;
        // Skips the comma after each number; after the sixth there is nothing left to skip and the
        // loop is over.
        in.ignore(1);
    }
    const float a0 = v[4], a1 = v[5];
    // About one step per 10 degrees and at least two, so short arcs still bend. A full circle gets
    // 36 steps and 37 points, the last on top of the first to close the ring. The absolute value
    // gives backward arcs the same density.
    const int steps = std::max(2, int(std::fabs(a1 - a0) / 10.0f));
    for (int i = 0; i <= steps; ++i) {
        // The signed difference sets the direction: 90 to -90 runs clockwise through 0, the
        // right-hand bow of a 'D'.
        float a = (a0 + (a1 - a0) * float(i) / float(steps)) * 3.14159265f / 180.0f;
        // The points join the current polyline, so a straight segment links the previous point to
        // the start of the arc. In 'D' the point 1.8,6 is already where the arc begins, and the
        // join does not show.
        line.push_back({v[0] + v[2] * std::cos(a), v[1] + v[3] * std::sin(a)});
    }
}

// Projects the point onto the segment and holds the foot between both ends, which also gives
// strokes their round caps. From 0,0 to 4,0 the point 6,0 projects to t = 1.5, is held at 1 and
// lies 2 away.
float distanceToSegment(float px, float py, StrokePoint a, StrokePoint b)
{
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    // A segment of zero length would divide by zero; t = 0 measures the distance to its single
    // point instead. Doubled points from drawStrokes take this path.
    float t = len2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len2, 0.0f, 1.0f) : 0;
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

}  // namespace

std::vector<Polyline> parseStrokes(const std::string& text)
{
    // Starts with one open polyline, so that back() is valid for the first point or arc, before
    // any bar has been read.
    std::vector<Polyline> lines(1);
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        if (word == "|") {
            lines.emplace_back();
        } else if (word[0] == '@') {
            // Drops the '@' so that the arc reader starts on the first number.
            appendArc(lines.back(), word.substr(1));
        } else {
            StrokePoint p;
            // strtof stops at the comma, so this reads x alone; the next line starts just behind
            // the comma for y.
            p.x = std::strtof(word.c_str(), nullptr);
            p.y = std::strtof(word.c_str() + word.find(',') + 1, nullptr);
            lines.back().push_back(p);
        }
    }
    // Removes polylines that got no points, such as the initial one when the text is empty.
    // drawStrokes reads line[0] unchecked and depends on this.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const Polyline& l) { return l.empty(); }),
                lines.end());
    return lines;
}

std::vector<Polyline> glyphStrokes(int code)
{
    // The two tables share no code, so searching this one first does not hide an entry of the
    // other.
    for (const Composed& c : kComposed)
        if (c.code == code)
            return composedGlyph(c);
    const char* strokes = baseStrokes(code);
    // Blanks and unknown codes give an empty list: nothing is drawn, while drawStrokeText still
    // advances past them.
    return strokes ? parseStrokes(strokes) : std::vector<Polyline>{};
}

void drawStrokes(Image& image, const std::vector<Polyline>& strokes, const PenPlacement& pen,
                 Rgb color)
{
    // Each polyline is blended on its own, so soft edges grow denser where two of them cross.
    // Segments within one polyline share a single distance, and their joints are not blended
    // twice.
    for (const Polyline& glyphLine : strokes) {
        Polyline line;
        // Subtracts y because glyph y grows upwards and pixel rows grow downwards: with baseline
        // 50 and scale 6, a capital's top at y 6 lands on row 14.
        for (StrokePoint p : glyphLine)
            line.push_back({pen.left + p.x * pen.scaleX, pen.baseline - p.y * pen.scaleY});
        // A lone point has no segment for the distance loop, so it is doubled and comes out as a
        // round dot of the pen's radius.
        if (line.size() == 1)
            line.push_back(line[0]);
        float minX = line[0].x, maxX = minX, minY = line[0].y, maxY = minY;
        for (StrokePoint p : line) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        // Coverage ends at radius + 0.5, so a margin of radius + 1 takes in every pixel the stroke
        // can touch.
        const float reach = pen.radius + 1.0f;
        for (int y = int(std::floor(minY - reach)); y <= int(std::ceil(maxY + reach)); ++y)
            for (int x = int(std::floor(minX - reach)); x <= int(std::ceil(maxX + reach)); ++x) {
                float d = 1e9f;
                // Written as i + 1 < size, as size() - 1 would wrap round for an empty list.
                for (size_t i = 0; i + 1 < line.size(); ++i)
                    d = std::min(d, distanceToSegment(x + 0.5f, y + 0.5f, line[i], line[i + 1]));
                // Fades over one pixel, centred on the stroke's edge. With radius 1.6 coverage is
                // full up to distance 1.1, half at 1.6 and zero from 2.1.
                float coverage = std::clamp(pen.radius + 0.5f - d, 0.0f, 1.0f);
                if (coverage <= 0)
                    continue;
                blendPixel(image, x, y, color, coverage);
            }
    }
}

// The pen is taken by value, so moving it along the text leaves the caller's placement alone.
void drawStrokeText(Image& image, const std::string& latin1, PenPlacement pen, Rgb color)
{
    // Reading the bytes as unsigned keeps accented letters in 128..255, the codes the tables use.
    for (unsigned char c : latin1) {
        drawStrokes(image, glyphStrokes(c), pen, color);
        // Glyphs are 4 units wide, so 5.5 leaves a gap of 1.5; at scaleX 2 each character moves
        // the pen 11 px. The step is the same for narrow letters and blanks.
        pen.left += 5.5f * pen.scaleX;
    }
}

}  // namespace demo
