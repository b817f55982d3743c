// XM writer: checks a song, encodes it as a FastTracker 2 XM file (version 1.04) and writes it.
#include "tools/xmwriter/xmwriter.h"

#include "platform/platform.h"

#include <cstring>

namespace {

// Checks a song and encodes it into one byte vector, which the platform's writer then stores as a
// file. xmCheck goes through header, patterns and instruments and stops at the first problem;
// xmEncode runs the encoders only after it passes, and they rely on its limits when they narrow
// values to 8 or 16 bits. They append in turn, so the order of the calls is the layout of the
// file. An empty vector means the song was refused.
const int kMaxEnvelopePoints = 12;
const int kMaxSamplesPerInstrument = 16;
const int kHeaderSize = 276;             // counted from the header-size field itself
const int kInstrumentHeaderSize = 263;   // with samples; 29 without
const int kEmptyInstrumentHeaderSize = 29;
const int kSampleHeaderSize = 40;

void put8(std::vector<uint8_t>& out, int value) { out.push_back(uint8_t(value)); }

// Low byte first, as XM stores its numbers: 0x0104 becomes 04 01.
void put16(std::vector<uint8_t>& out, int value)
{
    put8(out, value & 0xFF);
    put8(out, (value >> 8) & 0xFF);
}

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    put16(out, int(value & 0xFFFF));
    put16(out, int(value >> 16));
}

// Writes text cut or zero-padded to exactly size bytes.
void putText(std::vector<uint8_t>& out, const std::string& text, size_t size)
{
    for (size_t i = 0; i < size; i++)
        put8(out, i < text.size() ? uint8_t(text[i]) : 0);
}

const char* checkEnvelope(const XmEnvelope& envelope)
{
    int count = int(envelope.points.size());
    if (count > kMaxEnvelopePoints)
        return "envelope has more than 12 points";
    for (int i = 0; i < count; i++) {
        if (envelope.points[i].value > 64)
            return "envelope value above 64";
        if (i > 0 && envelope.points[i].tick <= envelope.points[i - 1].tick)
            return "envelope ticks must increase";
    }
    if (envelope.sustainPoint >= count)
        return "envelope sustain point outside its points";
    // Setting either end asks for a loop, so a start without an end, or the reverse, is refused;
    // start and end may be the same point.
    bool loop = envelope.loopStart >= 0 || envelope.loopEnd >= 0;
    if (loop && (envelope.loopStart < 0 || envelope.loopEnd < envelope.loopStart || envelope.loopEnd >= count))
        return "envelope loop outside its points";
    return nullptr;
}

const char* checkSample(const XmSample& sample)
{
    if (sample.volume > 64)
        return "sample volume above 64";
    for (int16_t value : sample.values)
        if (!sample.sixteenBit && (value < -128 || value > 127))
            return "8-bit sample value outside -128..127";
    size_t bytesPerValue = sample.sixteenBit ? 2 : 1;
    // Dividing the limit avoids overflow in a product. The byte length stays below 2^31, so a
    // 16-bit sample may have up to 1,073,741,823 values and the multiplications in
    // encodeSampleHeader fit in 32 bits.
    if (sample.values.size() > 0x7FFFFFFFu / bytesPerValue)
        return "sample too long";
    if (sample.loop != XmLoop::None) {
        // Added in 64 bits, since a 32-bit sum could wrap: 0xFFFFFFF0 + 0x20 would become 0x10 and
        // seem to lie inside.
        uint64_t end = uint64_t(sample.loopStart) + sample.loopLength;
        if (sample.loopLength == 0 || end > sample.values.size())
            return "sample loop outside the sample";
    }
    return nullptr;
}

const char* checkInstrument(const XmInstrument& instrument)
{
    if (instrument.samples.size() > size_t(kMaxSamplesPerInstrument))
        return "instrument has more than 16 samples";
    // An instrument without samples skips this test because encodeInstrument returns before its
    // note map is written.
    for (uint8_t index : instrument.noteSample)
        if (!instrument.samples.empty() && index >= instrument.samples.size())
            return "note mapped to a missing sample";
    if (const char* problem = checkEnvelope(instrument.volumeEnvelope))
        return problem;
    if (const char* problem = checkEnvelope(instrument.panningEnvelope))
        return problem;
    for (const XmSample& sample : instrument.samples)
        if (const char* problem = checkSample(sample))
            return problem;
    return nullptr;
}

const char* checkPattern(const XmPattern& pattern, int channels)
{
    if (pattern.rows < 1 || pattern.rows > 256)
        return "pattern rows outside 1..256";
    if (pattern.channels != channels)
        return "pattern channel count differs from the song's";
    // encodePattern writes the cells in one run without row marks, so a wrong count would put
    // cells in the wrong place for a reader.
    if (pattern.cells.size() != size_t(pattern.rows) * size_t(channels))
        return "pattern cell count is not rows x channels";
    for (const XmCell& cell : pattern.cells) {
        if (cell.note > kXmKeyOff)
            return "note above 97";
        if (cell.instrument > 128)
            return "instrument number above 128";
    }
    return nullptr;
}

const char* checkHeader(const XmSong& song)
{
    if (song.channels < 2 || song.channels > 32 || song.channels % 2 != 0)
        return "channel count must be even, 2..32";
    if (song.orders.empty() || song.orders.size() > 256)
        return "order list must have 1..256 entries";
    if (song.restartPosition < 0 || size_t(song.restartPosition) >= song.orders.size())
        return "restart position outside the order list";
    if (song.patterns.empty() || song.patterns.size() > 256)
        return "pattern count must be 1..256";
    for (uint8_t order : song.orders)
        if (order >= song.patterns.size())
            return "order names a missing pattern";
    if (song.instruments.size() > 128)
        return "more than 128 instruments";
    if (song.speed < 1 || song.speed > 31)
        return "speed outside 1..31";
    if (song.bpm < 32 || song.bpm > 255)
        return "BPM outside 32..255";
    return nullptr;
}

void encodeHeader(const XmSong& song, std::vector<uint8_t>& out)
{
    putText(out, "Extended Module: ", 17);
    putText(out, song.name, 20);
    put8(out, 0x1A);
    putText(out, "Zelvanore xmwriter", 20);
    put16(out, 0x0104);
    // Counts 4 bytes for this field, eight 16-bit fields and 256 order bytes: 4 + 16 + 256 = 276.
    put32(out, kHeaderSize);
    put16(out, int(song.orders.size()));
    put16(out, song.restartPosition);
    put16(out, song.channels);
    put16(out, int(song.patterns.size()));
    put16(out, int(song.instruments.size()));
    put16(out, 1);  // linear frequency table
    put16(out, song.speed);
    put16(out, song.bpm);
    for (int i = 0; i < 256; i++)
        put8(out, i < int(song.orders.size()) ? song.orders[i] : 0);
}

// Packed cell: a mask byte (bit 7 set) naming the fields that follow; empty fields are left out.
void encodeCell(const XmCell& cell, std::vector<uint8_t>& out)
{
    const uint8_t fields[5] = {cell.note, cell.instrument, cell.volume, cell.effect, cell.parameter};
    uint8_t mask = 0;
    for (int i = 0; i < 5; i++)
        if (fields[i])
            mask |= uint8_t(1 << i);
    // A full cell goes out as five plain bytes, one fewer than packed. A reader tells the forms
    // apart by bit 7 of the first byte, which stays clear because checkPattern keeps notes at 97
    // or below.
    if (mask == 0x1F) {
        out.insert(out.end(), fields, fields + 5);
        return;
    }
    // Note 49 with instrument 1 gives mask 0x03 and the bytes 0x83, 49, 1. An empty cell is the
    // single byte 0x80, so it still takes its place in the pattern.
    put8(out, 0x80 | mask);
    for (int i = 0; i < 5; i++)
        if (fields[i])
            put8(out, fields[i]);
}

void encodePattern(const XmPattern& pattern, std::vector<uint8_t>& out)
{
    std::vector<uint8_t> data;
    for (const XmCell& cell : pattern.cells)
        encodeCell(cell, data);
    // Pattern header length: 4 + 1 + 2 + 2 = 9 bytes.
    put32(out, 9);
    put8(out, 0);
    put16(out, pattern.rows);
    put16(out, int(data.size()));  // at most 256 rows x 32 channels x 5 bytes: fits
    out.insert(out.end(), data.begin(), data.end());
}

void encodeEnvelopeFlags(const XmEnvelope& envelope, std::vector<uint8_t>& out)
{
    int type = 0;
    if (!envelope.points.empty())
        type |= 1;
    if (envelope.sustainPoint >= 0)
        type |= 2;
    // loopStart alone decides, as checkEnvelope accepts a loop only with both ends set. Points
    // with a sustain and no loop give 1 | 2 = 3.
    if (envelope.loopStart >= 0)
        type |= 4;
    put8(out, type);
}

// Writes 12 pairs, 48 bytes, whatever the number of points, with zeros after those in use;
// encodeInstrument stores the real count separately.
void encodeEnvelopePoints(const XmEnvelope& envelope, std::vector<uint8_t>& out)
{
    for (int i = 0; i < kMaxEnvelopePoints; i++) {
        bool used = i < int(envelope.points.size());
        put16(out, used ? envelope.points[i].tick : 0);
        put16(out, used ? envelope.points[i].value : 0);
    }
}

void encodeSampleHeader(const XmSample& sample, std::vector<uint8_t>& out)
{
    uint32_t bytesPerValue = sample.sixteenBit ? 2 : 1;
    bool looped = sample.loop != XmLoop::None;
    // Length and loop points are in bytes here: a loop over 32 16-bit values gives length 64 and
    // loop length 64. Loop points of an unlooped sample are written as 0, which is why checkSample
    // need not test them.
    put32(out, uint32_t(sample.values.size()) * bytesPerValue);
    put32(out, looped ? sample.loopStart * bytesPerValue : 0);
    put32(out, looped ? sample.loopLength * bytesPerValue : 0);
    put8(out, sample.volume);
    put8(out, uint8_t(sample.finetune));
    put8(out, int(sample.loop) | (sample.sixteenBit ? 0x10 : 0));
    put8(out, sample.panning);
    put8(out, uint8_t(sample.relativeNote));
    put8(out, 0);
    putText(out, sample.name, 22);
}

// Each stored value is the difference from the previous one, wrapping in 8 or 16 bits.
void encodeSampleData(const XmSample& sample, std::vector<uint8_t>& out)
{
    // Starts at 0 for each sample, so the first difference is the value itself. For 8-bit 100 then
    // -100, the difference -200 is stored as 56, and 100 + 56 = 156 wraps back to -100.
    int previous = 0;
    for (int16_t value : sample.values) {
        int delta = value - previous;
        previous = value;
        if (sample.sixteenBit)
            put16(out, delta & 0xFFFF);
        else
            put8(out, delta & 0xFF);
    }
}

void encodeInstrument(const XmInstrument& instrument, std::vector<uint8_t>& out)
{
    bool hasSamples = !instrument.samples.empty();
    // Without samples the header is 4 + 22 + 1 + 2 = 29 bytes. With samples, the fields up to the
    // sample headers add 4 + 96 + 96 + 2 + 6 + 2 + 4 + 2 + 22 = 234, giving 263; a change to those
    // fields must change the constant too.
    put32(out, hasSamples ? kInstrumentHeaderSize : kEmptyInstrumentHeaderSize);
    putText(out, instrument.name, 22);
    put8(out, 0);
    put16(out, int(instrument.samples.size()));
    if (!hasSamples)
        return;
    put32(out, kSampleHeaderSize);
    out.insert(out.end(), instrument.noteSample, instrument.noteSample + 96);
    encodeEnvelopePoints(instrument.volumeEnvelope, out);
    encodeEnvelopePoints(instrument.panningEnvelope, out);
    const XmEnvelope* envelopes[2] = {&instrument.volumeEnvelope, &instrument.panningEnvelope};
    for (const XmEnvelope* envelope : envelopes)
        put8(out, int(envelope->points.size()));
    for (const XmEnvelope* envelope : envelopes) {
        // An unused point, -1 in memory, becomes 0 in the file; the flag byte written below tells
        // it apart from a real point 0.
        put8(out, envelope->sustainPoint < 0 ? 0 : envelope->sustainPoint);
        put8(out, envelope->loopStart < 0 ? 0 : envelope->loopStart);
        put8(out, envelope->loopEnd < 0 ? 0 : envelope->loopEnd);
    }
    for (const XmEnvelope* envelope : envelopes)
        encodeEnvelopeFlags(*envelope, out);
    put8(out, instrument.vibratoType);
    put8(out, instrument.vibratoSweep);
    put8(out, instrument.vibratoDepth);
    put8(out, instrument.vibratoRate);
    put16(out, instrument.fadeout);
    putText(out, "", 22);
    // XM keeps the headers of all samples together before the data of the first, so these two
    // loops must stay apart.
    for (const XmSample& sample : instrument.samples)
        encodeSampleHeader(sample, out);
    for (const XmSample& sample : instrument.samples)
        encodeSampleData(sample, out);
}

} // namespace

XmSong xmSong(const std::string& name, int channels)
{
    XmSong song;
    song.name = name;
    song.channels = channels;
    return song;
}

XmPattern xmPattern(const XmSong& song, int rows)
{
    XmPattern pattern;
    pattern.rows = rows;
    // This is a copy of the count at this moment: if song.channels changes later, checkPattern
    // refuses the pattern.
    pattern.channels = song.channels;
    if (rows > 0 && song.channels > 0)
        pattern.cells.resize(size_t(rows) * size_t(song.channels));
    return pattern;
}

bool xmPut(XmPattern& pattern, int row, int channel, const XmCell& cell)
{
    if (row < 0 || row >= pattern.rows || channel < 0 || channel >= pattern.channels)
        return false;
    size_t index = size_t(row) * size_t(pattern.channels) + size_t(channel);
    // Row 2, channel 3 of 8 gives index 2 * 8 + 3 = 19. The vector is tested as well because cells
    // is a public field and can be shorter than rows and channels say.
    if (index >= pattern.cells.size())
        return false;
    pattern.cells[index] = cell;
    return true;
}

const char* xmCheck(const XmSong& song)
{
    if (const char* problem = checkHeader(song))
        return problem;
    for (const XmPattern& pattern : song.patterns)
        if (const char* problem = checkPattern(pattern, song.channels))
            return problem;
    for (const XmInstrument& instrument : song.instruments)
        if (const char* problem = checkInstrument(instrument))
            return problem;
    return nullptr;
}

std::vector<uint8_t> xmEncode(const XmSong& song)
{
    std::vector<uint8_t> out;
    if (xmCheck(song))
        return out;
    encodeHeader(song, out);
    for (const XmPattern& pattern : song.patterns)
        encodePattern(pattern, out);
    for (const XmInstrument& instrument : song.instruments)
        encodeInstrument(instrument, out);
    return out;
}

bool xmWriteFile(const XmSong& song, const char* path)
{
    std::vector<uint8_t> bytes = xmEncode(song);
    // An encoded song is never empty, as its header alone takes 60 + 276 = 336 bytes, so empty
    // means that xmCheck found a problem.
    if (bytes.empty() || !path)
        return false;
    return writeWholeFile(path, bytes.data(), bytes.size()) == WholeWrite::Written;
}
