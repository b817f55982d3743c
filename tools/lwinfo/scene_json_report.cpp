// The --json report of a scene file: one object with the same facts as the text report.
#include "tools/lwinfo/lwinfo.h"

#include <string>

namespace {


// Writes a scene and its summary as one JSON object, joining strings piece by piece.
// sceneJsonReport walks the items by index, and itemJson uses that index for the item, its two
// poses and the rendered-camera test. Animated values are evaluated at the summary's start time;
// only the poses also cover the end time. Some helpers return a complete value and others return
// bare members for the caller to put inside braces, so check which kind one is before moving it.
std::string triple(const double* v)
{
    return "[" + jsonNumber(v[0]) + ", " + jsonNumber(v[1]) + ", " + jsonNumber(v[2]) + "]";
}

// A separate flag tells whether the frame was given, since 0 is a usable frame number and could
// not mark a missing one.
std::string frameJson(double frame, bool given)
{
    return given ? jsonNumber(frame) : "null";
}

// Index 0 is a real item, so only negative values mean "none".
std::string indexJson(int index)
{
    return index >= 0 ? std::to_string(index) : "null";
}

std::string poseJson(const WorldPose& pose)
{
    const double position[3] = {pose.position.x, pose.position.y, pose.position.z};
    const double rotation[3] = {pose.degrees.heading, pose.degrees.pitch, pose.degrees.bank};
    return "{\"time\": " + jsonNumber(pose.time) + ", \"position\": " + triple(position) +
           ", \"rotation\": " + triple(rotation) + "}";
}

// Returns two members without braces: a value of 0.25 on two keys under the name "dissolve" gives
// "dissolve": 0.25, "dissolveKeys": 2. The unit scales the value after evaluation and leaves the
// key count alone. The name is inserted without escaping, so it must be plain text.
std::string valueJson(const char* name, const lws::Envelope& envelope, double t, double unit = 1.0)
{
    return std::string("\"") + name + "\": " + jsonNumber(lws::evaluateEnvelope(envelope, t) * unit) + ", \"" + name +
           "Keys\": " + std::to_string(envelope.keys.size());
}

// Cone and edge angles are written for every type of light, unlike in the text report, which shows
// them for spots. Both are converted from radians to degrees.
std::string lightJson(const lws::Item& item, double t)
{
    if (item.kind != lws::ItemKind::Light)
        return "null";
    const lws::LightSettings& light = item.light;
    const double degrees = lws::kDegreesPerRadian;
    return std::string("{\"type\": \"") + lightTypeName(light.type) + "\", \"color\": " + triple(light.color) + ", " +
           valueJson("intensity", light.intensity, t) + ", " + valueJson("coneAngle", light.coneAngle, t, degrees) +
           ", " + valueJson("edgeAngle", light.edgeAngle, t, degrees) + "}";
}

std::string cameraJson(const lws::LightWaveScene& scene, std::size_t i, double t)
{
    const lws::Item& camera = scene.items[i];
    if (camera.kind != lws::ItemKind::Camera)
        return "null";
    const lws::CameraSettings& lens = camera.camera;
    // The rendered camera is identified by its place in the item list, hence the need for the
    // index as well as the item.
    const bool rendered = lws::renderedCamera(scene) == static_cast<int>(i);
    const double height = lws::lensHeight(camera, t);
    // Without a zoom factor both members that valueJson would write are still there, as null and
    // 0. A height that is not positive counts as no height and becomes null.
    return std::string("{\"rendered\": ") + (rendered ? "true" : "false") + ", " +
           (lens.hasZoomFactor ? valueJson("zoomFactor", lens.zoomFactor, t)
                               : std::string("\"zoomFactor\": null, \"zoomFactorKeys\": 0")) +
           ", \"viewHeight\": " + (height > 0 ? jsonNumber(height * lws::kDegreesPerRadian) : "null") +
           ", \"lensWordNotRead\": " + (lens.lensWord.empty() ? "null" : jsonString(lens.lensWord.c_str())) + "}";
}

// The summary must come from this same scene, since its pose vectors are read at index i with no
// bounds check. Items of every kind get the same keys; light and camera are null where they do not
// apply.
std::string itemJson(const lws::LightWaveScene& scene, const SceneSummary& summary, std::size_t i)
{
    const lws::Item& item = scene.items[i];
    // The closing brace of this object is added in the return below, just before "first".
    std::string channels = "{";
    for (int ch = 0; ch < lws::kChannelCount; ++ch)
        channels += std::string(ch ? ", \"" : "\"") + kChannelNames[ch] +
                    "\": " + std::to_string(item.motion.channels[ch].keys.size());
    return "{\"index\": " + std::to_string(i) + ", \"kind\": \"" + kindName(item.kind) +
           "\", \"name\": " + jsonString(item.name.c_str()) + ", \"layer\": " + std::to_string(item.layer) +
           ", \"parent\": " + indexJson(item.parent) + ", \"target\": " + indexJson(item.target) +
           ", \"pivot\": " + triple(item.pivot) + ", \"pivotGiven\": " + (item.hasPivot ? "true" : "false") +
           ", \"channels\": " + channels + "}, \"first\": " + poseJson(summary.first[i]) +
           ", \"last\": " + poseJson(summary.last[i]) + ", " + valueJson("dissolve", item.dissolve, summary.start) +
           ", \"light\": " + lightJson(item, summary.start) +
           ", \"camera\": " + cameraJson(scene, i, summary.start) + "}";
}

// Returns the two members "ambient" and "backdrop" without outer braces. Both backdrop flags and
// all the colours are written whichever backdrop is in use, so a reader has to consult the flags.
std::string worldJson(const lws::World& world, double t)
{
    return "\"ambient\": {\"color\": " + triple(world.ambientColor) + ", " +
           valueJson("intensity", world.ambientIntensity, t) + "},\n \"backdrop\": {\"solid\": " +
           (world.solidBackdrop ? "true" : "false") + ", \"gradient\": " + (world.gradientBackdrop ? "true" : "false") +
           ", \"color\": " + triple(world.backdropColor) + ", \"zenith\": " + triple(world.zenithColor) +
           ", \"sky\": " + triple(world.skyColor) + ", \"ground\": " + triple(world.groundColor) +
           ", \"nadir\": " + triple(world.nadirColor) + "}";
}

}  // namespace

std::string sceneJsonReport(const lws::LightWaveScene& scene, const SceneSummary& summary, const char* path)
{
    // Both arrays are left open here and closed in the return. The warnings key is there even when
    // there are none, as an empty array, unlike in the object report.
    std::string items = "[";
    for (std::size_t i = 0; i < scene.items.size(); ++i)
        items += (i ? ",\n  " : "\n  ") + itemJson(scene, summary, i);
    std::string warnings = "[";
    for (std::size_t i = 0; i < scene.warnings.size(); ++i)
        warnings += (i ? ", " : "") + jsonString(scene.warnings[i].text.c_str());
    return "{\"file\": " + jsonString(path) + ", \"form\": \"LWSC\", \"version\": " + std::to_string(scene.version) +
           ", \"framesPerSecond\": " + jsonNumber(scene.framesPerSecond) +
           ",\n \"firstFrame\": " + frameJson(scene.render.first, scene.render.hasFirst) +
           ", \"lastFrame\": " + frameJson(scene.render.last, scene.render.hasLast) +
           ", \"previewFirstFrame\": " + frameJson(scene.preview.first, scene.preview.hasFirst) +
           ", \"previewLastFrame\": " + frameJson(scene.preview.last, scene.preview.hasLast) +
           ", \"startTime\": " + jsonNumber(summary.start) + ", \"endTime\": " + jsonNumber(summary.end) +
           ",\n \"items\": " + items + "],\n " + worldJson(scene.world, summary.start) + ",\n \"warnings\": " + warnings +
           "]}\n";
}
