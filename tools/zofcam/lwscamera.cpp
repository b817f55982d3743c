// The camera of a LightWave scene file (text form): its motion in the 5.x layout (key lines of
// nine values and a spline line), the 5.6 layout (per channel a key count and key lines) or
// the 6.x+ layout (one envelope per channel), the frame rate and range, and what the tool
// cannot follow (a parent, a target, moved objects).
// Every number is checked as it is read, and the 5.x and 5.6 blocks line by line: a block that
// fits neither fails the read rather than give made-up poses. A broken camera motion fails the
// read, a broken motion of another item ends that motion and the keyword loop goes on.
#include "tools/zofcam/zofcam.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace zofcam {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMotionChannels = 9;  // x y z heading pitch bank, scale x y z
constexpr int kLegacyKeyTail = 5;   // frame, linear flag, tension, continuity, bias
constexpr int kPerChannelKeyNumbers = 6;  // 5.6: value, time, shape, three parameters
constexpr char kPerChannelBehaviors[] = "Pre/PostBehavior";
constexpr int kPerChannelVersion = 2;  // the version line of LightWave 5.6 files

// Walks the text word by word and keeps the line number for messages.
struct Cursor {
    const std::string& text;
    std::size_t at = 0;
    int line = 1;
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

void skipSpace(Cursor& c)
{
    while (c.at < c.text.size() && isSpace(c.text[c.at])) {
        if (c.text[c.at] == '\n')
            ++c.line;
        ++c.at;
    }
}

bool nextWord(Cursor& c, std::string& word)
{
    skipSpace(c);
    std::size_t start = c.at;
    while (c.at < c.text.size() && !isSpace(c.text[c.at]))
        ++c.at;
    word = c.text.substr(start, c.at - start);
    return !word.empty();
}

bool peekWord(const Cursor& c, std::string& word)
{
    Cursor copy = c;
    return nextWord(copy, word);
}

// The rest of the current line, without its surrounding blanks (names, paths).
std::string restOfLine(Cursor& c)
{
    std::size_t end = c.text.find('\n', c.at);
    if (end == std::string::npos)
        end = c.text.size();
    std::string rest = c.text.substr(c.at, end - c.at);
    c.at = end;
    std::size_t first = rest.find_first_not_of(" \t\r");
    std::size_t last = rest.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : rest.substr(first, last - first + 1);
}

bool nextNumber(Cursor& c, double& value)
{
    std::string word;
    if (!nextWord(c, word))
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(word.c_str(), &end);
    return *end == '\0' && errno != ERANGE && std::isfinite(value);
}

// A whole number within [low, high] (written as an integer or a float with no fraction).
bool nextCount(Cursor& c, double low, double high, int& value)
{
    double v;
    if (!nextNumber(c, v) || v != std::floor(v) || v < low || v > high)
        return false;
    value = static_cast<int>(v);
    return true;
}

Behavior behaviorFrom(int code)
{
    if (code < 0 || code > static_cast<int>(Behavior::Linear))
        return Behavior::Constant;
    return static_cast<Behavior>(code);
}

// One item's motion, as read: one envelope per channel. Times are frames in the 5.x layout
// and seconds in the 5.6 and 6.x layouts; angles are degrees in 5.x and radians in the others.
struct Motion {
    Envelope channels[kMotionChannels];
    bool legacy = false;
};

struct ReadFailure {
    int line = 0;
    std::string what;
};

bool fail(const Cursor& c, const std::string& what, ReadFailure& failure)
{
    failure = {c.line, what};
    return false;
}

void moveTo(Cursor& c, const Cursor& to)
{
    c.at = to.at;
    c.line = to.line;
}

// Whether a group of numbers filled its line: too few (or a word among them), or more on the line.
enum class LineFit { Fits, Short, Long };

// count numbers, all on the line of the first, and nothing after them on that line. A short
// line leaves the cursor on whatever came instead (or at the end of the text), so that a
// message names the line it is on.
LineFit readNumberLine(Cursor& c, int count, double* values)
{
    int line = 0;
    for (int i = 0; i < count; ++i) {
        Cursor next = c;
        skipSpace(next);
        if (next.at >= c.text.size())
            return LineFit::Short;
        if (i == 0)
            line = next.line;
        moveTo(c, next);
        if (c.line != line || !nextNumber(c, values[i]))
            return LineFit::Short;
    }
    Cursor after = c;
    skipSpace(after);
    if (after.at < c.text.size() && after.line == line)
        return LineFit::Long;
    return LineFit::Fits;
}

// The block's lines are over: the text ends or a keyword follows, not another number.
bool atBlockEnd(const Cursor& c)
{
    Cursor next = c;
    double value;
    return !nextNumber(next, value);
}

// A whole number within [low, high] alone on its line.
bool readCountLine(Cursor& c, double low, double high, int& value)
{
    double v;
    if (readNumberLine(c, 1, &v) != LineFit::Fits || v != std::floor(v) || v < low || v > high)
        return false;
    value = static_cast<int>(v);
    return true;
}

// The most keys the rest of the text can hold when each takes `numbers` numbers of at least
// two characters: a count beyond that is a lie.
double mostKeys(const Cursor& c, int numbers)
{
    return static_cast<double>(c.text.size() - c.at) / (2.0 * numbers) + 1;
}

std::string onItsLine(LineFit fit)
{
    return fit == LineFit::Long ? ", found more on its line" : "";
}

// 5.x: channel count, key count, then per key a line of the channel values and the spline
// line "frame linear tension continuity bias"; an "EndBehavior" after the keys.
bool readLegacyMotion(Cursor& c, Motion& motion, ReadFailure& failure)
{
    motion.legacy = true;
    int channels, keyCount;
    if (!readCountLine(c, 1, kMotionChannels, channels))
        return fail(c, "expected the channel count (1 to 9) of the motion", failure);
    if (!readCountLine(c, 0, mostKeys(c, channels + kLegacyKeyTail), keyCount))
        return fail(c, "expected the key count of the motion", failure);
    for (int k = 0; k < keyCount; ++k) {
        double values[kMotionChannels] = {};
        double tail[kLegacyKeyTail];
        LineFit fit = readNumberLine(c, channels, values);
        if (fit != LineFit::Fits)
            return fail(c, "expected " + std::to_string(channels) + " channel values of key " + std::to_string(k + 1) + onItsLine(fit), failure);
        fit = readNumberLine(c, kLegacyKeyTail, tail);
        if (fit != LineFit::Fits)
            return fail(c, "expected the frame, linear flag, tension, continuity and bias of key " + std::to_string(k + 1) + onItsLine(fit), failure);
        for (int ch = 0; ch < kMotionChannels; ++ch) {
            EnvelopeKey key;
            key.time = tail[0];
            key.value = ch < channels ? values[ch] : (ch >= 6 ? 1.0 : 0.0);
            key.shape = tail[1] == 1.0 ? kShapeLinear : kShapeTcb;
            key.params[0] = tail[2];
            key.params[1] = tail[3];
            key.params[2] = tail[4];
            motion.channels[ch].keys.push_back(key);
        }
    }
    if (!atBlockEnd(c)) {
        skipSpace(c);
        return fail(c, "expected the end of the motion after its " + std::to_string(keyCount) + " keys", failure);
    }
    std::string word;
    if (peekWord(c, word) && word == "EndBehavior") {
        nextWord(c, word);
        int code;
        if (!nextCount(c, -1e9, 1e9, code))
            return fail(c, "expected the number after EndBehavior", failure);
        // 5.x codes: 0 reset, 1 stop (hold the last key), 2 repeat.
        for (Envelope& e : motion.channels)
            e.post = code == 0 ? Behavior::Reset : code == 2 ? Behavior::Repeat : Behavior::Constant;
    }
    return true;
}

// "Pre/PostBehavior" and a pre and a post code for each channel, on its line.
bool readPerChannelBehaviors(Cursor& c, int channels, Motion& motion, ReadFailure& failure)
{
    std::string word;
    if (!peekWord(c, word) || word != kPerChannelBehaviors)
        return true;
    nextWord(c, word);
    std::vector<double> codes(2 * channels);
    LineFit fit = readNumberLine(c, 2 * channels, codes.data());
    bool whole = std::all_of(codes.begin(), codes.end(),
                             [](double code) { return code == std::floor(code) && std::fabs(code) <= 1e9; });
    if (fit != LineFit::Fits || !whole)
        return fail(c, "expected a pre and a post behaviour for each of the " + std::to_string(channels) +
                           " channels after " + kPerChannelBehaviors + onItsLine(fit), failure);
    for (int ch = 0; ch < channels; ++ch) {
        motion.channels[ch].pre = behaviorFrom(static_cast<int>(codes[2 * ch]));
        motion.channels[ch].post = behaviorFrom(static_cast<int>(codes[2 * ch + 1]));
    }
    return true;
}

// 5.6: channel count, then per channel its key count and a line per key "value time shape p1
// p2 p3" in the 6.x units (seconds, radians) and shape codes; then the behaviours.
bool readPerChannelMotion(Cursor& c, Motion& motion, ReadFailure& failure)
{
    motion.legacy = false;
    int channels;
    if (!readCountLine(c, 1, kMotionChannels, channels))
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
            if (v[2] != std::floor(v[2]) || v[2] < 0 || v[2] > kShapeBezier2D)
                return fail(c, "expected a span shape from 0 to 5 in key " + std::to_string(k + 1) + channel, failure);
            EnvelopeKey key;
            key.value = v[0];
            key.time = v[1];
            key.shape = static_cast<int>(v[2]);
            std::copy(v + 3, v + kPerChannelKeyNumbers, key.params);
            motion.channels[ch].keys.push_back(key);
        }
    }
    if (!atBlockEnd(c)) {
        skipSpace(c);
        return fail(c, "expected the end of the motion after its " + std::to_string(channels) + " channels", failure);
    }
    return readPerChannelBehaviors(c, channels, motion, failure);
}

// "{ Envelope", the key count, "Key value time shape p1..p6" lines, "Behaviors pre post", "}".
bool readEnvelope(Cursor& c, Envelope& envelope, ReadFailure& failure)
{
    std::string word;
    if (!nextWord(c, word) || word != "{" || !nextWord(c, word) || word != "Envelope")
        return fail(c, "expected \"{ Envelope\"", failure);
    int declared;
    if (!nextCount(c, 0, 1e9, declared))
        return fail(c, "expected the key count of the envelope", failure);
    while (nextWord(c, word)) {
        if (word == "}")
            return true;
        if (word == "Key") {
            double v[9];
            for (double& x : v)
                if (!nextNumber(c, x))
                    return fail(c, "expected nine numbers after Key (value time shape p1..p6)", failure);
            EnvelopeKey key;
            key.value = v[0];
            key.time = v[1];
            key.shape = v[2] >= 0 && v[2] <= kShapeBezier2D ? static_cast<int>(v[2]) : kShapeTcb;
            std::copy(v + 3, v + 9, key.params);
            envelope.keys.push_back(key);
        } else if (word == "Behaviors") {
            int pre, post;
            if (!nextCount(c, -1e9, 1e9, pre) || !nextCount(c, -1e9, 1e9, post))
                return fail(c, "expected two numbers after Behaviors", failure);
            envelope.pre = behaviorFrom(pre);
            envelope.post = behaviorFrom(post);
        }
    }
    return fail(c, "expected \"}\" at the end of the envelope", failure);
}

// 6.x+: "NumChannels n", then n times "Channel i" and its envelope.
bool readChannelMotion(Cursor& c, Motion& motion, ReadFailure& failure)
{
    std::string word;
    nextWord(c, word);  // NumChannels
    int channels;
    if (!nextCount(c, 0, 1e6, channels))
        return fail(c, "expected the number after NumChannels", failure);
    for (int n = 0; n < channels; ++n) {
        if (!peekWord(c, word) || word != "Channel")
            break;
        nextWord(c, word);
        int index;
        if (!nextCount(c, -1e9, 1e9, index))
            return fail(c, "expected the channel number after Channel", failure);
        Envelope envelope;
        if (!readEnvelope(c, envelope, failure))
            return false;
        if (index >= 0 && index < kMotionChannels)
            motion.channels[index] = envelope;
    }
    return true;
}

// After "CameraMotion", "ObjectMotion" or "LightMotion": the 6.x layout has nothing more on
// the keyword's line and "NumChannels" next; the 5.x and 5.6 layouts have a name on it
// ("(unnamed)") and are told apart by the shape of their lines. When neither fits, the
// failure that came further into the block is reported (on a tie, the file version's).
bool readMotion(Cursor& c, Motion& motion, ReadFailure& failure, bool perChannelFirst)
{
    std::string name = restOfLine(c);
    std::string word;
    if (name.empty() && peekWord(c, word) && word == "NumChannels")
        return readChannelMotion(c, motion, failure);
    Cursor legacy = c, perChannel = c;
    Motion legacyMotion, perChannelMotion;
    ReadFailure legacyFailure, perChannelFailure;
    if (readLegacyMotion(legacy, legacyMotion, legacyFailure)) {
        moveTo(c, legacy);
        motion = legacyMotion;
        return true;
    }
    if (readPerChannelMotion(perChannel, perChannelMotion, perChannelFailure)) {
        moveTo(c, perChannel);
        motion = perChannelMotion;
        return true;
    }
    bool perChannelFurther = perChannelFailure.line > legacyFailure.line ||
                             (perChannelFailure.line == legacyFailure.line && perChannelFirst);
    moveTo(c, perChannelFurther ? perChannel : legacy);
    failure = perChannelFurther ? perChannelFailure : legacyFailure;
    return false;
}

// A motion that leaves its item where its file put it: no key moves, turns or scales it.
bool isRestMotion(const Motion& motion)
{
    for (int ch = 0; ch < kMotionChannels; ++ch) {
        double rest = ch >= 6 ? 1.0 : 0.0;
        for (const EnvelopeKey& k : motion.channels[ch].keys)
            if (k.value != rest)
                return false;
    }
    return true;
}

struct CameraItem {
    std::string name;
    bool hasMotion = false;
    Motion motion;
    bool parented = false;
    bool targeted = false;
};

enum class ItemKind { None, Object, Camera, Light };

struct SceneRead {
    int version = 0;  // the number on the line after "LWSC"
    double framesPerSecond = 30.0;
    double firstFrame = 0, lastFrame = 0, previewFirst = 0, previewLast = 0;
    bool hasFirst = false, hasLast = false, hasPreviewFirst = false, hasPreviewLast = false;
    ItemKind current = ItemKind::None;
    std::vector<CameraItem> cameras;
    int movedObjects = 0;
};

CameraItem& currentCamera(SceneRead& scene)
{
    // 5.x files have one camera and no "AddCamera": its settings start it.
    if (scene.current != ItemKind::Camera || scene.cameras.empty()) {
        scene.cameras.emplace_back();
        scene.current = ItemKind::Camera;
    }
    return scene.cameras.back();
}

bool readFrameValue(Cursor& c, double& value, bool& present, const std::string& keyword, ReadFailure& failure)
{
    if (!nextNumber(c, value))
        return fail(c, "expected a number after " + keyword, failure);
    present = true;
    return true;
}

// One keyword of the scene; false only for a failure that ends the read.
bool readKeyword(Cursor& c, const std::string& word, SceneRead& scene, ReadFailure& failure)
{
    if (word == "FramesPerSecond") {
        bool present;
        if (!readFrameValue(c, scene.framesPerSecond, present, word, failure))
            return false;
        if (!(scene.framesPerSecond > 0))
            return fail(c, "expected a frame rate above 0 after FramesPerSecond", failure);
    } else if (word == "FirstFrame") {
        return readFrameValue(c, scene.firstFrame, scene.hasFirst, word, failure);
    } else if (word == "LastFrame") {
        return readFrameValue(c, scene.lastFrame, scene.hasLast, word, failure);
    } else if (word == "PreviewFirstFrame") {
        return readFrameValue(c, scene.previewFirst, scene.hasPreviewFirst, word, failure);
    } else if (word == "PreviewLastFrame") {
        return readFrameValue(c, scene.previewLast, scene.hasPreviewLast, word, failure);
    } else if (word == "LoadObject" || word == "LoadObjectLayer" || word == "AddNullObject") {
        scene.current = ItemKind::Object;
        restOfLine(c);
    } else if (word == "AddLight") {
        scene.current = ItemKind::Light;
        restOfLine(c);
    } else if (word == "AddCamera") {
        scene.cameras.emplace_back();
        scene.current = ItemKind::Camera;
        restOfLine(c);
    } else if (word == "CameraName") {
        currentCamera(scene).name = restOfLine(c);
    } else if (word == "ShowCamera") {
        currentCamera(scene);
    } else if (word == "CameraMotion") {
        CameraItem& camera = currentCamera(scene);
        camera.motion = Motion();
        if (!readMotion(c, camera.motion, failure, scene.version == kPerChannelVersion))
            return fail(c, "in the camera motion: " + failure.what, failure);
        camera.hasMotion = true;
    } else if (word == "ObjectMotion" || word == "LightMotion") {
        Motion motion;
        ReadFailure ignored;
        // Only noted: the show draws every object at its own origin.
        if (readMotion(c, motion, ignored, scene.version == kPerChannelVersion) && word == "ObjectMotion" && scene.current == ItemKind::Object &&
            !isRestMotion(motion))
            ++scene.movedObjects;
    } else if (word == "ParentItem" || word == "ParentObject") {
        if (scene.current == ItemKind::Camera && !scene.cameras.empty())
            scene.cameras.back().parented = true;
    } else if (word == "TargetItem" || word == "TargetObject") {
        if (scene.current == ItemKind::Camera && !scene.cameras.empty())
            scene.cameras.back().targeted = true;
    }
    return true;
}

// Times into seconds and angles into degrees, keys into time order.
void normaliseMotion(Motion& motion, double framesPerSecond, Envelope (&out)[6])
{
    for (int ch = 0; ch < 6; ++ch) {
        Envelope e = motion.channels[ch];
        for (EnvelopeKey& k : e.keys) {
            if (motion.legacy)
                k.time /= framesPerSecond;
        }
        std::stable_sort(e.keys.begin(), e.keys.end(),
                         [](const EnvelopeKey& a, const EnvelopeKey& b) { return a.time < b.time; });
        out[ch] = e;
    }
}

// Multiplies a key's value and whatever of its parameters is in value units: the tangents of
// Hermite and 1-D Bezier keys, the value offsets of 2-D Bezier handles.
void scaleKeyValues(EnvelopeKey& k, double factor)
{
    k.value *= factor;
    if (k.shape == kShapeHermite || k.shape == kShapeBezier) {
        k.params[3] *= factor;
        k.params[4] *= factor;
    } else if (k.shape == kShapeBezier2D) {
        k.params[1] *= factor;
        k.params[3] *= factor;
    }
}

double lastKeyTime(const SceneCamera& camera)
{
    double last = 0;
    for (const Envelope& e : camera.channels)
        if (!e.keys.empty())
            last = std::max(last, e.keys.back().time);
    return last;
}

void setRange(const SceneRead& scene, SceneCamera& camera)
{
    double fps = scene.framesPerSecond;
    if (scene.hasFirst && scene.hasLast) {
        camera.startTime = scene.firstFrame / fps;
        camera.endTime = scene.lastFrame / fps;
    } else if (scene.hasPreviewFirst && scene.hasPreviewLast) {
        camera.startTime = scene.previewFirst / fps;
        camera.endTime = scene.previewLast / fps;
    } else {
        camera.startTime = 0;
        camera.endTime = lastKeyTime(camera);
    }
}

void addWarnings(const SceneRead& scene, const CameraItem& chosen, SceneCamera& camera)
{
    std::string name = chosen.name.empty() ? "the camera" : "the camera \"" + chosen.name + "\"";
    int withMotion = 0;
    for (const CameraItem& item : scene.cameras)
        withMotion += item.hasMotion;
    if (withMotion > 1)
        camera.warnings.push_back("the scene has " + std::to_string(withMotion) + " cameras with a motion; " + name +
                                  ", the first, is written");
    if (chosen.parented)
        camera.warnings.push_back(name + " is parented to another item; zofcam does not follow the parent, the camera's own motion is written");
    if (chosen.targeted)
        camera.warnings.push_back(name + " is aimed at a target item; zofcam does not follow the target, the camera's own rotation is written");
    if (scene.movedObjects > 0)
        camera.warnings.push_back("the scene moves, turns or scales " + std::to_string(scene.movedObjects) +
                                  " object(s); the show draws every object where its object file puts it");
}

}  // namespace

bool readSceneCamera(const std::string& text, SceneCamera& camera, std::string& error)
{
    camera = SceneCamera();
    Cursor c{text};
    std::string word;
    if (!nextWord(c, word) || word != "LWSC") {
        error = "not a LightWave scene file (it does not start with LWSC)";
        return false;
    }
    SceneRead scene;
    ReadFailure failure;
    Cursor versionLine = c;
    double version;
    if (nextNumber(versionLine, version) && version == std::floor(version) && std::fabs(version) < 1e6) {
        scene.version = static_cast<int>(version);
        moveTo(c, versionLine);
    }
    while (nextWord(c, word)) {
        if (!readKeyword(c, word, scene, failure)) {
            error = "line " + std::to_string(failure.line) + ": " + failure.what;
            return false;
        }
    }
    auto chosen = std::find_if(scene.cameras.begin(), scene.cameras.end(),
                               [](const CameraItem& item) { return item.hasMotion; });
    if (chosen == scene.cameras.end()) {
        error = "the scene file has no camera motion";
        return false;
    }
    camera.framesPerSecond = scene.framesPerSecond;
    camera.name = chosen->name;
    normaliseMotion(chosen->motion, scene.framesPerSecond, camera.channels);
    // 6.x angles are radians.
    if (!chosen->motion.legacy) {
        for (int ch = 3; ch < 6; ++ch)
            for (EnvelopeKey& k : camera.channels[ch].keys)
                scaleKeyValues(k, 180.0 / kPi);
    }
    setRange(scene, camera);
    addWarnings(scene, *chosen, camera);
    return true;
}

LightWaveCamera sceneCameraAt(const SceneCamera& camera, double t)
{
    LightWaveCamera pose;
    pose.position = {evaluateEnvelope(camera.channels[0], t), evaluateEnvelope(camera.channels[1], t),
                     evaluateEnvelope(camera.channels[2], t)};
    pose.heading = evaluateEnvelope(camera.channels[3], t);
    pose.pitch = evaluateEnvelope(camera.channels[4], t);
    pose.bank = evaluateEnvelope(camera.channels[5], t);
    return pose;
}

bool sceneCameras(const SceneCamera& camera, std::vector<LightWaveCamera>& cameras, std::string& error)
{
    cameras.clear();
    double duration = camera.endTime - camera.startTime;
    if (!(duration >= 0)) {
        error = "the scene's last frame comes before its first frame";
        return false;
    }
    double frames = std::round(duration * kFramesPerSecond) + 1;
    if (!(frames <= kMaxFrames)) {
        error = "the scene lasts longer than the longest animation the show plays (" +
                std::to_string((kMaxFrames - 1) / kFramesPerSecond) + " s)";
        return false;
    }
    int count = static_cast<int>(frames);
    cameras.reserve(count);
    for (int f = 0; f < count; ++f)
        cameras.push_back(sceneCameraAt(camera, camera.startTime + static_cast<double>(f) / kFramesPerSecond));
    return true;
}

}  // namespace zofcam
