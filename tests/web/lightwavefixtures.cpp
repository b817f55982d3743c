// Show folders of lit LightWave content for the browser tests (see lightwavefixtures.h): a wall
// of small quads and smooth balls before a camera at (0, 0, -10) looking along +Z, lit by the
// scene's lights, each fixture showing one thing the browser's GL must do as the desktop GL does.
#include "tests/web/lightwavefixtures.h"

#include "tests/e2e/showharness.h"
#include "tools/lwowriter/lwowriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>

namespace {

constexpr double kPi = 3.14159265358979323846;

double radians(double degrees)
{
    return degrees * kPi / 180.0;
}

std::string number(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// ---- Objects ----

// A grid of n x m quads from (x0, y0) over width x height at depth z, its points shared; its
// visible side toward the camera (-Z), or away from it.
void addGrid(lwo::Layer& layer, int n, int m, float x0, float y0, float width, float height, float z,
             bool towardCamera, std::uint32_t tag)
{
    const std::uint32_t first = static_cast<std::uint32_t>(layer.points.size());
    for (int j = 0; j <= m; ++j)
        for (int i = 0; i <= n; ++i)
            lwo::addPoint(layer, {x0 + width * static_cast<float>(i) / static_cast<float>(n),
                                  y0 + height * static_cast<float>(j) / static_cast<float>(m), z});
    auto at = [&](int i, int j) { return first + static_cast<std::uint32_t>(j * (n + 1) + i); };
    for (int j = 0; j < m; ++j) {
        for (int i = 0; i < n; ++i) {
            // The face's normal is (second - first) x (last - first).
            if (towardCamera)
                lwo::addPolygon(layer, {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)}, tag);
            else
                lwo::addPolygon(layer, {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, tag);
        }
    }
}

// A ball of 24 x 12 quads (triangles at the poles) about centre, its points shared, facing out;
// with a top of false, its lower half only (a bowl).
void addBall(lwo::Layer& layer, lwo::Vec3 centre, float radius, std::uint32_t tag, bool top = true)
{
    constexpr int kSlices = 24, kStacks = 12;
    const int stacks = top ? kStacks : kStacks / 2;
    const std::uint32_t first = static_cast<std::uint32_t>(layer.points.size());
    for (int j = 0; j <= stacks; ++j) {
        const double b = kPi * j / kStacks - kPi / 2;
        for (int i = 0; i < kSlices; ++i) {
            const double a = 2 * kPi * i / kSlices;
            lwo::addPoint(layer, {centre.x + radius * static_cast<float>(std::cos(b) * std::cos(a)),
                                  centre.y + radius * static_cast<float>(std::sin(b)),
                                  centre.z + radius * static_cast<float>(std::cos(b) * std::sin(a))});
        }
    }
    auto at = [&](int i, int j) { return first + static_cast<std::uint32_t>(j * kSlices + i % kSlices); };
    for (int j = 0; j < stacks; ++j) {
        for (int i = 0; i < kSlices; ++i) {
            if (j == 0)
                lwo::addPolygon(layer, {at(i, 0), at(i, 1), at(i + 1, 1)}, tag);
            else if (j == kStacks - 1)
                lwo::addPolygon(layer, {at(i, j), at(i, j + 1), at(i + 1, j)}, tag);
            else
                lwo::addPolygon(layer, {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)}, tag);
        }
    }
}

struct Finish {
    lwo::Vec3 colour;
    float diffuse = 1.0f, specularity = 0.0f, glossiness = 0.4f, luminosity = 0.0f;
    bool doubleSided = false;
    std::string vertexColours;  // the RGB map VCOL names, when set
};

Finish finishOf(lwo::Vec3 colour, float diffuse, float specularity, float glossiness, float luminosity = 0.0f)
{
    Finish finish;
    finish.colour = colour;
    finish.diffuse = diffuse;
    finish.specularity = specularity;
    finish.glossiness = glossiness;
    finish.luminosity = luminosity;
    return finish;
}

lwo::Surface surfaceOf(const std::string& name, const Finish& finish)
{
    lwo::Surface surface = lwo::plainSurface(name, finish.colour);
    surface.subChunks.push_back(lwo::floatEnvSub(lwo::makeId("DIFF"), finish.diffuse));
    surface.subChunks.push_back(lwo::floatEnvSub(lwo::makeId("SPEC"), finish.specularity));
    surface.subChunks.push_back(lwo::floatEnvSub(lwo::makeId("GLOS"), finish.glossiness));
    surface.subChunks.push_back(lwo::floatEnvSub(lwo::makeId("LUMI"), finish.luminosity));
    surface.subChunks.push_back(lwo::smoothingSub(static_cast<float>(radians(40))));
    if (finish.doubleSided)
        surface.subChunks.push_back(lwo::u2Sub(lwo::makeId("SIDE"), 3));
    if (!finish.vertexColours.empty()) {
        lwo::SubChunk colours{lwo::makeId("VCOL"), {}, std::nullopt};
        lwo::putF4(colours.data, 1.0f);
        lwo::putVX(colours.data, 0);
        lwo::putId(colours.data, lwo::makeId("RGB "));
        lwo::putS0(colours.data, finish.vertexColours);
        surface.subChunks.push_back(colours);
    }
    return surface;
}

// An RGB map over every point of the layer: colours that change across the view, none of them
// dark.
void addVertexColours(lwo::Layer& layer, const std::string& name)
{
    lwo::VertexMap map;
    map.type = lwo::makeId("RGB ");
    map.dim = 3;
    map.name = name;
    for (std::uint32_t p = 0; p < layer.points.size(); ++p) {
        const lwo::Vec3& at = layer.points[p];
        map.points.push_back(p);
        map.values.push_back(0.55f + 0.45f * std::sin(at.x * 0.9f));
        map.values.push_back(0.55f + 0.45f * std::sin(at.y * 1.3f + 1.0f));
        map.values.push_back(0.55f + 0.45f * std::cos(at.x * 0.7f + at.y * 0.5f));
    }
    layer.vmaps.push_back(map);
}

// One layer of one surface, built by shape.
lwo::Object objectOf(const std::string& surface, const Finish& finish,
                     const std::function<void(lwo::Layer&, std::uint32_t)>& shape)
{
    lwo::Object object;
    object.layers.emplace_back();
    shape(object.layers[0], lwo::tagIndex(object, surface));
    if (!finish.vertexColours.empty())
        addVertexColours(object.layers[0], finish.vertexColours);
    object.surfaces.push_back(surfaceOf(surface, finish));
    return object;
}

// The wall behind everything: 40 x 30 quads, 8 x 6 units at z = 2.
lwo::Object wall(const Finish& finish, bool towardCamera = true)
{
    return objectOf("Wall", finish, [&](lwo::Layer& layer, std::uint32_t tag) {
        addGrid(layer, 40, 30, -4, -3, 8, 6, 2, towardCamera, tag);
    });
}

// A ball of its own surface (the Scene keeps one surface of each name).
lwo::Object ball(const std::string& surface, const Finish& finish, float radius, bool top = true)
{
    return objectOf(surface, finish,
                    [&](lwo::Layer& layer, std::uint32_t tag) { addBall(layer, {0, 0, 0}, radius, tag, top); });
}

// ---- Scenes ----

// A 6.x motion that stands still: position, heading, pitch and bank (radians), scale 1.
std::string motion(const std::string& keyword, std::vector<double> values)
{
    values.resize(6, 0.0);
    values.insert(values.end(), {1, 1, 1});
    std::string text = keyword + "\nNumChannels 9\n";
    for (std::size_t channel = 0; channel < values.size(); ++channel)
        text += "Channel " + std::to_string(channel) + "\n{ Envelope\n  1\n  Key " + number(values[channel]) +
                " 0 0 0 0 0 0 0 0\n  Behaviors 1 1\n}\n";
    return text;
}

std::string objectItem(int index, const std::string& path, std::vector<double> place, const std::string& more = "")
{
    return "LoadObjectLayer 1 1000000" + std::to_string(index) + " " + path + "\n" + motion("ObjectMotion", place) +
           more + "\n";
}

enum LightKind { kDistant = 0, kPoint = 1, kSpot = 2 };

struct Light {
    LightKind kind;
    lwo::Vec3 colour;
    double intensity;
    std::vector<double> place;  // position, heading, pitch (degrees): a light shines along its +Z
    double cone = 0, edge = 0;  // degrees, spot lights
};

std::string lightItem(int index, const Light& light)
{
    std::vector<double> place = light.place;
    place.resize(5, 0.0);
    place[3] = radians(place[3]);
    place[4] = radians(place[4]);
    std::string text = "AddLight 2000000" + std::to_string(index) + "\nLightName Light" + std::to_string(index) + "\n" +
                       motion("LightMotion", place) + "LightColor " + number(light.colour.x) + " " +
                       number(light.colour.y) + " " + number(light.colour.z) + "\nLightIntensity " +
                       number(light.intensity) + "\nLightType " + std::to_string(light.kind) + "\n";
    if (light.kind == kSpot)
        text += "LightConeAngle " + number(radians(light.cone)) + "\nLightEdgeAngle " + number(radians(light.edge)) + "\n";
    return text + "\n";
}

std::string sceneText(const std::string& items, const std::vector<Light>& lights, double ambient)
{
    std::string text = "LWSC\n3\n\nFirstFrame 0\nLastFrame 600\nFramesPerSecond 30\n\n" + items;
    for (std::size_t i = 0; i < lights.size(); ++i)
        text += lightItem(static_cast<int>(i), lights[i]);
    return text + "AmbientColor 1 1 1\nAmbientIntensity " + number(ambient) + "\n";
}

// ---- The show folder ----

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

void writeObject(const std::string& folder, const std::string& relative, const lwo::Object& object)
{
    lwo::writeFile(folder + "/" + relative, lwo::writeLwo2(object));
}

// The scene played in every phase through a camera at (0, 0, -10) looking along +Z (as zofcam
// writes a LightWave camera there), for 600 frames.
void writeShow(const std::string& folder, const std::string& scene)
{
    const std::string key = "<pos> 0 0 -10\n<ang> 0 180 0\n";
    writeText(folder + "/Scenes/fixture.lws", scene);
    writeText(folder + "/IMAGES/camera.zof",
              "Zuno_Object_File\nVersion 3\n<anim_speed> 60\n<keyframe> 0\n" + key + "<keyframe> 600\n" + key);
    writeText(folder + "/IMAGES/text-zelvanore.txt", "<Pages> 1 <Lines> 1 <Text> \" \"\n");
    writeText(folder + "/IMAGES/config-zelvanore.txt", "<Zelvanore_config_file>\n"
                                                       "<ville_lwo_file> 'Scenes/fixture.lws'\n"
                                                       "<ville_zof_file> 'IMAGES/camera.zof'\n"
                                                       "<interface_lwo_file1> 'Scenes/fixture.lws'\n"
                                                       "<interface_zof_file1> 'IMAGES/camera.zof'\n"
                                                       "<interface_zof_file2> 'IMAGES/camera.zof'\n"
                                                       "<lightwave_surfaces> ON\n"
                                                       "<lightwave_scenes> ON\n"
                                                       "<end>\n");
}

// ---- The fixtures ----

const Finish kMatteWall = finishOf({0.7f, 0.7f, 0.65f}, 1.0f, 0.2f, 0.3f);
const Finish kShinyBall = finishOf({0.9f, 0.9f, 0.9f}, 0.8f, 0.7f, 0.5f);

// Eight lights: a red point light, a green spot light with a soft edge, a blue distant light and
// five more of the three kinds, on the wall and a shiny ball.
std::string eightLights(const std::string& folder)
{
    writeObject(folder, "Scenes/wall.lwo", wall(kMatteWall));
    writeObject(folder, "Scenes/ball.lwo", ball("Ball", kShinyBall, 1.2f));
    const std::vector<Light> lights = {
        {kPoint, {1.0f, 0.15f, 0.1f}, 0.7, {2.5, 1.5, -1.5}},
        {kSpot, {0.1f, 1.0f, 0.2f}, 0.8, {-2.0, -0.8, -4.0, 0, 0}, 20, 10},
        {kDistant, {0.3f, 0.4f, 1.0f}, 0.35, {0, 0, 0, 30, 20}},
        {kPoint, {0.9f, 0.8f, 0.1f}, 0.25, {-3.5, 2.5, -1.0}},
        {kSpot, {0.9f, 0.2f, 0.9f}, 0.6, {1.5, 3.0, -3.0, 0, 35}, 15, 6},
        {kDistant, {0.2f, 0.2f, 0.2f}, 0.6, {0, 0, 0, -40, -10}},
        {kPoint, {0.1f, 0.9f, 0.9f}, 0.3, {0.0, -2.5, -2.0}},
        {kSpot, {1.0f, 0.5f, 0.1f}, 0.7, {3.5, -2.0, -4.0, -20, -10}, 12, 12},
    };
    return sceneText(objectItem(0, "Scenes/wall.lwo", {}) + objectItem(1, "Scenes/ball.lwo", {1.2, 0.3, 0}), lights,
                     0.08);
}

// Vertex colours standing for the surfaces' colour under a white and a red light.
std::string vertexColours(const std::string& folder)
{
    Finish painted = kMatteWall;
    painted.vertexColours = "Paint";
    writeObject(folder, "Scenes/wall.lwo", wall(painted));
    Finish paintedBall = kShinyBall;
    paintedBall.vertexColours = "Paint";
    writeObject(folder, "Scenes/ball.lwo", ball("Ball", paintedBall, 1.4f));
    const std::vector<Light> lights = {{kDistant, {1, 1, 1}, 0.7, {0, 0, 0, 20, 25}},
                                       {kPoint, {1.0f, 0.3f, 0.3f}, 0.6, {-2.0, -1.0, -2.0}}};
    return sceneText(objectItem(0, "Scenes/wall.lwo", {}) + objectItem(1, "Scenes/ball.lwo", {-0.8, 0, 0}), lights,
                     0.15);
}

// A luminous ball and a half luminous one before a lit wall, under a dim light.
std::string luminousSurface(const std::string& folder)
{
    writeObject(folder, "Scenes/wall.lwo", wall(kMatteWall));
    writeObject(folder, "Scenes/glow.lwo", ball("Glow", finishOf({1.0f, 0.6f, 0.1f}, 0.2f, 0.0f, 0.4f, 1.0f), 1.0f));
    writeObject(folder, "Scenes/half.lwo", ball("Half", finishOf({0.2f, 0.5f, 1.0f}, 0.8f, 0.5f, 0.4f, 0.5f), 1.0f));
    const std::vector<Light> lights = {{kPoint, {0.8f, 0.8f, 0.7f}, 0.6, {0.0, 2.0, -3.0}}};
    return sceneText(objectItem(0, "Scenes/wall.lwo", {}) + objectItem(1, "Scenes/glow.lwo", {-1.6, 0, 0}) +
                         objectItem(2, "Scenes/half.lwo", {1.6, 0, 0}),
                     lights, 0.1);
}

// A double-sided wall turned away from the camera and a double-sided bowl seen from inside, lit
// from the camera's side: their backs are lit as their own faces would be.
std::string twoSidedFromBehind(const std::string& folder)
{
    Finish both = kMatteWall;
    both.doubleSided = true;
    both.colour = {0.3f, 0.8f, 0.5f};
    writeObject(folder, "Scenes/wall.lwo", wall(both, false));
    Finish bowl = kShinyBall;
    bowl.doubleSided = true;
    bowl.colour = {0.9f, 0.5f, 0.3f};
    writeObject(folder, "Scenes/bowl.lwo", ball("Bowl", bowl, 1.6f, false));
    const std::vector<Light> lights = {{kPoint, {1, 1, 1}, 0.9, {-1.0, 1.0, -4.0}},
                                       {kDistant, {0.4f, 0.4f, 0.9f}, 0.5, {0, 0, 0, 15, 30}}};
    // The bowl tipped toward the camera, so that its inside shows.
    return sceneText(objectItem(0, "Scenes/wall.lwo", {}) +
                         objectItem(1, "Scenes/bowl.lwo", {0.5, 0.5, -1, 0, radians(-50), 0}),
                     lights, 0.1);
}

// A ball half dissolved before a lit wall.
std::string halfDissolved(const std::string& folder)
{
    writeObject(folder, "Scenes/wall.lwo", wall(kMatteWall));
    writeObject(folder, "Scenes/ball.lwo", ball("Ball", kShinyBall, 1.6f));
    const std::vector<Light> lights = {{kDistant, {1, 1, 1}, 0.8, {0, 0, 0, 25, 20}},
                                       {kPoint, {0.3f, 0.5f, 1.0f}, 0.7, {2.0, -1.0, -3.0}}};
    return sceneText(objectItem(0, "Scenes/wall.lwo", {}) +
                         objectItem(1, "Scenes/ball.lwo", {0.3, 0.2, 0}, "ObjectDissolve 0.5\n"),
                     lights, 0.1);
}

struct Builder {
    LightWaveFixture fixture;
    std::string (*scene)(const std::string& folder);
};

const std::vector<Builder>& builders()
{
    static const std::vector<Builder> all = {
        {{"lights", "eight lights: point, spot with a soft edge, distant, in colours"}, eightLights},
        {{"vertex-colours", "vertex colours under light"}, vertexColours},
        {{"luminous", "a luminous surface"}, luminousSurface},
        {{"two-sided", "a two-sided surface seen from behind"}, twoSidedFromBehind},
        {{"dissolved", "an item half dissolved"}, halfDissolved},
    };
    return all;
}

}  // namespace

const std::vector<LightWaveFixture>& lightWaveFixtures()
{
    static const std::vector<LightWaveFixture> all = [] {
        std::vector<LightWaveFixture> fixtures;
        for (const Builder& builder : builders())
            fixtures.push_back(builder.fixture);
        return fixtures;
    }();
    return all;
}

bool writeLightWaveFixture(const std::string& name, const std::string& folder)
{
    for (const Builder& builder : builders()) {
        if (builder.fixture.name != name)
            continue;
        std::system(("mkdir -p " + shellQuoted(folder + "/Scenes") + " " + shellQuoted(folder + "/IMAGES")).c_str());
        writeShow(folder, builder.scene(folder));
        return true;
    }
    return false;
}
