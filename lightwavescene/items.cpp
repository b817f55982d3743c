// The keyword loop of a scene file: the frame rate and range, the items in file order (objects,
// object layers, nulls, lights, cameras) with the settings that follow each, the lights'
// colour, intensity, type and cone, and the world's ambient light and backdrop. A keyword
// starts a line; the rest of an unknown keyword's line is skipped. 6.x files hold colours from
// 0 to 1 and angles in radians, 5.x and 5.6 files colours from 0 to 255 and angles in degrees.
#include "lightwavescene/reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace lws {

namespace {

constexpr int kFirstEnvelopesVersion = 3;  // 6.x files: colours 0-1, plain angles in radians
constexpr int kPerChannelVersion = 2;      // LightWave 5.6
constexpr int kItemIdDigits = 8;
constexpr std::size_t kMostWarnings = 1000;

// Envelopes of an item besides its motion channels, numbered after them.
enum Slot : int { kSlotDissolve = kChannelCount, kSlotIntensity, kSlotConeAngle, kSlotEdgeAngle, kSlotZoomFactor };

// An envelope whose key times are still frames (5.x layout): made seconds once the whole file,
// with its frame rate, is read. item -1 is the world's ambient intensity.
struct FrameTimed {
    int item;
    int slot;
};

struct ReadState {
    LightWaveScene& scene;
    int current = -1;  // the item the settings go to; -1 none
    std::vector<ItemLinks> links;
    std::vector<FrameTimed> frameTimed;
    int itemsLeftOut = 0;
    int warningsLeftOut = 0;
    bool gradientColours = false;  // a zenith, sky, ground or nadir colour was given
};

bool modernFile(const ReadState& state)
{
    return state.scene.version >= kFirstEnvelopesVersion;
}

void warn(ReadState& state, int item, const std::string& text)
{
    if (state.scene.warnings.size() < kMostWarnings)
        state.scene.warnings.push_back({item, text});
    else
        ++state.warningsLeftOut;
}

std::string lineText(int line)
{
    return "line " + std::to_string(line) + ": ";
}

std::string codeText(double code)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", code);
    return text;
}

Item* currentItem(ReadState& state)
{
    return state.current >= 0 ? &state.scene.items[state.current] : nullptr;
}

Item* currentOf(ReadState& state, ItemKind kind)
{
    Item* item = currentItem(state);
    return item && item->kind == kind ? item : nullptr;
}

// Objects and nulls share "ObjectMotion", "ObjectDissolve" and their numbering.
Item* currentObject(ReadState& state)
{
    Item* item = currentItem(state);
    return item && (item->kind == ItemKind::Object || item->kind == ItemKind::Null) ? item : nullptr;
}

Item* addItem(ReadState& state, ItemKind kind, const std::string& name, int line)
{
    if (state.scene.items.size() >= static_cast<std::size_t>(kMostItems)) {
        ++state.itemsLeftOut;
        state.current = -1;
        return nullptr;
    }
    Item item;
    item.kind = kind;
    item.name = name;
    item.line = line;
    state.scene.items.push_back(std::move(item));
    state.links.emplace_back();
    state.current = static_cast<int>(state.scene.items.size()) - 1;
    return &state.scene.items.back();
}

// 5.x files have one camera and no "AddCamera": its first setting starts it.
Item* currentCamera(ReadState& state, int line)
{
    if (Item* camera = currentOf(state, ItemKind::Camera))
        return camera;
    return addItem(state, ItemKind::Camera, "", line);
}

bool isItemId(const std::string& word)
{
    return word.size() == kItemIdDigits &&
           std::all_of(word.begin(), word.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// "[itemid] rest": the rest, without an item id in front of it (the id only repeats the
// item's kind and ordinal).
std::string withoutItemId(const std::string& line)
{
    std::size_t end = line.find_first_of(" \t");
    if (end == std::string::npos || !isItemId(line.substr(0, end)))
        return line;
    std::size_t rest = line.find_first_not_of(" \t", end);
    return rest == std::string::npos ? std::string() : line.substr(rest);
}

// Up to count numbers at the start of the rest of the line (the rest of it skipped); false
// when fewer are there.
bool numbersOnLine(Cursor& c, int count, double* values)
{
    const std::string rest = restOfLine(c);
    Cursor numbers{rest};
    for (int i = 0; i < count; ++i)
        if (!nextNumber(numbers, values[i]))
            return false;
    return true;
}

bool readSetting(ReadState& state, Cursor& c, const std::string& keyword, int count, double* values)
{
    int line = c.line;
    if (numbersOnLine(c, count, values))
        return true;
    std::string expected = count == 1 ? "a number" : count == 2 ? "two numbers" : "three numbers";
    warn(state, state.current, lineText(line) + "expected " + expected + " after " + keyword + "; it is left out");
    return false;
}

void readColour(ReadState& state, Cursor& c, const std::string& keyword, double (&colour)[3])
{
    double values[3];
    if (!readSetting(state, c, keyword, 3, values))
        return;
    double scale = modernFile(state) ? 1.0 : 1.0 / 255.0;
    for (int i = 0; i < 3; ++i)
        colour[i] = values[i] * scale;
}

void warnUnknownCodes(ReadState& state, const UnknownCodes& unknown, const std::string& where)
{
    if (unknown.shapeLine)
        warn(state, state.current, lineText(unknown.shapeLine) + "unknown span code " + codeText(unknown.shape) + " in " +
                                       where + ", taken as linear");
    if (unknown.behaviorLine)
        warn(state, state.current, lineText(unknown.behaviorLine) + "unknown behaviour " + codeText(unknown.behavior) +
                                       " in " + where + ", taken as constant");
}

std::string ownerText(ReadState& state)
{
    const Item* item = currentItem(state);
    return item ? " of " + itemLabel(*item) : "";
}

// Reads the motion block after keyword into the item (or, with no item for it, reads it
// past). A block that does not read leaves the item at rest and the cursor on its failing line.
bool readItemMotion(ReadState& state, Cursor& c, Item* item)
{
    BlockRead block;
    LineError failure;
    bool read = readMotionBlock(c, block, failure, state.scene.version == kPerChannelVersion);
    if (!item)
        return read;
    item->hasMotion = true;
    const std::string where = "the motion of " + itemLabel(*item);
    if (!read) {
        item->motionError = failure;
        item->motion = Motion();
        warn(state, state.current, lineText(failure.line) + "in " + where + ": " + failure.what + "; it stays at rest");
        return false;
    }
    warnUnknownCodes(state, block.unknown, where);
    if (block.layout != Layout::Envelopes)
        for (int ch = kChannelHeading; ch <= kChannelBank; ++ch)
            scaleEnvelopeValues(block.motion.channels[ch], kRadiansPerDegree);
    if (block.layout == Layout::FrameKeys)
        for (int ch = 0; ch < kChannelCount; ++ch)
            state.frameTimed.push_back({state.current, ch});
    item->motion = std::move(block.motion);
    return true;
}

// A value that may be an envelope, into envelope (slot of the current item, or of the world
// for item -1); with no destination it is read past. angle: degrees in 5.x and 5.6 files.
bool readAnimated(ReadState& state, Cursor& c, const std::string& keyword, Envelope* envelope, int slot, bool angle)
{
    BlockRead block;
    LineError failure;
    bool read = readValueBlock(c, block, failure, state.scene.version == kPerChannelVersion);
    if (!envelope)
        return read;
    const std::string where = keyword + ownerText(state);
    if (!read) {
        warn(state, state.current, lineText(failure.line) + "in " + where + ": " + failure.what + "; it is left out");
        return false;
    }
    warnUnknownCodes(state, block.unknown, where);
    bool inDegrees = block.layout != Layout::Envelopes || (block.plainValue && !modernFile(state));
    if (angle && inDegrees)
        scaleEnvelopeValues(block.motion.channels[0], kRadiansPerDegree);
    if (block.layout == Layout::FrameKeys)
        state.frameTimed.push_back({slot == -1 ? -1 : state.current, slot});
    *envelope = std::move(block.motion.channels[0]);
    return true;
}

void readReference(ReadState& state, Cursor& c, const std::string& keyword, bool target)
{
    int line = c.line;
    const std::string text = restOfLine(c);
    if (state.current < 0)
        return;
    ItemLinks& links = state.links[state.current];
    (target ? links.target : links.parent) = {line, keyword, text};
}

void readLightType(ReadState& state, Cursor& c)
{
    double code;
    Item* light = currentOf(state, ItemKind::Light);
    int line = c.line;
    if (!readSetting(state, c, "LightType", 1, &code) || !light)
        return;
    if (code == std::floor(code) && code >= 0 && code <= static_cast<int>(LightType::Area)) {
        light->light.type = static_cast<LightType>(static_cast<int>(code));
        return;
    }
    warn(state, state.current, lineText(line) + "unknown light type " + codeText(code) + " of " + itemLabel(*light) +
                                   ", taken as a point light");
    light->light.type = LightType::Point;
}

void readSubPatchLevel(ReadState& state, Cursor& c)
{
    double levels[2];
    Item* object = currentObject(state);
    if (!readSetting(state, c, "SubPatchLevel", 2, levels) || !object)
        return;
    for (int i = 0; i < 2; ++i)
        object->subPatchLevel[i] = static_cast<int>(std::clamp(levels[i], 0.0, 64.0));
}

void readPivot(ReadState& state, Cursor& c, const std::string& keyword)
{
    double pivot[3];
    Item* item = currentItem(state);
    if (!readSetting(state, c, keyword, 3, pivot) || !item)
        return;
    std::copy(pivot, pivot + 3, item->pivot);
    item->hasPivot = true;
}

void readLoadObjectLayer(ReadState& state, Cursor& c, int line)
{
    const std::string rest = restOfLine(c);
    Cursor words{rest};
    double layer;
    if (!nextNumber(words, layer) || layer != std::floor(layer) || layer < 1 || layer > 1e6) {
        warn(state, -1, lineText(line) + "expected the layer number after LoadObjectLayer; the whole object is taken");
        addItem(state, ItemKind::Object, rest, line);
        return;
    }
    skipSpace(words);
    if (Item* item = addItem(state, ItemKind::Object, withoutItemId(restOfLine(words)), line))
        item->layer = static_cast<int>(layer);
}

// Keywords that start an item or name it.
bool readItemKeyword(ReadState& state, Cursor& c, const std::string& word, int line)
{
    if (word == "LoadObject")
        addItem(state, ItemKind::Object, restOfLine(c), line);
    else if (word == "LoadObjectLayer")
        readLoadObjectLayer(state, c, line);
    else if (word == "AddNullObject")
        addItem(state, ItemKind::Null, withoutItemId(restOfLine(c)), line);
    else if (word == "AddLight" || word == "AddCamera") {
        restOfLine(c);  // at most the item id
        addItem(state, word == "AddLight" ? ItemKind::Light : ItemKind::Camera, "", line);
    } else if (word == "LightName") {
        std::string name = restOfLine(c);
        if (Item* light = currentOf(state, ItemKind::Light))
            light->name = name;
    } else if (word == "CameraName") {
        std::string name = restOfLine(c);
        if (Item* camera = currentCamera(state, line))
            camera->name = name;
    } else if (word == "ShowCamera") {
        restOfLine(c);
        currentCamera(state, line);
    } else {
        return false;
    }
    return true;
}

// A word that states a camera's lens otherwise than ZoomFactor: ZoomType (how Layout shows the
// lens), a focal length or a field of view.
bool isLensWord(const std::string& word)
{
    return (word.compare(0, 4, "Zoom") == 0 && word != "ZoomFactor") || word.find("FocalLength") != std::string::npos ||
           word.find("FOV") != std::string::npos || word.find("Fov") != std::string::npos ||
           word.find("FieldOfView") != std::string::npos;
}

// The camera's lens: ZoomFactor (a value or an envelope) is read; the first other lens word is
// kept to be named. False when word is no camera keyword.
bool readCameraSetting(ReadState& state, Cursor& c, const std::string& word, bool& read)
{
    if (word == "CameraMotion") {
        read = readItemMotion(state, c, currentCamera(state, c.line));  // may start the 5.x camera
        return true;
    }
    if (word == "ZoomFactor") {
        Item* camera = currentCamera(state, c.line);
        read = readAnimated(state, c, word, camera ? &camera->camera.zoomFactor : nullptr, kSlotZoomFactor, false);
        if (camera && read)
            camera->camera.hasZoomFactor = true;
        return true;
    }
    Item* camera = currentOf(state, ItemKind::Camera);
    if (!camera || !isLensWord(word))
        return false;
    if (camera->camera.lensWord.empty()) {
        camera->camera.lensWord = word;
        camera->camera.lensWordLine = c.line;
    }
    restOfLine(c);
    return true;
}

// Keywords of the current item; false when word is none of them. `read` is false for a block
// that failed with the cursor on its failing line.
bool readItemSetting(ReadState& state, Cursor& c, const std::string& word, bool& read)
{
    if (readCameraSetting(state, c, word, read))
        return true;
    Item* light = currentOf(state, ItemKind::Light);
    if (word == "ObjectMotion")
        read = readItemMotion(state, c, currentObject(state));
    else if (word == "LightMotion")
        read = readItemMotion(state, c, light);
    else if (word == "ObjectDissolve") {
        Item* object = currentObject(state);
        read = readAnimated(state, c, word, object ? &object->dissolve : nullptr, kSlotDissolve, false);
    } else if (word == "LightIntensity" || word == "LgtIntensity")
        read = readAnimated(state, c, word, light ? &light->light.intensity : nullptr, kSlotIntensity, false);
    else if (word == "LightConeAngle")
        read = readAnimated(state, c, word, light ? &light->light.coneAngle : nullptr, kSlotConeAngle, true);
    else if (word == "LightEdgeAngle")
        read = readAnimated(state, c, word, light ? &light->light.edgeAngle : nullptr, kSlotEdgeAngle, true);
    else if (word == "LightColor") {
        double ignored[3];
        readColour(state, c, word, light ? light->light.color : ignored);
    } else if (word == "LightType")
        readLightType(state, c);
    else if (word == "PivotPosition" || word == "PivotPoint")
        readPivot(state, c, word);
    else if (word == "ParentItem" || word == "ParentObject")
        readReference(state, c, word, false);
    else if (word == "TargetItem" || word == "TargetObject")
        readReference(state, c, word, true);
    else if (word == "SubPatchLevel")
        readSubPatchLevel(state, c);
    else
        return false;
    return true;
}

// The ambient light and the backdrop.
bool readWorldKeyword(ReadState& state, Cursor& c, const std::string& word, bool& read)
{
    World& world = state.scene.world;
    double solid;
    if (word == "AmbientColor")
        readColour(state, c, word, world.ambientColor);
    else if (word == "AmbientIntensity" || word == "AmbIntensity") {
        int current = state.current;
        state.current = -1;  // the world's, whatever item came before
        read = readAnimated(state, c, word, &world.ambientIntensity, -1, false);
        state.current = current;
    } else if (word == "BackdropColor")
        readColour(state, c, word, world.backdropColor);
    else if (word == "ZenithColor" || word == "SkyColor" || word == "GroundColor" || word == "NadirColor") {
        double(&colour)[3] = word == "ZenithColor" ? world.zenithColor
                             : word == "SkyColor"  ? world.skyColor
                             : word == "GroundColor" ? world.groundColor
                                                     : world.nadirColor;
        readColour(state, c, word, colour);
        state.gradientColours = true;
    }
    else if (word == "SolidBackdrop") {
        if (readSetting(state, c, word, 1, &solid))
            world.solidBackdrop = solid != 0;
    } else
        return false;
    return true;
}

// The frame rate and range: without them nothing of the file's timing can be trusted, so
// these fail the read.
bool readTiming(ReadState& state, Cursor& c, const std::string& word, bool& handled, LineError& failure)
{
    LightWaveScene& scene = state.scene;
    struct Timing {
        const char* keyword;
        double* value;
        bool* given;
    };
    const Timing timings[] = {
        {"FramesPerSecond", &scene.framesPerSecond, nullptr},
        {"FirstFrame", &scene.render.first, &scene.render.hasFirst},
        {"LastFrame", &scene.render.last, &scene.render.hasLast},
        {"PreviewFirstFrame", &scene.preview.first, &scene.preview.hasFirst},
        {"PreviewLastFrame", &scene.preview.last, &scene.preview.hasLast},
    };
    handled = false;
    for (const Timing& timing : timings) {
        if (word != timing.keyword)
            continue;
        handled = true;
        int line = c.line;
        if (!numbersOnLine(c, 1, timing.value)) {
            failure = {line, "expected a number after " + word};
            return false;
        }
        if (timing.given)
            *timing.given = true;
        else if (!(*timing.value > 0)) {
            failure = {line, "expected a frame rate above 0 after FramesPerSecond"};
            return false;
        }
    }
    return true;
}

Envelope& frameTimedEnvelope(LightWaveScene& scene, const FrameTimed& slot)
{
    if (slot.item < 0)
        return scene.world.ambientIntensity;
    Item& item = scene.items[slot.item];
    switch (slot.slot) {
    case kSlotDissolve:
        return item.dissolve;
    case kSlotIntensity:
        return item.light.intensity;
    case kSlotConeAngle:
        return item.light.coneAngle;
    case kSlotEdgeAngle:
        return item.light.edgeAngle;
    case kSlotZoomFactor:
        return item.camera.zoomFactor;
    default:
        return item.motion.channels[slot.slot];
    }
}

void finish(ReadState& state)
{
    LightWaveScene& scene = state.scene;
    for (const FrameTimed& slot : state.frameTimed)
        framesToSeconds(frameTimedEnvelope(scene, slot), scene.framesPerSecond);
    scene.world.gradientBackdrop = !scene.world.solidBackdrop && state.gradientColours;
    if (state.itemsLeftOut > 0)
        warn(state, -1, "only the first " + std::to_string(kMostItems) + " items are kept; " +
                            std::to_string(state.itemsLeftOut) + " more are left out");
    linkItems(scene, state.links);
    if (scene.warnings.size() > kMostWarnings) {
        state.warningsLeftOut += static_cast<int>(scene.warnings.size() - kMostWarnings);
        scene.warnings.resize(kMostWarnings);
    }
    if (state.warningsLeftOut > 0)
        scene.warnings.push_back({-1, std::to_string(state.warningsLeftOut) + " more warnings are not listed"});
}

void readVersion(Cursor& c, LightWaveScene& scene)
{
    Cursor versionLine = c;
    double version;
    if (nextNumber(versionLine, version) && version == std::floor(version) && std::fabs(version) < 1e6) {
        scene.version = static_cast<int>(version);
        moveTo(c, versionLine);
    }
}

}  // namespace

std::string itemLabel(const Item& item)
{
    const std::string quoted = "\"" + item.name + "\"";
    switch (item.kind) {
    case ItemKind::Object:
        return item.layer > 0 ? "layer " + std::to_string(item.layer) + " of object " + quoted : "object " + quoted;
    case ItemKind::Null:
        return "null " + quoted;
    case ItemKind::Light:
        return item.name.empty() ? "the light" : "light " + quoted;
    case ItemKind::Camera:
        return item.name.empty() ? "the camera" : "camera " + quoted;
    }
    return quoted;
}

bool readLightWaveScene(const std::string& text, LightWaveScene& scene, std::string& error)
{
    scene = LightWaveScene();
    Cursor c{text};
    std::string word;
    if (!nextWord(c, word) || word != "LWSC") {
        error = "not a LightWave scene file (it does not start with LWSC)";
        return false;
    }
    readVersion(c, scene);
    ReadState state{scene, -1, {}, {}, 0, 0, false};
    while (nextWord(c, word)) {
        const std::size_t afterKeyword = c.at;
        const int line = c.line;
        bool read = true, timing = false;
        LineError failure;
        if (!readTiming(state, c, word, timing, failure)) {
            error = lineText(failure.line) + failure.what;
            return false;
        }
        if (!timing && !readItemKeyword(state, c, word, line) && !readItemSetting(state, c, word, read) &&
            !readWorldKeyword(state, c, word, read))
            restOfLine(c);
        if (!read)
            backToLineStart(c, afterKeyword);
    }
    finish(state);
    return true;
}

void sceneTimeSpan(const LightWaveScene& scene, double& start, double& end)
{
    const double fps = scene.framesPerSecond;
    for (const FrameRange* range : {&scene.render, &scene.preview}) {
        if (range->hasFirst && range->hasLast) {
            start = range->first / fps;
            end = range->last / fps;
            return;
        }
    }
    start = 0;
    end = 0;
    for (const Item& item : scene.items) {
        for (const Envelope& e : item.motion.channels)
            if (!e.keys.empty())
                end = std::max(end, e.keys.back().time);
        if (!item.dissolve.keys.empty())
            end = std::max(end, item.dissolve.keys.back().time);
    }
}

}  // namespace lws
