// The LightWave surface mode (SurfaceModel::LightWave): objects imported and drawn with their
// own surfaces, lit, UV-mapped, blended and two-sided; the design's mode beside it.
#include "engine/engine.h"
#include "tests/engine/scenebuilder.h"
#include "tests/engine/testsupport.h"
#include "tools/lwowriter/lwowriter.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;

// The pixel expected for a lit diffuse surface: colour x diffuse x (ambient 0.2 + N.L) with
// the light from (-1, 1, 1) in eye coordinates.
int litLevel(float colour, float nx, float ny, float nz)
{
    float light = (nx * -1.0f + ny + nz) / std::sqrt(3.0f);
    return static_cast<int>(std::lround(255.0f * colour * (0.2f + std::fmax(light, 0.0f))));
}

lwo::Surface surfaceOf(const std::string& name, lwo::Vec3 rgb, std::vector<lwo::SubChunk> extra = {})
{
    lwo::Surface surface = lwo::plainSurface(name, rgb);
    for (lwo::SubChunk& sub : extra)
        surface.subChunks.push_back(sub);
    return surface;
}

lwo::SubChunk value(const char (&id)[5], float v)
{
    return lwo::floatEnvSub(lwo::makeId(id), v);
}

// A luminous surface shows its own colour whatever the light: LUMI 1, DIFF 0.
std::vector<lwo::SubChunk> glowing()
{
    return {value("LUMI", 1.0f), value("DIFF", 0.0f)};
}

// A square of half size h at (x, y, z), facing +z (the camera at the origin looks at it).
void facingSquare(lwo::Layer& layer, float x, float y, float z, float h, std::uint32_t tag)
{
    lwo::addQuad(layer, {x - h, y - h, z}, {x + h, y - h, z}, {x + h, y + h, z}, {x - h, y + h, z}, tag);
}

class LightWaveSurfaces : public testing::Test {
protected:
    void SetUp() override
    {
        openTestWindow();
        scene = std::make_unique<Scene>(SurfaceModel::LightWave);
    }
    std::string load(const std::string& name, const lwo::Object& object)
    {
        std::string path = scratchPath(name);
        EXPECT_TRUE(lwo::writeFile(path, lwo::writeLwo2(object)));
        startCapture();
        EXPECT_TRUE(scene->loadFile(path.c_str()));
        return stopCapture();
    }
    void draw(const std::string& png)
    {
        scene->buildDisplayLists();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene->render(0.0);
        glFinish();
        saveFramePng(scratchPath(png));
    }
    std::unique_ptr<Scene> scene;
};

void expectNear(Rgb actual, Rgb expected, const std::string& what)
{
    EXPECT_NEAR(actual.r, expected.r, 3) << what;
    EXPECT_NEAR(actual.g, expected.g, 3) << what;
    EXPECT_NEAR(actual.b, expected.b, 3) << what;
}

TEST_F(LightWaveSurfaces, UntexturedObjectsAreVisibleAndShaded)
{
    // One square facing the camera, one turned by 60 degrees about Y towards the light, and
    // in a second object a square without any surface.
    lwo::Object object;
    lwo::Layer layer;
    std::uint32_t clay = lwo::tagIndex(object, "Clay");
    facingSquare(layer, 1.2f, 0, -5, 0.5f, clay);
    float c = std::cos(kPi / 3), s = std::sin(kPi / 3);
    lwo::addQuad(layer, {-1.2f - 0.5f * c, -0.5f, -5 + 0.5f * s}, {-1.2f + 0.5f * c, -0.5f, -5 - 0.5f * s},
                 {-1.2f + 0.5f * c, 0.5f, -5 - 0.5f * s}, {-1.2f - 0.5f * c, 0.5f, -5 + 0.5f * s}, clay);
    object.layers.push_back(layer);
    object.surfaces.push_back(surfaceOf("Clay", {0.8f, 0.4f, 0.2f}));
    std::string log = load("clay.lwo", object);
    EXPECT_EQ(log.find("non trouve"), std::string::npos) << log;

    lwo::Object bare;
    bare.layers.emplace_back();
    facingSquare(bare.layers[0], 0, 1.3f, -5, 0.4f, lwo::kNoTag);
    load("bare.lwo", bare);
    draw("lightwave-shaded.png");

    // World +x is on the left of the picture.
    Rgb facing = pixelAt(320 - 139, 240);
    Rgb turned = pixelAt(320 + 139, 240);
    // The turned square's normal (sin 60, 0, cos 60) is mirrored to eye x < 0, towards the light.
    expectNear(facing, {litLevel(0.8f, 0, 0, 1), litLevel(0.4f, 0, 0, 1), litLevel(0.2f, 0, 0, 1)}, "facing");
    expectNear(turned, {litLevel(0.8f, -s, 0, c), litLevel(0.4f, -s, 0, c), litLevel(0.2f, -s, 0, c)}, "turned");
    EXPECT_GT(turned.r, facing.r + 20);
    int grey = litLevel(200.0f / 255.0f, 0, 0, 1);
    expectNear(pixelAt(320, 240 - 150), {grey, grey, grey}, "no surface: LightWave's default");

    // The design's mode draws none of them (no textured surface decides a pass).
    scene = std::make_unique<Scene>();
    startCapture();
    scene->loadFile(scratchPath("clay.lwo").c_str());
    scene->loadFile(scratchPath("bare.lwo").c_str());
    stopCapture();
    draw("design-untextured.png");
    EXPECT_EQ(pixelAt(320 - 139, 240).r, 0);
    EXPECT_EQ(pixelAt(320, 240 - 150).r, 0);
}

TEST_F(LightWaveSurfaces, AUvMappedQuadShowsItsFourTexelsWhereTheMapPutsThem)
{
    // Quadrants of 2 x 2 texels (so that filtering at their middles sees one colour), from
    // the top: red, green / blue, yellow.
    std::vector<std::uint8_t> rgb;
    const std::uint8_t quadrants[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            rgb.insert(rgb.end(), quadrants[(y / 2) * 2 + x / 2], quadrants[(y / 2) * 2 + x / 2] + 3);
    std::string image = scratchPath("four.png");
    writeRgbPng(image, 4, 4, rgb);
    lwo::Object object;
    lwo::Layer layer;
    facingSquare(layer, 0, 0, -4, 1, lwo::tagIndex(object, "Decal"));
    // As a modeller maps it seen from the front: u to the viewer's right (world -x), v up.
    lwo::VertexMap uv;
    uv.name = "Front";
    uv.points = {0, 1, 2, 3};
    uv.values = {1, 0, 0, 0, 0, 1, 1, 1};
    layer.vmaps.push_back(uv);
    object.layers.push_back(layer);
    lwo::ImageMap map;
    map.clip = 1;
    map.projection = 5;
    map.uvMap = "Front";
    lwo::Surface decal = surfaceOf("Decal", {0.5f, 0.5f, 0.5f}, glowing());
    decal.subChunks.push_back(lwo::blockSub(lwo::imageMapBlock(map)));
    object.surfaces.push_back(decal);
    object.clips.push_back(lwo::stillClip(1, image));
    load("decal.lwo", object);
    draw("lightwave-uv.png");

    // Quadrant centres: 72 pixels from the middle (the square spans 145 pixels each way).
    expectNear(pixelAt(320 - 72, 240 - 72), {255, 0, 0}, "top left");
    expectNear(pixelAt(320 + 72, 240 - 72), {0, 255, 0}, "top right");
    expectNear(pixelAt(320 - 72, 240 + 72), {0, 0, 255}, "bottom left");
    expectNear(pixelAt(320 + 72, 240 + 72), {255, 255, 0}, "bottom right");
}

TEST_F(LightWaveSurfaces, TransparentSurfacesBlendOverLaterObjectsAndTwoSidedOnesShowTheirBack)
{
    // The glass is the first object, the wall behind it the second: the glass must still be
    // blended over the wall.
    lwo::Object glass;
    glass.layers.emplace_back();
    facingSquare(glass.layers[0], 0, 0, -4, 0.6f, lwo::tagIndex(glass, "Glass"));
    std::vector<lwo::SubChunk> clear = glowing();
    clear.push_back(value("TRAN", 0.5f));
    glass.surfaces.push_back(surfaceOf("Glass", {1, 1, 1}, clear));
    load("glass.lwo", glass);

    lwo::Object wall;
    wall.layers.emplace_back();
    facingSquare(wall.layers[0], 0, 0, -6, 2, lwo::tagIndex(wall, "Wall"));
    wall.surfaces.push_back(surfaceOf("Wall", {1, 0, 0}, glowing()));
    // Two squares seen from behind (corners in the other order): one two-sided, one not.
    for (const char* name : {"Sheet", "Card"}) {
        float x = std::string(name) == "Sheet" ? 2.6f : -2.6f;
        lwo::addQuad(wall.layers[0], {x - 0.4f, -0.4f, -5}, {x - 0.4f, 0.4f, -5}, {x + 0.4f, 0.4f, -5},
                     {x + 0.4f, -0.4f, -5}, lwo::tagIndex(wall, name));
    }
    std::vector<lwo::SubChunk> twoSided = glowing();
    twoSided.push_back(lwo::u2Sub(lwo::makeId("SIDE"), 3));
    wall.surfaces.push_back(surfaceOf("Sheet", {0, 1, 0}, twoSided));
    wall.surfaces.push_back(surfaceOf("Card", {0, 0, 1}, glowing()));
    load("wall.lwo", wall);
    draw("lightwave-glass.png");

    expectNear(pixelAt(320, 240), {255, 128, 128}, "glass over the wall");
    expectNear(pixelAt(320, 240 - 120), {255, 0, 0}, "wall");
    expectNear(pixelAt(320 - 301, 240), {0, 255, 0}, "two-sided back");
    expectNear(pixelAt(320 + 301, 240), {0, 0, 0}, "one-sided back is culled");
}

// Triangles of one surface share a begin/end: a hand-built one that names a missing point is
// left out whole instead of shifting the corners of those after it.
TEST_F(LightWaveSurfaces, ATriangleNamingAMissingPointLeavesTheOthersWhole)
{
    SceneObject* entry = scene->addObject("hand-built");
    SceneSurface* glow = scene->addSurface("Glow");
    glow->emission[0] = glow->emission[1] = glow->emission[2] = 1.0f;
    glow->opacity = 1.0f;
    for (float x : {1.5f, 0.0f, -1.5f})
        addPolygonOnce(*entry, {{x - 0.5f, -0.5f, -5}, {x + 0.5f, -0.5f, -5}, {x, 0.5f, -5}}, glow);
    ASSERT_EQ(entry->polygonCount, 6);
    entry->polygons[2].vertexRefs[1] = 99;  // the middle triangle, one winding
    entry->polygons[3].vertexRefs[1] = 99;  // and the other
    draw("lightwave-missing-point.png");
    expectNear(pixelAt(320 - 174, 250), {255, 255, 255}, "first triangle");
    expectNear(pixelAt(320, 250), {0, 0, 0}, "left out");
    expectNear(pixelAt(320 + 174, 250), {255, 255, 255}, "last triangle");
}

}  // namespace
