// XM writer: builds FastTracker 2 "Extended Module" files from a plain description of a song,
// with helpers that synthesize instrument samples. Everything is a plain record; the writer
// checks the song first and writes nothing for a song it would have to cut or guess.
//
// Typical use:
//   XmSong song = xmSong("demo", 8);                  // 8 channels, speed 6, 125 BPM
//   song.instruments.push_back(xmInstrument("bass", xmWaveSample(XmWave::Saw, 32, true)));
//   XmPattern pattern = xmPattern(song, 64);
//   xmPut(pattern, 0, 0, XmCell{xmNote("C-3"), 1, xmVolume(48), 0, 0});
//   song.patterns.push_back(pattern);
//   song.orders = {0, 0};
//   xmWriteFile(song, "demo.xm");
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Note values of a cell: 1 = C-0 ... 96 = B-7, kXmKeyOff releases the note, 0 = none.
enum { kXmNoNote = 0, kXmKeyOff = 97 };

// One cell of a pattern. Zero fields are empty and are left out of the packed file.
struct XmCell {
    uint8_t note = 0;        // kXmNoNote, 1..96 or kXmKeyOff
    uint8_t instrument = 0;  // 1..128, 0 = none
    uint8_t volume = 0;      // volume column: xmVolume(v) sets 0..64; 0 = nothing
    uint8_t effect = 0;      // effect type 0x0..0x23 (0xC set volume, 0xF speed/BPM, ...)
    uint8_t parameter = 0;   // effect parameter
};

// rows x channels cells, row by row.
struct XmPattern {
    int rows = 64;
    int channels = 0;
    std::vector<XmCell> cells;
};

// Envelope point: tick from the note start, value 0..64.
struct XmEnvelopePoint {
    uint16_t tick = 0;
    uint16_t value = 0;
};

// Up to 12 points with increasing ticks; no points = envelope off. -1 = no sustain / no loop.
struct XmEnvelope {
    std::vector<XmEnvelopePoint> points;
    int sustainPoint = -1;
    int loopStart = -1;
    int loopEnd = -1;
};

enum class XmLoop : uint8_t { None = 0, Forward = 1, PingPong = 2 };

// A sample. Values are stored as given: -128..127 for 8-bit samples, -32768..32767 for 16-bit.
// Loop points count sample values (the writer turns them into the file's bytes).
struct XmSample {
    std::string name;
    bool sixteenBit = false;
    std::vector<int16_t> values;
    XmLoop loop = XmLoop::None;
    uint32_t loopStart = 0;
    uint32_t loopLength = 0;
    uint8_t volume = 64;       // 0..64
    int8_t finetune = 0;
    uint8_t panning = 128;     // 0..255, 128 = centre
    int8_t relativeNote = 0;   // 0: C-4 plays the sample at 8,363 values per second
};

struct XmInstrument {
    std::string name;
    std::vector<XmSample> samples;    // at most 16
    uint8_t noteSample[96] = {};      // sample index (0-based) for each note C-0..B-7
    XmEnvelope volumeEnvelope;
    XmEnvelope panningEnvelope;
    uint16_t fadeout = 0;             // volume fade per tick after key off, 0 = none
    uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
};

struct XmSong {
    std::string name;                 // up to 20 characters
    int channels = 8;                 // even, 2..32
    int speed = 6;                    // ticks per row, 1..31
    int bpm = 125;                    // 32..255
    int restartPosition = 0;          // order index the song loops back to
    std::vector<uint8_t> orders;      // pattern numbers, 1..256 entries
    std::vector<XmPattern> patterns;  // at most 256
    std::vector<XmInstrument> instruments;  // at most 128; cells count them from 1
};

// Synthesized waveforms for xmWaveSample.
enum class XmWave { Sine, Square, Saw, Triangle, Noise };

// Synthesized one-shot drum sounds for xmDrumSample.
enum class XmDrum { Kick, Snare, HiHat };

// An empty song with the given name and channel count (speed 6, 125 BPM, linear frequencies).
XmSong xmSong(const std::string& name, int channels);

// An empty pattern of rows rows for song's channels.
XmPattern xmPattern(const XmSong& song, int rows);

// Sets one cell. False (and nothing changes) when row or channel is outside the pattern.
bool xmPut(XmPattern& pattern, int row, int channel, const XmCell& cell);

// "C-4", "C#4", "Db4" (octaves 0..7) to a note value; "===" or "off" gives kXmKeyOff.
// 0 for anything else.
uint8_t xmNote(const char* name);

// Volume-column value that sets volume 0..64 (clamped).
uint8_t xmVolume(int volume);

// One cycle of wave over cycleLength values, looped forward at full scale: with 32 values it
// sounds C at C-4 (8,363 / 32 Hz). Noise gives cycleLength random values, looped as well.
XmSample xmWaveSample(XmWave wave, int cycleLength, bool sixteenBit);

// A short unlooped drum sound, meant to be played at C-4.
XmSample xmDrumSample(XmDrum drum, bool sixteenBit);

// An instrument that plays sample on every note.
XmInstrument xmInstrument(const std::string& name, const XmSample& sample);

// Null when song can be written as it is; otherwise the first problem, as a short English text.
const char* xmCheck(const XmSong& song);

// The XM file for song; empty when xmCheck finds a problem.
std::vector<uint8_t> xmEncode(const XmSong& song);

// Writes xmEncode(song) as the whole file at path (through the platform's writer: a failure leaves
// the file as it was). False when the song has a problem or the file cannot be written.
bool xmWriteFile(const XmSong& song, const char* path);
