// The plain-text report of a scene file: range and rate, every item with its kind, name,
// parent, target, pivot, key counts and world pose at the first and last time, the lights, the
// cameras' lenses, the ambient light and backdrop, and what the reader warned about.
#include "tools/lwinfo/lwinfo.h"

#include <string>

namespace {


// Writes the scene report as lines of words and numbers, for reading rather than parsing.
// sceneTextReport prints the header, then has itemText write a block for each item, and ends with
// the world and the warnings. Lines that apply to one kind of item are left out for the others,
// where the JSON report writes null for a light or camera. Values on envelopes are shown as they
// are at the start time, mostly with their key count, so that an animated value can be told from a
// fixed one.
std::string triple(const double* v)
{
    return number(v[0]) + " " + number(v[1]) + " " + number(v[2]);
}

// The dash keeps the label in place when no frame was given, and sets that case apart from frame
// 0.
std::string frameText(double frame, bool given)
{
    return given ? number(frame) : "-";
}

// Any negative index means no such item; 0 names the first one.
std::string indexText(int index)
{
    return index >= 0 ? std::to_string(index) : "-";
}

std::string poseText(const char* which, const WorldPose& pose)
{
    // The members are copied into arrays because triple reads three consecutive doubles through a
    // pointer.
    const double position[3] = {pose.position.x, pose.position.y, pose.position.z};
    const double rotation[3] = {pose.degrees.heading, pose.degrees.pitch, pose.degrees.bank};
    return std::string("  ") + which + " time " + number(pose.time) + " position " + triple(position) + " rotation " +
           triple(rotation) + "\n";
}

std::string lightText(const lws::LightSettings& light, double t)
{
    std::string out = std::string("  light ") + lightTypeName(light.type) + " color " + triple(light.color) +
                      " intensity " + number(lws::evaluateEnvelope(light.intensity, t)) + " (keys " +
                      std::to_string(light.intensity.keys.size()) + ")";
    // Only a spot has its cone and edge printed. They are held in radians: an angle of 0.5 prints
    // as about 28.6 degrees.
    if (light.type == lws::LightType::Spot)
        out += " cone " + number(lws::evaluateEnvelope(light.coneAngle, t) * lws::kDegreesPerRadian) + " edge " +
               number(lws::evaluateEnvelope(light.edgeAngle, t) * lws::kDegreesPerRadian);
    return out + "\n";
}

// The camera's lens at time t, and whether the show views the scene through this camera.
std::string cameraText(const lws::LightWaveScene& scene, std::size_t i, double t)
{
    // The item at i has to be a camera, and itemText checks its kind before calling. The index is
    // needed too, to compare with the rendered camera.
    const lws::Item& camera = scene.items[i];
    const lws::CameraSettings& lens = camera.camera;
    const bool rendered = lws::renderedCamera(scene) == static_cast<int>(i);
    std::string out = std::string("  camera ") + (rendered ? "rendered" : "not rendered") + " zoomFactor ";
    // The view height is printed only along with a zoom factor; without one, a dash and a note
    // take the place of both.
    if (lens.hasZoomFactor)
        out += number(lws::evaluateEnvelope(lens.zoomFactor, t)) + " (keys " +
               std::to_string(lens.zoomFactor.keys.size()) + ") viewHeight " +
               number(lws::lensHeight(camera, t) * lws::kDegreesPerRadian);
    else
        out += "- (none given)";
    // A lens word is shown as it stands, and the label is left out when there is none.
    if (!lens.lensWord.empty())
        out += " unread " + lens.lensWord;
    return out + "\n";
}

// Builds the whole block for one item, from its heading line to the lines for its kind. The
// summary must hold a pose for index i in both vectors, as they are read without a bounds check.
std::string itemText(const lws::LightWaveScene& scene, const SceneSummary& summary, std::size_t i)
{
    const lws::Item& item = scene.items[i];
    std::string out = "item " + std::to_string(i) + " " + kindName(item.kind) + " \"" + item.name + "\"";
    // A layer number of 0 or below prints as "all"; other kinds of item have no layer shown.
    if (item.kind == lws::ItemKind::Object)
        out += " layer " + (item.layer > 0 ? std::to_string(item.layer) : std::string("all"));
    // The pivot's numbers are printed even if the scene gave none, so the note is what tells a
    // default from a stated pivot.
    out += " parent " + indexText(item.parent) + " target " + indexText(item.target) + " pivot " + triple(item.pivot) +
           (item.hasPivot ? "" : " (none given)") + "\n  channels";
    // Each number is how many keys the channel has, not its value.
    for (int ch = 0; ch < lws::kChannelCount; ++ch)
        out += std::string(" ") + kChannelNames[ch] + " " + std::to_string(item.motion.channels[ch].keys.size());
    // poseText ends its own line, so the newline in front only closes the channels line.
    out += "\n" + poseText("first", summary.first[i]) + poseText("last", summary.last[i]);
    // Dissolve is shown for objects and nulls alone; the JSON report has it for every item.
    if (item.kind == lws::ItemKind::Object || item.kind == lws::ItemKind::Null)
        out += "  dissolve " + number(lws::evaluateEnvelope(item.dissolve, summary.start)) + " (keys " +
               std::to_string(item.dissolve.keys.size()) + ")\n";
    if (item.kind == lws::ItemKind::Light)
        out += lightText(item.light, summary.start);
    if (item.kind == lws::ItemKind::Camera)
        out += cameraText(scene, i, summary.start);
    return out;
}

// Prints one backdrop line, and the gradient wins: with its flag set, the solid colour is not
// mentioned. The solid flag itself is not consulted here.
std::string worldText(const lws::World& world, double t)
{
    std::string out = "ambient color " + triple(world.ambientColor) + " intensity " +
                      number(lws::evaluateEnvelope(world.ambientIntensity, t)) + "\n";
    if (world.gradientBackdrop)
        return out + "backdrop gradient zenith " + triple(world.zenithColor) + " sky " + triple(world.skyColor) +
               " ground " + triple(world.groundColor) + " nadir " + triple(world.nadirColor) + "\n";
    return out + "backdrop solid color " + triple(world.backdropColor) + "\n";
}

}  // namespace

// The path goes into a std::string and so must not be null, whereas the JSON report would write
// null for it.
std::string sceneTextReport(const lws::LightWaveScene& scene, const SceneSummary& summary, const char* path)
{
    std::string out = "file " + std::string(path) + "\nscene version " + std::to_string(scene.version) +
                      " framesPerSecond " + number(scene.framesPerSecond) + "\nrange firstFrame " +
                      frameText(scene.render.first, scene.render.hasFirst) + " lastFrame " +
                      frameText(scene.render.last, scene.render.hasLast) + " previewFirstFrame " +
                      frameText(scene.preview.first, scene.preview.hasFirst) + " previewLastFrame " +
                      frameText(scene.preview.last, scene.preview.hasLast) + " seconds " + number(summary.start) + " " +
                      number(summary.end) + "\nitems " + std::to_string(scene.items.size()) + "\n";
    for (std::size_t i = 0; i < scene.items.size(); ++i)
        out += itemText(scene, summary, i);
    // The count is printed even when it is 0, so a scene without warnings says so.
    out += worldText(scene.world, summary.start) + "warnings " + std::to_string(scene.warnings.size()) + "\n";
    for (const lws::SceneWarning& w : scene.warnings)
        out += "warning " + w.text + "\n";
    return out;
}
