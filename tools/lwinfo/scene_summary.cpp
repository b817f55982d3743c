// What lwinfo reports of a scene file: read whole, and each item's world pose evaluated at the
// scene's first and last time.
#include "tools/lwinfo/lwinfo.h"

#include "platform/platform.h"

#include <cstdio>
#include <cstring>

namespace {

// Recognises and reads scene files, and works out the time span and item poses that both scene
// reports print. The expected order is isSceneFile, then readSceneFile, then summariseScene on the
// filled scene. Poses come from world matrices computed for the whole scene at one time, with the
// matrix, pose and item of one index belonging together. The name tables turn enumerators and
// channel numbers into report words.
std::vector<WorldPose> posesAt(const lws::LightWaveScene& scene, double t)
{
    std::vector<lws::Matrix4> world;
    lws::worldMatrices(scene, t, world);
    std::vector<WorldPose> poses(scene.items.size());
    for (std::size_t i = 0; i < scene.items.size(); ++i) {
        const lws::Item& item = scene.items[i];
        // The item's own angles choose among the equal turns, so that its keys read back.
        lws::ItemPose own = lws::itemPose(item, t);
        lws::Angles angles = lws::rotationAngles(world[i], {own.heading, own.pitch, own.bank});
        // The conversion comes last, because rotationAngles takes and returns radians.
        const double degrees = lws::kDegreesPerRadian;
        poses[i] = {t, lws::worldPosition(item, world[i]),
                    {angles.heading * degrees, angles.pitch * degrees, angles.bank * degrees}};
    }
    return poses;
}

}  // namespace

// The position in this table is the channel number used for motion.channels, so the order matters.
const char* const kChannelNames[lws::kChannelCount] = {"x",    "y",    "z",      "heading", "pitch",
                                                       "bank", "scaleX", "scaleY", "scaleZ"};

const char* kindName(lws::ItemKind kind)
{
    switch (kind) {
    case lws::ItemKind::Object:
        return "object";
    case lws::ItemKind::Null:
        return "null";
    case lws::ItemKind::Light:
        return "light";
    case lws::ItemKind::Camera:
        return "camera";
    }
    // Reached only by a value that is none of the enumerators above.
    return "?";
}

const char* lightTypeName(lws::LightType type)
{
    // Indexed by the enumerator's value with no range check: a new light type needs its name at
    // the matching place.
    static const char* const names[] = {"distant", "point", "spot", "linear", "area"};
    return names[static_cast<int>(type)];
}

bool isSceneFile(const char* path)
{
    char magic[4] = {};
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    // A file shorter than four bytes fails the first test and is not compared. One that cannot be
    // opened also counts as no scene, so main passes it to the object loader.
    bool scene = std::fread(magic, 1, 4, file) == 4 && std::memcmp(magic, "LWSC", 4) == 0;
    std::fclose(file);
    return scene;
}

bool readSceneFile(const char* path, lws::LightWaveScene& scene, std::string& error)
{
    std::string text;
    switch (readWholeFile(path, lws::kMostSceneFileBytes, text)) {
    case WholeFile::Read:
        // Once the text is read, both the result and the message are the parser's.
        return lws::readLightWaveScene(text, scene, error);
    case WholeFile::CannotOpen:
        error = "cannot open it";
        return false;
    case WholeFile::TooLarge:
        // Shifting by 20 divides by 1048576, turning bytes into whole MiB.
        error = "it is larger than " + std::to_string(lws::kMostSceneFileBytes >> 20) + " MiB";
        return false;
    case WholeFile::CannotRead:
        break;
    }
    error = "cannot read it";
    return false;
}

SceneSummary summariseScene(const lws::LightWaveScene& scene)
{
    SceneSummary summary;
    // Fills in both times, which the two calls below depend on.
    lws::sceneTimeSpan(scene, summary.start, summary.end);
    summary.first = posesAt(scene, summary.start);
    summary.last = posesAt(scene, summary.end);
    return summary;
}
