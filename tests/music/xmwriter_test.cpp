// XM writer: what it writes is read back by libopenmpt (and openmpt123) as the song described.
#include "tests/music/musicfixtures.h"

#include <libopenmpt/libopenmpt.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// unique_ptr calls this only for a non-null pointer, so a failed decode needs no special handling.
struct ModuleDeleter {
    void operator()(openmpt_module* module) const { openmpt_module_destroy(module); }
};
using Module = std::unique_ptr<openmpt_module, ModuleDeleter>;

// Returns null when libopenmpt rejects the bytes; callers test for that. They pass a temporary
// vector, which works because libopenmpt does not need the data once the module has been created.
Module decode(const std::vector<uint8_t>& bytes)
{
    return Module(openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                                     nullptr, openmpt_error_func_ignore, nullptr, nullptr,
                                                     nullptr, nullptr));
}

// Left channel of the first seconds of song, rendered without dither and without looping.
std::vector<double> renderLeft(const XmSong& song, double seconds)
{
    // The result is empty if the song cannot be decoded. Otherwise it has exactly seconds * 44,100
    // values, whatever the length of the song.
    Module module = decode(xmEncode(song));
    std::vector<double> left;
    if (!module)
        return left;
    // Dither would add noise, and then the near-zero level expected of an ended sound could not be
    // checked.
    openmpt_module_ctl_set_integer(module.get(), "dither", 0);
    std::vector<int16_t> block(2 * 1024);
    while (left.size() < size_t(seconds * 44100)) {
        // Returns the frames really rendered, and 0 once the song is over, since no repeat was
        // asked for.
        size_t got = openmpt_module_read_interleaved_stereo(module.get(), 44100, 1024, block.data());
        if (got == 0)
            break;
        for (size_t i = 0; i < got; i++)
            left.push_back(block[2 * i]);
    }
    // Trims the overshoot of the last block or pads an ended song with silence. For 3.5 s, 151
    // blocks give 154,624 frames, which are cut to 154,350.
    left.resize(size_t(seconds * 44100), 0.0);
    return left;
}

double rmsOf(const std::vector<double>& signal, double fromSeconds, double toSeconds)
{
    size_t begin = size_t(fromSeconds * 44100), end = size_t(toSeconds * 44100);
    double sum = 0.0;
    for (size_t i = begin; i < end && i < signal.size(); i++)
        sum += signal[i] * signal[i];
    // Divides by the length of the window and not by the values found, so a part of the window
    // beyond the signal counts as silence. An empty or reversed window gives 0.
    return end > begin ? std::sqrt(sum / double(end - begin)) : 0.0;
}

// Frequency from rising zero crossings over [from, to) seconds.
double frequencyOf(const std::vector<double>& signal, double fromSeconds, double toSeconds)
{
    size_t begin = size_t(fromSeconds * 44100), end = size_t(toSeconds * 44100);
    long first = -1, last = -1;
    int crossings = 0;
    for (size_t i = begin + 1; i < end && i < signal.size(); i++) {
        // Only the step from negative to zero or above counts, so a wave that crosses zero twice
        // per cycle is counted once.
        if (signal[i - 1] < 0 && signal[i] >= 0) {
            if (first < 0)
                first = long(i);
            last = long(i);
            crossings++;
        }
    }
    // n crossings enclose n - 1 periods. At 261.3 Hz a period is about 168.7 frames, so 0.8 s
    // holds some 209 of them, and being a frame off at either end hardly matters. Fewer than two
    // crossings give 0.
    return crossings > 1 ? (crossings - 1) * 44100.0 / double(last - first) : 0.0;
}

// Share of the energy of [from, to) seconds that lies at frequency (a sine gives nearly 1).
double shareAt(const std::vector<double>& signal, double frequency, double fromSeconds, double toSeconds)
{
    size_t begin = size_t(fromSeconds * 44100), end = size_t(toSeconds * 44100);
    double re = 0, im = 0, total = 0, mean = 0;
    // The mean is removed first, or a constant offset would add to the total energy and lower the
    // share.
    for (size_t i = begin; i < end; i++)
        mean += signal[i];
    mean /= double(end - begin);
    for (size_t i = begin; i < end; i++) {
        double w = 2.0 * M_PI * frequency * double(i) / 44100.0;
        double v = signal[i] - mean;
        re += v * std::cos(w);
        im += v * std::sin(w);
        total += v * v;
    }
    double n = double(end - begin);
    // For a sine of amplitude A over n values, re * re + im * im is about (A * n / 2) squared and
    // total is A * A * n / 2, so the factor 2 / n brings the quotient to 1. A signal without
    // energy gives 0 instead of dividing by zero.
    return total > 0 ? 2.0 * (re * re + im * im) / n / total : 0.0;
}

TEST(XmWriter, HeaderReadsBackAsWritten)
{
    XmSong song = xmSong("header check", 6);
    song.speed = 4;
    song.bpm = 140;
    song.instruments.push_back(xmInstrument("lead", xmWaveSample(XmWave::Square, 32, false)));
    song.instruments.push_back(xmInstrument("kick", xmDrumSample(XmDrum::Kick, true)));
    song.instruments.push_back(XmInstrument{});  // an instrument without samples is valid
    song.instruments.back().name = "empty";
    // Three different lengths, so a pattern stored in the wrong place shows up in the row count or
    // in the duration.
    for (int rows : {64, 32, 16})
        song.patterns.push_back(xmPattern(song, rows));
    // Pattern 2 comes twice and the order is not ascending, so the order list cannot be mistaken
    // for the pattern list.
    song.orders = {0, 2, 1, 2};
    song.restartPosition = 1;
    ASSERT_EQ(xmCheck(song), nullptr);
    Module module = decode(xmEncode(song));
    ASSERT_TRUE(module);
    openmpt_module* m = module.get();
    EXPECT_EQ(openmpt_module_get_num_channels(m), 6);
    EXPECT_EQ(openmpt_module_get_num_patterns(m), 3);
    EXPECT_EQ(openmpt_module_get_num_orders(m), 4);
    EXPECT_EQ(openmpt_module_get_num_instruments(m), 3);
    const int orders[] = {0, 2, 1, 2};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(openmpt_module_get_order_pattern(m, i), orders[i]) << "order " << i;
    EXPECT_EQ(openmpt_module_get_pattern_num_rows(m, 1), 32);
    // Read before any rendering, so these are the song's starting values and not ones changed by
    // an effect.
    EXPECT_EQ(openmpt_module_get_current_speed(m), 4);
    EXPECT_EQ(openmpt_module_get_current_tempo(m), 140);
    const char* title = openmpt_module_get_metadata(m, "title");
    EXPECT_STREQ(title, "header check");
    // The string belongs to libopenmpt and has to be given back through its own function, not
    // through free or delete.
    openmpt_free_string(title);
    // libopenmpt counts instruments from 0 here, while pattern cells count from 1, so index 1 is
    // the second instrument, "kick".
    const char* name = openmpt_module_get_instrument_name(m, 1);
    EXPECT_STREQ(name, "kick");
    openmpt_free_string(name);
    // Rows of 4 ticks at 140 BPM (56 ticks a second): 64 + 16 + 32 + 16 rows.
    EXPECT_NEAR(openmpt_module_get_duration_seconds(m), 128 * 4 / 56.0, 0.01);
}

TEST(XmWriter, CellsReadBackAsWritten)
{
    struct Case {
        int row, channel;
        XmCell cell;
        const char* formatted;  // libopenmpt shows XM's C-4 as C-5
    };
    // The cells cover note, instrument, volume and effect alone and together. Volumes print in
    // hexadecimal, so 48 appears as v30. A set volume of 0 appears as v00 and must stay distinct
    // from no volume, shown as two dots. Row 63, channel 3 is the last cell of the pattern.
    const Case cases[] = {
        {0, 0, {xmNote("C-4"), 1, xmVolume(48), 0xC, 0x20}, "C-5 01v30 C20"},
        {1, 1, {kXmKeyOff, 0, 0, 0, 0}, "=== .. .. ..."},
        {2, 2, {0, 0, 0, 0xF, 0x7D}, "... .. .. F7D"},
        {3, 3, {0, 0, 0, 0xA, 0x0F}, "... .. .. A0F"},
        {4, 0, {xmNote("B-7"), 2, 0, 0, 0}, "B-8 02 .. ..."},
        {5, 1, {xmNote("C#2"), 0, xmVolume(0), 0, 0}, "C#3 ..v00 ..."},
        {63, 3, {0, 2, 0, 0x3, 0x08}, "... 02 .. 308"},
    };
    XmSong song = xmSong("cells", 4);
    song.instruments.push_back(xmInstrument("a", xmWaveSample(XmWave::Sine, 32, false)));
    song.instruments.push_back(xmInstrument("b", xmWaveSample(XmWave::Saw, 64, true)));
    XmPattern pattern = xmPattern(song, 64);
    for (const Case& c : cases)
        ASSERT_TRUE(xmPut(pattern, c.row, c.channel, c.cell));
    song.patterns.push_back(pattern);
    song.orders = {0};
    Module module = decode(xmEncode(song));
    ASSERT_TRUE(module);
    for (const Case& c : cases) {
        const char* text = openmpt_module_format_pattern_row_channel(module.get(), 0, c.row, c.channel, 0, 1);
        EXPECT_STREQ(text, c.formatted) << "row " << c.row << " channel " << c.channel;
        openmpt_free_string(text);
    }
    // A cell left alone stays empty.
    const char* empty = openmpt_module_format_pattern_row_channel(module.get(), 0, 10, 2, 0, 1);
    EXPECT_STREQ(empty, "... .. .. ...");
    openmpt_free_string(empty);
}

TEST(XmWriter, SynthesizedWavesSoundAtTheirPitch)
{
    // A 32-value cycle sounds 8363/32 Hz at C-4; the shape survives delta coding only if the
    // deltas are right (a wrong coding wraps into noise).
    struct Case {
        // Printed when a check fails, to tell the cases apart.
        const char* name;
        XmWave wave;
        bool sixteenBit;
        const char* note;
        int relativeNote;
        double frequency;
        double minShare;  // energy share at the fundamental
    };
    // C-5 and a relative note of +12 both double the C-4 pitch to 8363 / 16 Hz. A-3 lies three
    // semitones below C-4, about 219.8 Hz. The minimum shares follow the shapes: an ideal triangle
    // has about 0.99 of its energy at the fundamental, but an ideal square only 8 / pi squared,
    // about 0.81.
    const Case cases[] = {
        {"8-bit sine C-4", XmWave::Sine, false, "C-4", 0, 8363 / 32.0, 0.95},
        {"16-bit sine C-4", XmWave::Sine, true, "C-4", 0, 8363 / 32.0, 0.95},
        {"16-bit sine C-5", XmWave::Sine, true, "C-5", 0, 8363 / 16.0, 0.95},
        {"relative note +12", XmWave::Sine, true, "C-4", 12, 8363 / 16.0, 0.95},
        {"8-bit triangle A-3", XmWave::Triangle, false, "A-3", 0, 8363 / 32.0 * std::pow(2.0, -3 / 12.0), 0.9},
        {"16-bit square C-4", XmWave::Square, true, "C-4", 0, 8363 / 32.0, 0.7},
    };
    for (const Case& c : cases) {
        XmSong song = toneSong(c.wave, c.note, 64);
        song.instruments[0].samples[0].relativeNote = int8_t(c.relativeNote);
        song.instruments[0].samples[0].sixteenBit = c.sixteenBit;
        // The 8-bit cases need values from -128 to 127. Dividing by 256 maps 32767 to 127 and
        // -32768 to -128; left as they were, such values would be refused by xmCheck.
        for (int16_t& v : song.instruments[0].samples[0].values)
            if (!c.sixteenBit)
                v = int16_t(v / 256);
        std::vector<double> left = renderLeft(song, 1.0);
        // The first 0.2 s are left out so that the start of the note does not disturb the
        // measurement.
        double frequency = frequencyOf(left, 0.2, 1.0);
        // One percent is far less than a semitone, which is about 6 percent, so a note off by one
        // step fails.
        EXPECT_NEAR(frequency, c.frequency, c.frequency * 0.01) << c.name;
        EXPECT_GT(shareAt(left, c.frequency, 0.2, 1.0), c.minShare) << c.name;
    }
}

TEST(XmWriter, LoopsAndEnvelopesShapeTheSound)
{
    struct Case {
        const char* name;
        XmLoop loop;
        int cycles;  // sample length in 32-value cycles
        bool envelope;
        bool soundsLate;  // still sounding 1.5 s after the note
    };
    // Without a loop, 100 cycles of 32 values last 3200 / 8363 = 0.38 s, so the sound covers the
    // early window and is gone long before the late one.
    const Case cases[] = {
        {"forward loop", XmLoop::Forward, 1, false, true},
        {"ping-pong loop", XmLoop::PingPong, 4, false, true},
        {"no loop: ends after 0.38 s", XmLoop::None, 100, false, false},
        {"looped, with a decaying envelope", XmLoop::Forward, 1, true, false},
    };
    for (const Case& c : cases) {
        XmSong song = toneSong(XmWave::Sine, "C-4", 64);
        XmSample& sample = song.instruments[0].samples[0];
        // Copied before the clear, since the sample is rebuilt from repeats of this one cycle.
        // Whole cycles keep a forward loop free of a jump at its seam.
        std::vector<int16_t> cycle = sample.values;
        sample.values.clear();
        for (int i = 0; i < c.cycles; i++)
            sample.values.insert(sample.values.end(), cycle.begin(), cycle.end());
        sample.loop = c.loop;
        sample.loopStart = 0;
        // The loop spans the whole sample: 32 values for one cycle, 128 for the four of the
        // ping-pong case. An unlooped sample gets length 0.
        sample.loopLength = c.loop == XmLoop::None ? 0 : uint32_t(sample.values.size());
        // The envelope falls from full volume, 64, to 0 at tick 40. The sample itself goes on
        // looping, so only the envelope can bring the silence expected later.
        if (c.envelope)
            song.instruments[0].volumeEnvelope.points = {{0, 64}, {20, 32}, {40, 0}};
        // A mistake in the fixture would otherwise look like a silent song and could pass as "does
        // not sound late".
        ASSERT_EQ(xmCheck(song), nullptr) << c.name;
        std::vector<double> left = renderLeft(song, 2.0);
        double early = rmsOf(left, 0.05, 0.25), late = rmsOf(left, 1.5, 2.0);
        EXPECT_GT(early, 1000.0) << c.name;
        if (c.soundsLate)
            EXPECT_GT(late, early * 0.5) << c.name;
        else
            EXPECT_LT(late, 1.0) << c.name;
    }
}

TEST(XmWriter, DrumsAndAFullSongRender)
{
    XmSong song = xmSong("band", 8);
    song.instruments.push_back(xmInstrument("kick", xmDrumSample(XmDrum::Kick, true)));
    song.instruments.push_back(xmInstrument("snare", xmDrumSample(XmDrum::Snare, false)));
    song.instruments.push_back(xmInstrument("hihat", xmDrumSample(XmDrum::HiHat, true)));
    song.instruments.push_back(xmInstrument("bass", xmWaveSample(XmWave::Saw, 32, true)));
    XmPattern pattern = xmPattern(song, 16);
    // Hi-hat on each row, kick on rows 0, 4, 8 and 12, snare on 4 and 12. The bass plays on even
    // rows: C-2 together with the kick, G-2 on rows 2, 6, 10 and 14.
    for (int row = 0; row < 16; row++) {
        xmPut(pattern, row, 2, XmCell{xmNote("C-4"), 3, xmVolume(32), 0, 0});
        if (row % 4 == 0)
            xmPut(pattern, row, 0, XmCell{xmNote("C-4"), 1, 0, 0, 0});
        if (row % 8 == 4)
            xmPut(pattern, row, 1, XmCell{xmNote("C-4"), 2, 0, 0, 0});
        if (row % 2 == 0)
            xmPut(pattern, row, 3, XmCell{xmNote(row % 4 ? "G-2" : "C-2"), 4, 0, 0, 0});
    }
    song.patterns.push_back(pattern);
    // The pattern plays twice, so the later windows also check that the second pass sounds like a
    // full song.
    song.orders = {0, 0};
    std::vector<double> left = renderLeft(song, 3.5);
    // Half a second covers just over four rows of 0.12 s, so a kick and bass notes fall into each
    // window and a gap cannot hide in an average over the whole song.
    for (double at = 0.0; at < 3.5; at += 0.5)
        EXPECT_GT(rmsOf(left, at, at + 0.5), 500.0) << "at " << at << " s";
    Module module = decode(xmEncode(song));
    ASSERT_TRUE(module);
    // Two passes of 16 rows take 3.84 s, longer than the 3.5 s rendered above, so no padding with
    // silence entered those measurements.
    EXPECT_NEAR(openmpt_module_get_duration_seconds(module.get()), 32 * 0.12, 0.01);
}

TEST(XmWriter, RefusesSongsItWouldHaveToCutOrGuess)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*spoil)(XmSong&);
    };
    // Many values sit just beyond a limit, so they pin down where it lies: 257 rows, BPM 31,
    // volume 65. 34 channels is even, so it can be refused only for being too many. Sample index 1
    // counts from 0 and so names a second sample that does not exist.
    const Case cases[] = {
        {"odd channel count", [](XmSong& s) { s.channels = 5; }},
        {"too many channels", [](XmSong& s) { s.channels = 34; }},
        {"no orders", [](XmSong& s) { s.orders.clear(); }},
        {"order names a missing pattern", [](XmSong& s) { s.orders.push_back(7); }},
        {"restart past the orders", [](XmSong& s) { s.restartPosition = 1; }},
        {"no patterns", [](XmSong& s) { s.patterns.clear(); }},
        {"pattern of 0 rows", [](XmSong& s) { s.patterns[0].rows = 0; }},
        {"pattern of 257 rows", [](XmSong& s) { s.patterns[0] = xmPattern(s, 257); }},
        {"pattern for other channels", [](XmSong& s) { s.patterns[0].channels = 4; }},
        {"note 98", [](XmSong& s) { s.patterns[0].cells[0].note = 98; }},
        {"speed 0", [](XmSong& s) { s.speed = 0; }},
        {"BPM 31", [](XmSong& s) { s.bpm = 31; }},
        {"8-bit value 200", [](XmSong& s) { s.instruments[0].samples[0].values[3] = 200; }},
        {"loop past the end", [](XmSong& s) { s.instruments[0].samples[0].loopLength = 33; }},
        {"sample volume 65", [](XmSong& s) { s.instruments[0].samples[0].volume = 65; }},
        {"note mapped to sample 2 of 1", [](XmSong& s) { s.instruments[0].noteSample[10] = 1; }},
        {"13 envelope points", [](XmSong& s) {
             // The ticks rise from 0 to 48 and the value 32 is allowed, so the number of points is
             // the only thing wrong.
             for (int i = 0; i < 13; i++)
                 s.instruments[0].volumeEnvelope.points.push_back({uint16_t(i * 4), 32});
         }},
        {"envelope ticks going back", [](XmSong& s) { s.instruments[0].volumeEnvelope.points = {{0, 64}, {10, 32}, {5, 0}}; }},
        {"envelope value 65", [](XmSong& s) { s.instruments[0].volumeEnvelope.points = {{0, 65}}; }},
        {"sustain past the points", [](XmSong& s) {
             // Two points have the indexes 0 and 1, so sustain point 2 is the first one past the
             // end.
             s.instruments[0].volumeEnvelope.points = {{0, 64}, {10, 0}};
             s.instruments[0].volumeEnvelope.sustainPoint = 2;
         }},
        {"envelope loop ends before it starts", [](XmSong& s) {
             // Both loop points exist; only their order is wrong.
             s.instruments[0].volumeEnvelope.points = {{0, 64}, {10, 0}};
             s.instruments[0].volumeEnvelope.loopStart = 1;
             s.instruments[0].volumeEnvelope.loopEnd = 0;
         }},
    };
    XmSong valid = toneSong(XmWave::Sine, "C-4", 8);
    // The sample is 8-bit with 32 values, which two cases depend on: 200 is out of range only at 8
    // bits, and a loop of 33 is one value too long.
    valid.instruments[0].samples[0] = xmWaveSample(XmWave::Sine, 32, false);
    // If the starting song were refused already, the cases below would pass without testing their
    // own rule.
    ASSERT_EQ(xmCheck(valid), nullptr);
    ASSERT_FALSE(xmEncode(valid).empty());
    std::string path = scratchDir() + "refused.xm";
    for (const Case& c : cases) {
        // A fresh copy for each case, so the damage from one does not carry over to the next.
        XmSong song = valid;
        c.spoil(song);
        EXPECT_NE(xmCheck(song), nullptr) << c.name;
        EXPECT_TRUE(xmEncode(song).empty()) << c.name;
        // Removes any file left from before, so a file found after the call can only have been
        // written by it.
        std::remove(path.c_str());
        EXPECT_FALSE(xmWriteFile(song, path.c_str())) << c.name;
        EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr) << c.name << ": wrote a file";
    }
    // Here the song is valid and the folder is missing, so false must also report a file that
    // cannot be opened.
    EXPECT_FALSE(xmWriteFile(valid, (scratchDir() + "no/such/folder.xm").c_str()));
}

TEST(XmWriter, PutRefusesCellsOutsideThePattern)
{
    XmSong song = xmSong("put", 4);
    XmPattern pattern = xmPattern(song, 16);
    const XmCell cell{xmNote("C-4"), 1, 0, 0, 0};
    // Covers -1 and the first index past the end in both directions: row 16 of 16 and channel 4 of
    // 4.
    const int outside[][2] = {{-1, 0}, {16, 0}, {0, -1}, {0, 4}, {100, 100}};
    for (const auto& at : outside)
        EXPECT_FALSE(xmPut(pattern, at[0], at[1], cell)) << at[0] << "," << at[1];
    // A refused put must not have written to some other cell, as a wrapped index would.
    for (const XmCell& c : pattern.cells)
        EXPECT_EQ(c.note, 0);
    EXPECT_TRUE(xmPut(pattern, 15, 3, cell));
    // Cells are stored row by row, so row 15, channel 3 of 4 is index 63, the last one. C-4 is
    // note 49.
    EXPECT_EQ(pattern.cells[15 * 4 + 3].note, 49);
}

TEST(XmWriter, NoteNames)
{
    struct Case {
        const char* name;
        int note;
    };
    // A note is octave * 12 + semitone + 1, so A-4 is 48 + 9 + 1 = 58 and the range ends at B-7 =
    // 96. Cb0 would come to 0 and B#7 to 97, both outside it, and are refused with 0 like
    // malformed names.
    const Case cases[] = {
        {"C-0", 1}, {"C-4", 49}, {"C#4", 50}, {"Db4", 50}, {"A-4", 58}, {"B-7", 96},
        {"===", kXmKeyOff}, {"off", kXmKeyOff},
        {"Cb0", 0}, {"B#7", 0}, {"H-4", 0}, {"C-8", 0}, {"C4", 0}, {"C-44", 0}, {"", 0}, {nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xmNote(c.name), c.note) << (c.name ? c.name : "null");
    // Volumes are clamped to 0..64 and then offset by 0x10: -5 gives 0x10, 40 gives 0x10 + 0x28 =
    // 0x38, and 99 is cut to 64, giving 0x50.
    EXPECT_EQ(xmVolume(-5), 0x10);
    EXPECT_EQ(xmVolume(40), 0x38);
    EXPECT_EQ(xmVolume(99), 0x50);
}

// openmpt123 as a black box: it must identify the file as FastTracker 2 XM with our figures.
TEST(XmWriter, Openmpt123ReadsTheFile)
{
    if (std::system("command -v openmpt123 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "openmpt123 is not installed";
    XmSong song = toneSong(XmWave::Saw, "E-3", 32);
    song.channels = 10;
    // Made again after the channel count changed, because xmCheck refuses a pattern whose channels
    // differ from the song's.
    song.patterns[0] = xmPattern(song, 32);
    song.patterns.push_back(xmPattern(song, 32));
    song.orders = {0, 1, 0};
    std::string path = writeSong(song, "info.xm");
    ASSERT_FALSE(path.empty());
    std::string command = "openmpt123 --info '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char line[512];
    // fgets returns at most 511 characters at a time. Joining the pieces before searching keeps a
    // longer line whole.
    while (std::fgets(line, sizeof line, pipe))
        output += line;
    // pclose waits for the program and returns its exit status, so a file that openmpt123 rejects
    // fails here with its messages shown.
    EXPECT_EQ(pclose(pipe), 0) << output;
    for (const char* expected : {"Type.......: xm (FastTracker 2 v1.04)", "Channels...: 10", "Orders.....: 3",
                                 "Patterns...: 2", "Instruments: 1", "Samples....: 1", "Title......: tone"})
        EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
}

} // namespace
