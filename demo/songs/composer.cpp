// Turns a song plan into patterns: chords voiced close together, grooves repeated per bar,
// melodies placed on the key's scale, and an echo of the lead a dotted eighth later.
#include "composer.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace demo {

namespace {

// Composes a module from a plan by writing one 64-row pattern per section and then listing the
// order in which they play. sectionParts says which voices a section uses, and sectionPattern runs
// through its four bars, calling one writer per voice; each writer puts cells in its own channels.
// Chords and melodies are given as scale degrees and become notes only here, through the plan's
// tonic and mode. The length is measured last, and themes are repeated if the song is too short.
enum Channel { kKick, kSnare, kHats, kBass, kPad1, kPad2, kPad3, kArp, kLead, kEcho, kChannels };
// Numbered from 1 in the order in which composeSong fills song.instruments; the two lists must
// change together. In XM, 0 means no instrument.
enum Instrument { kInstKick = 1, kInstSnare, kInstHat, kInstOpenHat, kInstBass, kInstPad,
                  kInstPluck, kInstLead };

// Four bars of 16 steps; sectionPattern relies on this when it writes bars 0 to 3.
constexpr int kRows = 64;
constexpr int kStepsPerBar = 16;
constexpr double kMinimumSeconds = 64.0;

// The values double as pattern numbers: composeSong adds the patterns in this order and uses the
// names in the play order.
enum Section { kIntro, kGroove, kThemeA, kThemeB, kBreak, kThemeAgain, kTurnaround };

struct Parts {
    bool kick, snare, hats, bass, pad, arp, lead, echo;
    bool useB;          // chords and melody B
    int hatsFromBar;    // hats enter at this bar (0..3)
    bool longBass;      // one held note a bar
};

Parts sectionParts(Section s)
{
    switch (s) {
    // Values follow the fields of Parts by position, so a new field has to be added to every row.
    // In the intro the hats wait until bar 2, halfway through.
    case kIntro: return {false, false, true, false, true, true, false, false, false, 2, false};
    case kGroove: return {true, true, true, true, true, true, false, false, false, 0, false};
    case kThemeA: return {true, true, true, true, true, false, true, false, false, 0, false};
    case kThemeB: return {true, true, true, true, true, true, true, true, true, 0, false};
    case kBreak: return {false, false, true, true, true, true, true, true, true, 0, true};
    case kThemeAgain: return {true, true, true, true, true, true, true, true, false, 0, false};
    default: return {true, true, true, true, true, true, false, false, true, 0, false};
    }
}

const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

// Semitones above the tonic of scale degree `degree` (1-based, any octave).
int degreeSemitones(const SongPlan& plan, int degree)
{
    int index = degree - 1;
    // Rounds down for negative indexes too, so the step stays within 0..6. Degree 10 is octave 1,
    // step 2: 16 semitones in major. Degree 0 is octave -1, step 6: 11 - 12 = -1.
    int octave = index >= 0 ? index / 7 : -((6 - index) / 7);
    int step = index - octave * 7;
    return (plan.minor ? kMinor : kMajor)[step] + 12 * octave;
}

// XM note of a pitch placed in the octave window that starts at `low`.
int inWindow(int pitchClass, int low)
{
    // The remainder of a negative difference is negative in C++; adding 12 and taking it again
    // keeps the result between low and low + 11.
    int note = low + ((pitchClass - low) % 12 + 12) % 12;
    return note;
}

// The triad on a degree, voiced within one octave starting a fourth below the tonic in
// octave 4, sorted upwards: neighbouring chords then share or move their notes by steps.
std::vector<int> chordNotes(const SongPlan& plan, int degree, int octave)
{
    int low = 1 + 12 * octave + plan.tonic - 5;
    std::vector<int> notes;
    for (int third = 0; third < 3; ++third)
        notes.push_back(inWindow(plan.tonic + degreeSemitones(plan, degree + 2 * third), low));
    // Callers use the position as the voice, lowest first, so the pads and the arpeggio digits
    // depend on this sort.
    std::sort(notes.begin(), notes.end());
    return notes;
}

void put(XmPattern& p, int row, Channel ch, int note, int instrument, int volume)
{
    xmPut(p, row, ch, XmCell{uint8_t(note), uint8_t(instrument), xmVolume(volume), 0, 0});
}

// The groove strings are indexed by step without a length check, so each needs 16 characters.
void putDrums(XmPattern& p, const SongPlan& plan, const Parts& parts, int bar)
{
    const int row0 = bar * kStepsPerBar;
    for (int step = 0; step < kStepsPerBar; ++step) {
        const int row = row0 + step;
        // The last bar of a section fills with extra snares.
        char snare = plan.snare[size_t(step)];
        // Steps 12 to 15 become x, o, x, o whatever the plan says, but only where the section has
        // a snare.
        if (bar == 3 && step >= 12 && parts.snare)
            snare = step % 2 ? 'o' : 'x';
        if (parts.kick && plan.kick[size_t(step)] != '.')
            put(p, row, kKick, 49, kInstKick, plan.kick[size_t(step)] == 'x' ? 64 : 44);
        if (parts.snare && snare != '.')
            put(p, row, kSnare, 49, kInstSnare, snare == 'x' ? 46 : 24);
        // 'x' is a loud closed hat, 'O' an open one, and any other mark except '.' a quiet closed
        // one.
        char hat = plan.hats[size_t(step)];
        if (parts.hats && bar >= parts.hatsFromBar && hat != '.')
            put(p, row, kHats, 49, hat == 'O' ? kInstOpenHat : kInstHat, hat == 'x' ? 30 : hat == 'O' ? 24 : 16);
    }
}

void putBass(XmPattern& p, const SongPlan& plan, const Parts& parts, int bar, int degree)
{
    const int row0 = bar * kStepsPerBar;
    const int low = 1 + 12 * 2 + plan.tonic - 5;
    const int root = inWindow(plan.tonic + degreeSemitones(plan, degree), low);
    const int fifth = inWindow(plan.tonic + degreeSemitones(plan, degree + 4), low);
    // One note on the bar's first row and no further cells, so no key-off cuts it short within the
    // bar.
    if (parts.longBass) {
        put(p, row0, kBass, root, kInstBass, 44);
        return;
    }
    for (int step = 0; step < kStepsPerBar; ++step) {
        char c = plan.bass[size_t(step)];
        // 0 stands for any other character and writes nothing, leaving the previous note to sound,
        // while '.' stops it. The pattern ".R.o" is thus stop, root, stop, root an octave up.
        int note = c == 'R' ? root : c == 'o' ? root + 12 : c == '5' ? fifth : c == '.' ? kXmKeyOff : 0;
        if (note == kXmKeyOff)
            xmPut(p, row0 + step, kBass, XmCell{kXmKeyOff, 0, 0, 0, 0});
        else if (note)
            put(p, row0 + step, kBass, note, kInstBass, c == 'R' ? 48 : 40);
    }
}

void putChord(XmPattern& p, const SongPlan& plan, int bar, int degree)
{
    // The three notes go to kPad1 and the two channels after it, so these must stay next to each
    // other in Channel.
    std::vector<int> notes = chordNotes(plan, degree, 4);
    for (int voice = 0; voice < 3; ++voice)
        put(p, bar * kStepsPerBar, Channel(kPad1 + voice), notes[size_t(voice)], kInstPad, 22);
}

void putArpeggio(XmPattern& p, const SongPlan& plan, int bar, int degree, int volume)
{
    // Digits 0 to 2 pick the triad from the bottom and 3 to 5 the same notes an octave higher:
    // "024" is the lowest, the highest, then the middle one raised by 12. Other characters leave
    // the step empty.
    std::vector<int> notes = chordNotes(plan, degree, 5);
    for (int voice = 0; voice < 3; ++voice)
        notes.push_back(notes[size_t(voice)] + 12);
    for (int step = 0; step < kStepsPerBar; ++step) {
        char c = plan.arpeggio[size_t(step)];
        if (c >= '0' && c <= '5')
            put(p, bar * kStepsPerBar + step, kArp, notes[size_t(c - '0')], kInstPluck, volume);
    }
}

void putMelody(XmPattern& p, const SongPlan& plan, const std::string& bar, int barIndex,
               bool echo)
{
    std::istringstream steps(bar);
    std::string token;
    // One token per step, separated by spaces; a phrase that ends early leaves the remaining steps
    // empty.
    for (int step = 0; step < kStepsPerBar && steps >> token; ++step) {
        const int row = barIndex * kStepsPerBar + step;
        // An empty cell lets the note before it ring on.
        if (token == "-")
            continue;
        // With the tonic at 0 in major, "8" is 12 semitones up: 49 + 12 = 61.
        int note = token == "." ? kXmKeyOff
                                : 1 + 12 * 4 + plan.tonic + degreeSemitones(plan, std::atoi(token.c_str()));
        XmCell cell{uint8_t(note), uint8_t(note == kXmKeyOff ? 0 : kInstLead),
                    uint8_t(note == kXmKeyOff ? 0 : xmVolume(40)), 0, 0};
        xmPut(p, row, kLead, cell);
        if (echo) {
            // A key-off has no volume and must stay that way; only notes are turned down, from 40
            // to 15.
            if (cell.volume)
                cell.volume = xmVolume(15);
            xmPut(p, row + 3, kEcho, cell);   // a dotted eighth later
        }
    }
}

// Spreads the arpeggio and the echo to the left and right.
void putPanning(XmPattern& p)
{
    // Effect 8 sets the panning, from 0 at the left through 0x80 in the middle to 0xFF at the
    // right.
    xmPut(p, 0, kArp, XmCell{0, 0, 0, 0x8, 0x50});
    xmPut(p, 0, kEcho, XmCell{0, 0, 0, 0x8, 0xB8});
    xmPut(p, 0, kHats, XmCell{0, 0, 0, 0x8, 0x98});
}

XmPattern sectionPattern(const XmSong& song, const SongPlan& plan, Section section)
{
    const Parts parts = sectionParts(section);
    XmPattern p = xmPattern(song, kRows);
    putPanning(p);
    const std::vector<int>& chords = parts.useB ? plan.chordsB : plan.chordsA;
    // Chosen by section and not by useB: the turnaround takes the B chords too, but has no lead,
    // so its melody is not heard.
    const Phrase& melody = (section == kThemeB || section == kBreak) ? plan.melodyB : plan.melodyA;
    for (int bar = 0; bar < 4; ++bar) {
        putDrums(p, plan, parts, bar);
        if (parts.bass)
            putBass(p, plan, parts, bar, chords[size_t(bar)]);
        if (parts.pad)
            putChord(p, plan, bar, chords[size_t(bar)]);
        if (parts.arp)
            putArpeggio(p, plan, bar, chords[size_t(bar)], section == kIntro ? 16 : 20);
        if (parts.lead)
            putMelody(p, plan, melody[size_t(bar)], bar, parts.echo);
    }
    return p;
}

double patternSeconds(const XmSong& song, int rows)
{
    // A row lasts `speed` ticks of 2.5 / BPM seconds.
    return rows * song.speed * 2.5 / song.bpm;
}

}  // namespace

// Counts a pattern each time it appears in the play order, for one pass without the loop.
double songSeconds(const XmSong& song)
{
    double seconds = 0;
    for (uint8_t order : song.orders)
        seconds += patternSeconds(song, song.patterns[order].rows);
    return seconds;
}

XmSong composeSong(const SongPlan& plan)
{
    // The XM header has room for 20 characters of title.
    XmSong song = xmSong(plan.summary.title.substr(0, 20), kChannels);
    song.bpm = plan.summary.bpm;
    // Must be above zero, or the measured length stays 0 and the loop below would not end.
    song.speed = plan.speed;
    song.instruments = {kickDrum(), snareDrum(), hiHat(false), hiHat(true),
                        bassSynth(plan.bassTimbre), padSynth(plan.padTimbre),
                        pluckSynth(plan.pluckTimbre), leadSynth(plan.leadTimbre)};
    for (Section s : {kIntro, kGroove, kThemeA, kThemeB, kBreak, kThemeAgain, kTurnaround})
        song.patterns.push_back(sectionPattern(song, plan, s));
    // Extra themes go in before the last entry, so the turnaround still closes the song. At speed
    // 6 and 132 BPM a pattern lasts 64 * 6 * 2.5 / 132 = 7.27 s and these eight 58.2 s, so one
    // kThemeAgain is added, making 65.5 s.
    song.orders = {kIntro, kGroove, kThemeA, kThemeB, kBreak, kThemeAgain, kThemeB, kTurnaround};
    // Fast songs play their themes once more to last long enough before looping.
    for (size_t extra = 0; songSeconds(song) < kMinimumSeconds; ++extra)
        song.orders.insert(song.orders.end() - 1, extra % 2 ? kThemeB : kThemeAgain);
    // Position 1 is the groove, so the intro is heard only once.
    song.restartPosition = 1;
    return song;
}

}  // namespace demo
