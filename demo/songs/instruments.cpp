// Sample synthesis. Tonal samples hold whole cycles (additive, so nothing above the sample's
// Nyquist limit) and set their relative note so that every instrument plays in tune at C-4;
// drums are computed at four times the C-4 rate for a crisp sound.
#include "instruments.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace demo {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDrumRate = 8363.0 * 4;   // values per second at C-4 with relative note 24
constexpr int kDrumRelativeNote = 24;

struct Noise {
    uint32_t state = 0x2545F491u;
};

double noise(Noise& n)
{
    n.state ^= n.state << 13;
    n.state ^= n.state >> 17;
    n.state ^= n.state << 5;
    return double(n.state) / 2147483648.0 - 1.0;
}

double harmonicAmplitude(Timbre timbre, int k)
{
    switch (timbre) {
    case Timbre::Saw: return 1.0 / k * std::exp(-k / 24.0);
    case Timbre::Square: return k % 2 ? 1.0 / k * std::exp(-k / 20.0) : 0.0;
    case Timbre::Pulse: return std::fabs(std::sin(kPi * k * 0.25)) / k * std::exp(-k / 20.0);
    case Timbre::Triangle: return k % 2 ? 1.0 / (k * k) : 0.0;
    case Timbre::Soft: return std::exp(-(k - 1) / 1.6) / k;
    case Timbre::Organ: return k == 1 ? 1.0 : k == 2 ? 0.6 : k == 3 ? 0.45 : k == 4 ? 0.3 : k == 6 ? 0.2 : k == 8 ? 0.15 : 0.0;
    case Timbre::Bell: return k == 1 ? 1.0 : k == 2 ? 0.25 : k == 3 ? 0.4 : k == 5 ? 0.2 : k == 7 ? 0.1 : 0.0;
    }
    return 0.0;
}

// `voices` detuned copies, voice v running cycles[v] whole cycles over the loop's length.
std::vector<double> additiveLoop(Timbre timbre, int length, const std::vector<int>& cycles,
                                 int maxHarmonic)
{
    std::vector<double> out(size_t(length), 0.0);
    for (size_t v = 0; v < cycles.size(); ++v)
        for (int k = 1; k <= maxHarmonic; ++k) {
            double a = harmonicAmplitude(timbre, k);
            if (a == 0.0 || double(k) * cycles[v] / length >= 0.45)
                continue;
            double phase0 = 0.7 * double(v) * k;   // voices start apart so they do not cancel
            for (int i = 0; i < length; ++i)
                out[size_t(i)] += a * std::sin(2 * kPi * k * cycles[v] * double(i) / length + phase0);
        }
    return out;
}

XmSample sampleFrom(const std::vector<double>& values, double peak, bool looped)
{
    double largest = 1e-9;
    for (double v : values)
        largest = std::max(largest, std::fabs(v));
    XmSample sample;
    sample.sixteenBit = true;
    for (double v : values)
        sample.values.push_back(int16_t(std::lround(v / largest * peak * 32000.0)));
    if (looped) {
        sample.loop = XmLoop::Forward;
        sample.loopStart = 0;
        sample.loopLength = uint32_t(values.size());
    }
    return sample;
}

// A cycle of `cycleLength` values sounds C at C-4 with the relative note 12 * log2(length / 32).
int8_t relativeNoteFor(int cycleLength)
{
    return int8_t(std::lround(12.0 * std::log2(cycleLength / 32.0)));
}

XmInstrument drumInstrument(const char* name, const std::vector<double>& values, double peak)
{
    XmSample sample = sampleFrom(values, peak, false);
    sample.relativeNote = kDrumRelativeNote;
    return xmInstrument(name, sample);
}

XmEnvelope envelope(std::vector<XmEnvelopePoint> points, int sustain)
{
    XmEnvelope e;
    e.points = std::move(points);
    e.sustainPoint = sustain;
    return e;
}

}  // namespace

XmInstrument kickDrum()
{
    const int length = int(0.4 * kDrumRate);
    std::vector<double> v(static_cast<size_t>(length));
    Noise n;
    for (int i = 0; i < length; ++i) {
        double t = i / kDrumRate;
        // The pitch falls from about 160 Hz to 48 Hz: the sweep is the thump.
        double phase = 48.0 * t + (112.0 / 28.0) * (1.0 - std::exp(-28.0 * t));
        double body = std::sin(2 * kPi * phase) * std::exp(-7.0 * t);
        double click = noise(n) * std::exp(-t / 0.002) * 0.4;
        v[size_t(i)] = std::tanh(1.6 * (body + click));
    }
    return drumInstrument("kick", v, 1.0);
}

XmInstrument snareDrum()
{
    const int length = int(0.3 * kDrumRate);
    std::vector<double> v(static_cast<size_t>(length));
    Noise n;
    double low = 0, previous = 0;
    for (int i = 0; i < length; ++i) {
        double t = i / kDrumRate;
        double white = noise(n);
        low += 0.35 * (white - low);            // keep the body of the noise, not its hiss
        double band = low - previous * 0.6;
        previous = low;
        double tone = std::sin(2 * kPi * 185.0 * t) * std::exp(-t / 0.05);
        v[size_t(i)] = 0.55 * tone + 0.8 * band * std::exp(-t / 0.09);
    }
    return drumInstrument("snare", v, 0.9);
}

XmInstrument hiHat(bool open)
{
    const double decay = open ? 0.16 : 0.028;
    const int length = int((open ? 0.45 : 0.09) * kDrumRate);
    std::vector<double> v(static_cast<size_t>(length));
    Noise n;
    double previous = 0;
    for (int i = 0; i < length; ++i) {
        double t = i / kDrumRate;
        double white = noise(n);
        double high = white - previous;   // a first difference leaves the high hiss
        previous = white;
        double metal = std::sin(2 * kPi * 6800 * t) * std::sin(2 * kPi * 8900 * t);
        v[size_t(i)] = (0.8 * high + 0.3 * metal) * std::exp(-t / decay);
    }
    return drumInstrument(open ? "open hat" : "hat", v, 0.7);
}

XmInstrument bassSynth(Timbre timbre)
{
    const int cycle = 128;
    std::vector<double> v = additiveLoop(timbre, cycle, {1}, 16);
    for (int i = 0; i < cycle; ++i)   // a sine an octave down would need another loop: add weight
        v[size_t(i)] += 0.6 * std::sin(2 * kPi * i / cycle);
    XmSample sample = sampleFrom(v, 0.95, true);
    sample.relativeNote = relativeNoteFor(cycle);
    XmInstrument instrument = xmInstrument("bass", sample);
    instrument.volumeEnvelope = envelope({{0, 64}, {4, 56}, {24, 44}}, 2);
    instrument.fadeout = 0x0C00;
    return instrument;
}

XmInstrument padSynth(Timbre timbre)
{
    // 99, 100 and 101 cycles over the loop: a chorus of about 17 cents either side.
    const int cycle = 64, cycles = 100;
    std::vector<double> v = additiveLoop(timbre, cycle * cycles, {cycles - 1, cycles, cycles + 1}, 12);
    XmSample sample = sampleFrom(v, 0.9, true);
    sample.relativeNote = relativeNoteFor(cycle);
    XmInstrument instrument = xmInstrument("pad", sample);
    instrument.volumeEnvelope = envelope({{0, 0}, {16, 52}, {48, 42}}, 2);
    instrument.fadeout = 0x0300;
    return instrument;
}

XmInstrument pluckSynth(Timbre timbre)
{
    const int cycle = 64;
    std::vector<double> v = additiveLoop(timbre, cycle, {1}, 24);
    XmSample sample = sampleFrom(v, 0.9, true);
    sample.relativeNote = relativeNoteFor(cycle);
    XmInstrument instrument = xmInstrument("pluck", sample);
    instrument.volumeEnvelope = envelope({{0, 64}, {3, 44}, {12, 20}, {36, 0}}, -1);
    return instrument;
}

XmInstrument leadSynth(Timbre timbre)
{
    const int cycle = 64, cycles = 150;
    std::vector<double> v = additiveLoop(timbre, cycle * cycles, {cycles, cycles + 1}, 16);
    XmSample sample = sampleFrom(v, 0.9, true);
    sample.relativeNote = relativeNoteFor(cycle);
    XmInstrument instrument = xmInstrument("lead", sample);
    instrument.volumeEnvelope = envelope({{0, 0}, {2, 64}, {14, 50}}, 2);
    instrument.fadeout = 0x0800;
    instrument.vibratoType = 0;
    instrument.vibratoSweep = 40;
    instrument.vibratoDepth = 6;
    instrument.vibratoRate = 10;
    return instrument;
}

}  // namespace demo
