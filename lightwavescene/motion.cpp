// Motion and envelope blocks of a scene file in their three layouts: 5.x frame keys (a line of
// channel values and the spline line "frame linear tension continuity bias" per key, then
// "EndBehavior"), 5.6 per-channel keys (per channel a key count and lines "value time code
// tension continuity bias", then "Pre/PostBehavior"), and 6.x envelopes ("NumChannels",
// "Channel n { Envelope ... }"). Every number is checked as it is read, and the 5.x and 5.6
// blocks line by line: a block that fits neither fails rather than give made-up keys. Unknown
// span and behaviour codes are noted and read as linear and constant.
#include "lightwavescene/reader.h"

#include <algorithm>
#include <cmath>

namespace lws {

namespace {

constexpr int kFrameKeyTail = 5;           // frame, linear flag, tension, continuity, bias
constexpr int kPerChannelKeyNumbers = 6;   // 5.6: value, time, code, three parameters
constexpr int kEnvelopeKeyNumbers = 9;     // 6.x: value, time, shape, p1..p6
constexpr char kPerChannelBehaviors[] = "Pre/PostBehavior";
constexpr int kPerChannelTcb = 2;  // the 5.6 code written where 6.x writes TCB (shape 0)

bool fail(const Cursor& c, const std::string& what, LineError& failure)
{
    failure = {c.line, what};
    return false;
}

void noteShape(UnknownCodes& unknown, int line, double code)
{
    if (unknown.shapeLine == 0) {
        unknown.shapeLine = line;
        unknown.shape = code;
    }
}

void noteBehavior(UnknownCodes& unknown, int line, double code)
{
    if (unknown.behaviorLine == 0) {
        unknown.behaviorLine = line;
        unknown.behavior = code;
    }
}

// A 6.x behaviour code (5.6 uses the same ones).
Behavior behaviorFrom(double code, int line, UnknownCodes& unknown)
{
    if (code == std::floor(code) && code >= 0 && code <= static_cast<int>(Behavior::Linear))
        return static_cast<Behavior>(static_cast<int>(code));
    noteBehavior(unknown, line, code);
    return Behavior::Constant;
}

// A 6.x span shape.
int shapeFrom(double code, int line, UnknownCodes& unknown)
{
    if (code == std::floor(code) && code >= kShapeTcb && code <= kShapeBezier2D)
        return static_cast<int>(code);
    noteShape(unknown, line, code);
    return kShapeLinear;
}

// A 5.6 span code: 2 is TCB (where a 6.x file holds shape 0); 3 and 4 are taken as in 6.x
// (linear, stepped). No other code is known.
int perChannelShapeFrom(double code, int line, UnknownCodes& unknown)
{
    if (code == kPerChannelTcb)
        return kShapeTcb;
    if (code == kShapeLinear || code == kShapeStepped)
        return static_cast<int>(code);
    noteShape(unknown, line, code);
    return kShapeLinear;
}

// 5.x "EndBehavior": 0 reset, 1 stop (hold the last key), 2 repeat.
Behavior endBehaviorFrom(double code, int line, UnknownCodes& unknown)
{
    if (code == 0)
        return Behavior::Reset;
    if (code == 1)
        return Behavior::Constant;
    if (code == 2)
        return Behavior::Repeat;
    noteBehavior(unknown, line, code);
    return Behavior::Constant;
}

EnvelopeKey frameKey(double value, const double (&tail)[kFrameKeyTail])
{
    EnvelopeKey key;
    key.time = tail[0];
    key.value = value;
    key.shape = tail[1] == 1.0 ? kShapeLinear : kShapeTcb;
    std::copy(tail + 2, tail + kFrameKeyTail, key.params);
    return key;
}

bool readEndBehavior(Cursor& c, BlockRead& block, LineError& failure)
{
    std::string word;
    if (!peekWord(c, word) || word != "EndBehavior")
        return true;
    nextWord(c, word);
    double code;
    if (!nextNumber(c, code))
        return fail(c, "expected the number after EndBehavior", failure);
    Behavior post = endBehaviorFrom(code, c.line, block.unknown);
    for (Envelope& e : block.motion.channels)
        e.post = post;
    return true;
}

// 5.x: channel count, key count, then per key a line of the channel values and the spline
// line; an "EndBehavior" after the keys. Channels the block leaves out rest.
bool readFrameKeys(Cursor& c, BlockRead& block, LineError& failure)
{
    block.layout = Layout::FrameKeys;
    int channels, keyCount;
    if (!readCountLine(c, 1, kChannelCount, channels))
        return fail(c, "expected the channel count (1 to 9) of the motion", failure);
    if (!readCountLine(c, 0, mostKeys(c, channels + kFrameKeyTail), keyCount))
        return fail(c, "expected the key count of the motion", failure);
    for (int k = 0; k < keyCount; ++k) {
        double values[kChannelCount] = {};
        double tail[kFrameKeyTail];
        LineFit fit = readNumberLine(c, channels, values);
        if (fit != LineFit::Fits)
            return fail(c, "expected " + std::to_string(channels) + " channel values of key " + std::to_string(k + 1) +
                               onItsLine(fit), failure);
        fit = readNumberLine(c, kFrameKeyTail, tail);
        if (fit != LineFit::Fits)
            return fail(c, "expected the frame, linear flag, tension, continuity and bias of key " +
                               std::to_string(k + 1) + onItsLine(fit), failure);
        for (int ch = 0; ch < channels; ++ch)
            block.motion.channels[ch].keys.push_back(frameKey(values[ch], tail));
    }
    if (!atBlockEnd(c)) {
        skipSpace(c);
        return fail(c, "expected the end of the motion after its " + std::to_string(keyCount) + " keys", failure);
    }
    return readEndBehavior(c, block, failure);
}

// "Pre/PostBehavior" and a pre and a post code for each channel, on its line.
bool readPerChannelBehaviors(Cursor& c, int channels, BlockRead& block, LineError& failure)
{
    std::string word;
    if (!peekWord(c, word) || word != kPerChannelBehaviors)
        return true;
    nextWord(c, word);
    double codes[2 * kChannelCount];
    LineFit fit = readNumberLine(c, 2 * channels, codes);
    if (fit != LineFit::Fits)
        return fail(c, "expected a pre and a post behaviour for each of the " + std::to_string(channels) +
                           " channels after " + kPerChannelBehaviors + onItsLine(fit), failure);
    for (int ch = 0; ch < channels; ++ch) {
        block.motion.channels[ch].pre = behaviorFrom(codes[2 * ch], c.line, block.unknown);
        block.motion.channels[ch].post = behaviorFrom(codes[2 * ch + 1], c.line, block.unknown);
    }
    return true;
}

// 5.6: channel count, then per channel its key count and a line per key "value time code
// tension continuity bias" (seconds, degrees); then the behaviours.
bool readPerChannelKeys(Cursor& c, BlockRead& block, LineError& failure)
{
    block.layout = Layout::PerChannel;
    int channels;
    if (!readCountLine(c, 1, kChannelCount, channels))
        return fail(c, "expected the channel count (1 to 9) of the motion", failure);
    for (int ch = 0; ch < channels; ++ch) {
        const std::string channel = " of channel " + std::to_string(ch);
        int keyCount;
        if (!readCountLine(c, 0, mostKeys(c, kPerChannelKeyNumbers), keyCount))
            return fail(c, "expected the key count" + channel, failure);
        for (int k = 0; k < keyCount; ++k) {
            double v[kPerChannelKeyNumbers];
            LineFit fit = readNumberLine(c, kPerChannelKeyNumbers, v);
            if (fit != LineFit::Fits)
                return fail(c, "expected the value, time, shape and three parameters of key " + std::to_string(k + 1) +
                                   channel + onItsLine(fit), failure);
            EnvelopeKey key;
            key.value = v[0];
            key.time = v[1];
            key.shape = perChannelShapeFrom(v[2], c.line, block.unknown);
            std::copy(v + 3, v + kPerChannelKeyNumbers, key.params);
            block.motion.channels[ch].keys.push_back(key);
        }
    }
    if (!atBlockEnd(c)) {
        skipSpace(c);
        return fail(c, "expected the end of the motion after its " + std::to_string(channels) + " channels", failure);
    }
    return readPerChannelBehaviors(c, channels, block, failure);
}

// "{ Envelope", the key count, "Key value time shape p1..p6" lines, "Behaviors pre post", "}".
// The key count is not trusted: the keys are those written, each bounded by the text.
bool readEnvelope(Cursor& c, Envelope& envelope, UnknownCodes& unknown, LineError& failure)
{
    std::string word;
    if (!nextWord(c, word) || word != "{" || !nextWord(c, word) || word != "Envelope")
        return fail(c, "expected \"{ Envelope\"", failure);
    double declared;
    if (!nextNumber(c, declared))
        return fail(c, "expected the key count of the envelope", failure);
    while (nextWord(c, word)) {
        if (word == "}")
            return true;
        if (word == "Key") {
            double v[kEnvelopeKeyNumbers];
            for (double& x : v)
                if (!nextNumber(c, x))
                    return fail(c, "expected nine numbers after Key (value time shape p1..p6)", failure);
            EnvelopeKey key;
            key.value = v[0];
            key.time = v[1];
            key.shape = shapeFrom(v[2], c.line, unknown);
            std::copy(v + 3, v + kEnvelopeKeyNumbers, key.params);
            envelope.keys.push_back(key);
        } else if (word == "Behaviors") {
            double pre, post;
            if (!nextNumber(c, pre) || !nextNumber(c, post))
                return fail(c, "expected two numbers after Behaviors", failure);
            envelope.pre = behaviorFrom(pre, c.line, unknown);
            envelope.post = behaviorFrom(post, c.line, unknown);
        }
    }
    return fail(c, "expected \"}\" at the end of the envelope", failure);
}

// 6.x+: "NumChannels n", then up to n times "Channel i" and its envelope. Channels beyond the
// nine of a motion are read and left out.
bool readEnvelopes(Cursor& c, BlockRead& block, LineError& failure)
{
    block.layout = Layout::Envelopes;
    std::string word;
    nextWord(c, word);  // NumChannels
    double channels;
    if (!nextNumber(c, channels))
        return fail(c, "expected the number after NumChannels", failure);
    for (double n = 0; n < channels; ++n) {
        if (!peekWord(c, word) || word != "Channel")
            break;
        nextWord(c, word);
        double index;
        if (!nextNumber(c, index))
            return fail(c, "expected the channel number after Channel", failure);
        Envelope envelope;
        if (!readEnvelope(c, envelope, block.unknown, failure))
            return false;
        if (index >= 0 && index < kChannelCount && index == std::floor(index))
            block.motion.channels[static_cast<int>(index)] = std::move(envelope);
    }
    return true;
}

// A 5.x or 5.6 block, told apart by the shape of their lines. When neither fits, the failure
// that came further into the block is reported (on a tie, the file version's).
bool readNumberedBlock(Cursor& c, BlockRead& block, LineError& failure, bool perChannelFirst)
{
    Cursor frameKeys = c, perChannel = c;
    BlockRead frameBlock, perChannelBlock;
    LineError frameFailure, perChannelFailure;
    if (readFrameKeys(frameKeys, frameBlock, frameFailure)) {
        moveTo(c, frameKeys);
        block = std::move(frameBlock);
        return true;
    }
    if (readPerChannelKeys(perChannel, perChannelBlock, perChannelFailure)) {
        moveTo(c, perChannel);
        block = std::move(perChannelBlock);
        return true;
    }
    bool perChannelFurther = perChannelFailure.line > frameFailure.line ||
                             (perChannelFailure.line == frameFailure.line && perChannelFirst);
    moveTo(c, perChannelFurther ? perChannel : frameKeys);
    failure = perChannelFurther ? perChannelFailure : frameFailure;
    return false;
}

void sortKeys(Motion& motion)
{
    for (Envelope& e : motion.channels)
        std::stable_sort(e.keys.begin(), e.keys.end(),
                         [](const EnvelopeKey& a, const EnvelopeKey& b) { return a.time < b.time; });
}

}  // namespace

// The 6.x layout has nothing more on the keyword's line and "NumChannels" next; the 5.x and
// 5.6 layouts have a name on it ("(unnamed)").
bool readMotionBlock(Cursor& c, BlockRead& block, LineError& failure, bool perChannelFirst)
{
    std::string name = restOfLine(c);
    std::string word;
    bool read = name.empty() && peekWord(c, word) && word == "NumChannels"
                    ? readEnvelopes(c, block, failure)
                    : readNumberedBlock(c, block, failure, perChannelFirst);
    if (read)
        sortKeys(block.motion);
    return read;
}

bool readValueBlock(Cursor& c, BlockRead& block, LineError& failure, bool perChannelFirst)
{
    const std::string rest = restOfLine(c);
    Cursor number{rest}, keyword{rest};
    std::string word;
    double value;
    if (nextNumber(number, value)) {
        block.plainValue = true;
        block.motion.channels[0] = constantEnvelope(value);
        return true;
    }
    if (!nextWord(keyword, word) || word != "(envelope)")
        return fail(c, "expected a number or \"(envelope)\"", failure);
    bool read = false;
    if (peekWord(c, word) && word == "{") {
        block.layout = Layout::Envelopes;
        read = readEnvelope(c, block.motion.channels[0], block.unknown, failure);
    } else {
        read = readNumberedBlock(c, block, failure, perChannelFirst);
    }
    if (read)
        sortKeys(block.motion);
    return read;
}

void scaleEnvelopeValues(Envelope& envelope, double factor)
{
    for (EnvelopeKey& k : envelope.keys) {
        k.value *= factor;
        if (k.shape == kShapeHermite || k.shape == kShapeBezier) {
            k.params[3] *= factor;
            k.params[4] *= factor;
        } else if (k.shape == kShapeBezier2D) {
            k.params[1] *= factor;
            k.params[3] *= factor;
        }
    }
}

void framesToSeconds(Envelope& envelope, double framesPerSecond)
{
    for (EnvelopeKey& k : envelope.keys)
        k.time /= framesPerSecond;
}

}  // namespace lws
