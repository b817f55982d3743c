// Texture coordinates of the LightWave surface mode (TexCoordMode::LightWave), beside the
// design's (Classic) ones for the same files.
#include "tests/objreader/fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace lwo;

namespace {

ModelPtr loadIn(const Object& object, TexCoordMode mode)
{
    std::string path = tempPath("lightwave-texcoords.lwo");
    EXPECT_TRUE(writeFile(path, writeLwo2(object)));
    ObjectLoadOptions options;
    options.texCoords = mode;
    ::testing::internal::CaptureStdout();
    ModelPtr model(loadObject(path.c_str(), nullptr, nullptr, options));
    ::testing::internal::GetCapturedStdout();
    std::remove(path.c_str());
    EXPECT_NE(model, nullptr);
    return model;
}

std::vector<float> uvsOf(const ModelPolygon& polygon)
{
    if (!polygon.texCoords)
        return {};
    return std::vector<float>(polygon.texCoords, polygon.texCoords + 2 * polygon.cornerCount);
}

void expectUvs(const std::vector<float>& actual, const std::vector<float>& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5) << what << " value " << i;
}

Surface surfaceWith(const std::string& name, const ImageMap& map)
{
    Surface surface = plainSurface(name, {1, 1, 1});
    surface.subChunks.push_back(blockSub(imageMapBlock(map)));
    return surface;
}

// A UV-mapped quad over points 0..3 (map "uv": corners of the unit square), a second quad
// over points 4..7 that the map does not cover, and a decoy map "other".
Object uvObject(const std::string& namedMap)
{
    Object object;
    Layer layer;
    uint32_t tag = tagIndex(object, "Skin");
    addQuad(layer, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, tag);
    addQuad(layer, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}, tag);
    VertexMap uv;
    uv.name = "uv";
    uv.points = {0, 1, 2, 3};
    uv.values = {0, 0, 1, 0, 1, 1, 0, 1};
    VertexMap other = uv;
    other.name = "other";
    other.values = {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f};
    VertexMap perPolygon;  // polygon 0's corner on point 2 has a value of its own
    perPolygon.name = "uv";
    perPolygon.perPolygon = true;
    perPolygon.points = {2};
    perPolygon.polygons = {0};
    perPolygon.values = {0.5f, 0.75f};
    layer.vmaps = {other, uv, perPolygon};
    object.layers.push_back(layer);
    ImageMap map;
    map.projection = 5;
    map.axis = 2;
    map.uvMap = namedMap;
    map.mapping.size = {4, 4, 4};
    object.surfaces.push_back(surfaceWith("Skin", map));
    object.clips.push_back(stillClip(0, "skin.png"));
    return object;
}

TEST(LightWaveTexCoords, UvProjectionTakesTheNamedMapWithPerPolygonValuesFirst)
{
    ModelPtr model = loadIn(uvObject("uv"), TexCoordMode::LightWave);
    ASSERT_NE(model, nullptr);
    const ModelPolygonList& polygons = model->layers->polygons;
    // v counts up in the map and down in the image.
    expectUvs(uvsOf(polygons.items[0]), {0, 1, 1, 1, 0.5f, 0.25f, 0, 0}, "mapped quad");
    // Corners outside the map: the design's planar mapping on the header axis (Z).
    expectUvs(uvsOf(polygons.items[1]), {1, 0.5f, 1.25f, 0.5f, 1.25f, 0.25f, 1, 0.25f}, "unmapped quad");

    ModelPtr missing = loadIn(uvObject("nowhere"), TexCoordMode::LightWave);
    ASSERT_NE(missing, nullptr);
    expectUvs(uvsOf(missing->layers->polygons.items[0]), {0.25f, 0.75f, 0.75f, 0.75f, 0.75f, 0.25f, 0.25f, 0.25f},
              "named map missing");

    ModelPtr classic = loadIn(uvObject("uv"), TexCoordMode::Classic);
    ASSERT_NE(classic, nullptr);
    expectUvs(uvsOf(classic->layers->polygons.items[0]), {0.25f, 0.75f, 0.75f, 0.75f, 0.75f, 0.25f, 0.25f, 0.25f},
              "classic ignores the map");
}

// One quad in a slanted plane, so that each axis projects it differently.
Object axisObject()
{
    Object object;
    Layer layer;
    const char* names[] = {"OnX", "OnY", "OnZ"};
    for (uint16_t axis = 0; axis < 3; ++axis) {
        uint32_t tag = tagIndex(object, names[axis]);
        addQuad(layer, {0, 0, 0}, {1, 0.5f, 0.25f}, {1, 1.5f, 0.75f}, {0, 1, 0.5f}, tag);
        ImageMap map;
        map.clip = 1;
        map.axis = 0;  // the header's axis is X for all three
        map.imageAxis = axis;
        map.mapping.size = {2, 4, 8};
        object.surfaces.push_back(surfaceWith(names[axis], map));
    }
    object.layers.push_back(layer);
    object.clips.push_back(stillClip(1, "grid.png"));
    return object;
}

TEST(LightWaveTexCoords, PlanarMapsOnTheImageMapsOwnAxis)
{
    // Planar: on X u = z / sz + 0.5, v = 0.5 - y / sy; on Y u = x / sx + 0.5, v = 0.5 - z / sz;
    // on Z u = x / sx + 0.5, v = 0.5 - y / sy.
    const std::vector<float> expected[3] = {
        {0.5f, 0.5f, 0.53125f, 0.375f, 0.59375f, 0.125f, 0.5625f, 0.25f},
        {0.5f, 0.5f, 1.0f, 0.46875f, 1.0f, 0.40625f, 0.5f, 0.4375f},
        {0.5f, 0.5f, 1.0f, 0.375f, 1.0f, 0.125f, 0.5f, 0.25f},
    };
    ModelPtr model = loadIn(axisObject(), TexCoordMode::LightWave);
    ModelPtr classic = loadIn(axisObject(), TexCoordMode::Classic);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(classic, nullptr);
    for (int axis = 0; axis < 3; ++axis) {
        expectUvs(uvsOf(model->layers->polygons.items[axis]), expected[axis], "axis " + std::to_string(axis));
        // The design maps all three on the header's axis.
        expectUvs(uvsOf(classic->layers->polygons.items[axis]), expected[0], "classic " + std::to_string(axis));
    }
}

TEST(LightWaveTexCoords, RoundMapsKeepWrapCountsAndMendTheSeam)
{
    Object object;
    Layer layer;
    uint32_t tag = tagIndex(object, "Can");
    // Across the seam on +z: x from -0.1 to 0.1 at radius 1, y from 0 to 1.
    addQuad(layer, {-0.1f, 0, 1}, {0.1f, 0, 1}, {0.1f, 1, 1}, {-0.1f, 1, 1}, tag);
    object.layers.push_back(layer);
    ImageMap map;
    map.clip = 1;
    map.projection = 1;
    map.imageAxis = 1;
    map.axis = 1;
    map.wrapWidth = 2;
    object.surfaces.push_back(surfaceWith("Can", map));
    object.clips.push_back(stillClip(1, "label.png"));

    ModelPtr model = loadIn(object, TexCoordMode::LightWave);
    ASSERT_NE(model, nullptr);
    std::vector<float> uv = uvsOf(model->layers->polygons.items[0]);
    ASSERT_EQ(uv.size(), 8u);
    float turn = float(std::atan(0.1) / 6.2831854);
    // Twice around; the corners left of the seam stay past it instead of jumping back to 0.
    expectUvs(uv, {2 * (1 + turn), 0.5f, 2 * (1 - turn), 0.5f, 2 * (1 - turn), -0.5f, 2 * (1 + turn), -0.5f},
              "cylinder");

    ModelPtr classic = loadIn(object, TexCoordMode::Classic);
    ASSERT_NE(classic, nullptr);
    std::vector<float> folded = uvsOf(classic->layers->polygons.items[0]);
    ASSERT_EQ(folded.size(), 8u);
    EXPECT_GT(std::fabs(folded[0] - folded[2]), 0.5f);  // the design stretches across the seam
    EXPECT_FLOAT_EQ(folded[5], 0.5f);                   // and raises a negative v
}

TEST(LightWaveTexCoords, OnlyTheFirstEnabledImageMapCounts)
{
    Object object;
    Layer layer;
    const char* names[] = {"Procedural", "Disabled"};
    for (const char* name : names)
        addQuad(layer, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, tagIndex(object, name));
    object.layers.push_back(layer);
    Surface procedural = plainSurface("Procedural", {1, 1, 1});
    procedural.subChunks.push_back(blockSub(proceduralBlock("\x80", makeId("COLR"), 2, "Turbulence", {1}, {1})));
    object.surfaces.push_back(procedural);

    // A disabled image map first, an enabled one on the Y axis after it.
    ImageMap first;
    first.clip = 1;
    first.imageAxis = 2;
    Block disabled = imageMapBlock(first);
    for (SubChunk& sub : disabled.header) {
        if (sub.id == makeId("ENAB"))
            sub = u2Sub(makeId("ENAB"), 0);
    }
    ImageMap second = first;
    second.ordinal = "\x90";
    second.imageAxis = 1;
    Surface layered = plainSurface("Disabled", {1, 1, 1});
    layered.subChunks = {blockSub(disabled), blockSub(imageMapBlock(second))};
    object.surfaces.push_back(layered);
    object.clips.push_back(stillClip(1, "grid.png"));

    ModelPtr model = loadIn(object, TexCoordMode::LightWave);
    ASSERT_NE(model, nullptr);
    const ModelPolygonList& polygons = model->layers->polygons;
    EXPECT_EQ(polygons.items[0].texCoords, nullptr);  // a procedural colour is no image
    const ModelSurface* surface = findSurface(*model, "Disabled");
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surfaceImageMap(surface), surface->colorTextures->next);
    EXPECT_EQ(surfaceImageMap(findSurface(*model, "Procedural")), nullptr);
    expectUvs(uvsOf(polygons.items[1]), {0.5f, 0.5f, 1.5f, 0.5f, 1.5f, 0.5f, 0.5f, 0.5f}, "planar on Y");

    ModelPtr classic = loadIn(object, TexCoordMode::Classic);
    ASSERT_NE(classic, nullptr);
    EXPECT_NE(classic->layers->polygons.items[0].texCoords, nullptr);
}

}  // namespace
