// XM writer helpers: note names, volume-column values and synthesized instrument samples.
#include "tools/xmwriter/xmwriter.h"

#include <cmath>
#include <cstring>

namespace {

// Turns note names and volumes into cell values and computes instrument samples from formulas. A
// sample function runs waveValue or drumValue for each index, and scaled clamps and rounds the
// result into the sample's integer range. The random state is a local of that function, seeded
// with a constant and passed down by reference, so repeated calls give the same noise.
const double kPi = 3.14159265358979323846;

// Small deterministic generator so the same song gives the same file.
uint32_t nextRandom(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// -1..1 for a random state step.
double randomUnit(uint32_t& state)
{
    return double(nextRandom(state) & 0xFFFF) / 32767.5 - 1.0;
}

double waveValue(XmWave wave, double phase, uint32_t& state)
{
    switch (wave) {
    case XmWave::Sine:
        return std::sin(2.0 * kPi * phase);
    case XmWave::Square:
        return phase < 0.5 ? 1.0 : -1.0;
    case XmWave::Saw:
        return 2.0 * phase - 1.0;
    case XmWave::Triangle:
        return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case XmWave::Noise:
        return randomUnit(state);
    }
    return 0.0;
}

// Scales -1..1 to the sample's range, a little under full scale to leave the mixer headroom.
int16_t scaled(double value, bool sixteenBit)
{
    // Clamping comes before scaling, so 8-bit results stay within -125..125 and pass checkSample.
    // An 8-bit 0.5 gives 62.5, rounded to 63.
    double limit = sixteenBit ? 32000.0 : 125.0;
    if (value > 1.0)
        value = 1.0;
    if (value < -1.0)
        value = -1.0;
    return int16_t(std::lround(value * limit));
}

double drumValue(XmDrum drum, int i, int length, uint32_t& state)
{
    double t = double(i) / 8363.0;  // seconds when played at C-4
    // Falls to 1 / length at the last value, so the sound fades out instead of stopping with a
    // click.
    double left = 1.0 - double(i) / length;
    switch (drum) {
    // The phase is the integral of the frequency 45 + 105 * exp(-30 * t), which starts at 150 Hz
    // and is near 50 Hz after 0.1 s.
    case XmDrum::Kick: {
        // A sine falling from about 150 Hz to 45 Hz: the pitch sweep makes the thump.
        double phase = 45.0 * t + (105.0 / 30.0) * (1.0 - std::exp(-30.0 * t));
        return std::sin(2.0 * kPi * phase) * std::exp(-6.0 * t) * left;
    }
    case XmDrum::Snare:
        return (0.7 * randomUnit(state) + 0.3 * std::sin(2.0 * kPi * 190.0 * t)) * std::exp(-14.0 * t) * left;
    case XmDrum::HiHat:
        return randomUnit(state) * std::exp(-40.0 * t) * left;
    }
    return 0.0;
}

int drumLength(XmDrum drum)
{
    switch (drum) {
    case XmDrum::Kick:
        return 4000;
    case XmDrum::Snare:
        return 3000;
    case XmDrum::HiHat:
        return 1200;
    }
    return 0;
}

} // namespace

uint8_t xmNote(const char* name)
{
    if (!name)
        return 0;
    if (std::strcmp(name, "===") == 0 || std::strcmp(name, "off") == 0)
        return kXmKeyOff;
    static const char kLetters[] = "C D EF G A B";
    // A letter's place in the string is its semitone: C 0, E 4, F 5, B 11. The test of name[0] is
    // needed because strchr also finds the terminating zero.
    const char* letter = name[0] ? std::strchr(kLetters, name[0]) : nullptr;
    if (!letter || *letter == ' ' || std::strlen(name) != 3)
        return 0;
    int semitone = int(letter - kLetters);
    if (name[1] == '#')
        semitone++;
    else if (name[1] == 'b')
        semitone--;
    else if (name[1] != '-')
        return 0;
    if (name[2] < '0' || name[2] > '7')
        return 0;
    int note = (name[2] - '0') * 12 + semitone + 1;
    // C-4 gives 4 * 12 + 0 + 1 = 49 and Cb4 gives 48, the same as B-3. Cb0 comes to 0 and B#7 to
    // 97, which would read as key off, so both return 0.
    return note >= 1 && note <= 96 ? uint8_t(note) : 0;
}

uint8_t xmVolume(int volume)
{
    if (volume < 0)
        volume = 0;
    if (volume > 64)
        volume = 64;
    // Volume 0 becomes 0x10, which keeps it distinct from 0, the empty column.
    return uint8_t(0x10 + volume);
}

XmSample xmWaveSample(XmWave wave, int cycleLength, bool sixteenBit)
{
    XmSample sample;
    sample.sixteenBit = sixteenBit;
    if (cycleLength < 1)
        return sample;
    uint32_t state = 0x2545F491u;
    for (int i = 0; i < cycleLength; i++)
        sample.values.push_back(scaled(waveValue(wave, double(i) / cycleLength, state), sixteenBit));
    sample.loop = XmLoop::Forward;
    sample.loopStart = 0;
    sample.loopLength = uint32_t(cycleLength);
    return sample;
}

XmSample xmDrumSample(XmDrum drum, bool sixteenBit)
{
    XmSample sample;
    sample.sixteenBit = sixteenBit;
    uint32_t state = 0x9E3779B9u;
    int length = drumLength(drum);
    for (int i = 0; i < length; i++)
        sample.values.push_back(scaled(drumValue(drum, i, length, state), sixteenBit));
    return sample;
}

XmInstrument xmInstrument(const std::string& name, const XmSample& sample)
{
    XmInstrument instrument;
    instrument.name = name;
    instrument.samples.push_back(sample);
    instrument.samples.back().name = name;
    return instrument;
}
