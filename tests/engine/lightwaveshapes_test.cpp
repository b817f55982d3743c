// The LightWave surface model's geometry and colours, drawn: concave and holed polygons,
// SubPatch cages, vertex colours, transparent shells sorted by depth, the features it names
// as not drawn, and the shape counts lwinfo reports.
#include "engine/engine.h"
#include "objreader/objreader.h"
#include "tests/engine/testsupport.h"
#include "tools/lwowriter/lwowriter.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds small LightWave objects in memory, writes them out as files, loads those through a Scene
// and checks the pixels or the log that come back. The helpers make surfaces and outlines and turn
// world points into picture positions. In the fixture, fresh gives an empty scene, write turns an
// object into a scratch file, load adds it to the scene and returns its log, and draw renders and
// leaves the frame for pixelAt. Loads add up within one scene, so a case that wants only its own
// object calls fresh first. The last test needs no window: it loads a model directly and compares
// shape counts.
constexpr float kPi = 3.14159265f;
// Pixels per unit at distance 1 from the camera (45 degree field of view, 480 rows).
constexpr float kFocal = 579.4f;

// The array reference takes only literals of exactly four characters plus the terminator, so an
// identifier of the wrong length fails to compile.
lwo::SubChunk value(const char (&id)[5], float v)
{
    return lwo::floatEnvSub(lwo::makeId(id), v);
}

// A surface that shows its own colour whatever the light: LUMI 1, DIFF 0.
lwo::Surface glowSurface(const std::string& name, lwo::Vec3 rgb)
{
    lwo::Surface surface = lwo::plainSurface(name, rgb);
    // With diffuse at zero the lamp adds nothing, so a test can compare the pixel with the
    // surface's colour directly: {1, 1, 0} is expected to read as red 255 and blue 0.
    surface.subChunks.push_back(value("LUMI", 1.0f));
    surface.subChunks.push_back(value("DIFF", 0.0f));
    return surface;
}

// The picture's column and row of a point in front of the camera (world +x on the left).
int column(float x, float z)
{
    // The depth must be negative, in front of the camera, since it is divided by. For x = 1.5 at z
    // = -5 the offset is 579.4 * 1.5 / 5, about 174 pixels, giving column 146, left of the centre
    // at 320.
    return static_cast<int>(std::lround(320.0f - kFocal * x / -z));
}

// Rows are counted downward from the top of the picture, so a larger y gives a smaller row.
int row(float y, float z)
{
    return static_cast<int>(std::lround(240.0f - kFocal * y / -z));
}

// The black clear colour sums to 0, and the threshold of 30 leaves room for rounding while still
// catching dim surfaces.
bool lit(Rgb pixel)
{
    return pixel.r + pixel.g + pixel.b > 30;
}

// One polygon over new points of layer, corners (x, y) at depth z.
void flatPolygon(lwo::Layer& layer, const std::vector<std::array<float, 2>>& corners, float z, std::uint32_t tag)
{
    // Each call adds its own points, so polygons made here share none, even where their corners
    // coincide.
    std::vector<std::uint32_t> points;
    for (const auto& c : corners)
        points.push_back(lwo::addPoint(layer, {c[0], c[1], z}));
    lwo::addPolygon(layer, points, tag);
}

// A square ring as LightWave stores it: the outer outline, a bridge to the hole and the
// hole's outline the other way round, in one polygon.
void ringPolygon(lwo::Layer& layer, float outer, float inner, float z, std::uint32_t tag)
{
    // The outer corners run counter-clockwise and the hole's are listed backwards. The first outer
    // and first inner corner each appear twice, because the bridge is walked in and back out; that
    // makes ten corners, which cut into 10 - 2 = 8 triangles.
    std::uint32_t o[4], i[4];
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k) {
        o[k] = lwo::addPoint(layer, {outer * signs[k][0], outer * signs[k][1], z});
        i[k] = lwo::addPoint(layer, {inner * signs[k][0], inner * signs[k][1], z});
    }
    lwo::addPolygon(layer, {o[0], o[1], o[2], o[3], o[0], i[0], i[3], i[2], i[1], i[0]}, tag);
}

// An L whose outline starts at a corner from which a fan covers part of the notch.
void lPolygon(lwo::Layer& layer, float z, std::uint32_t tag)
{
    // A fan from (2, 0) would begin with the triangle (2, 0), (0, 0), (0, 2), which lies in the
    // notch. The point (0.6, 0.6) falls inside it, since 0.6 + 0.6 is less than 2, so sampling
    // there tells a fan from a proper tessellation.
    flatPolygon(layer, {{2, 0}, {0, 0}, {0, 2}, {-2, 2}, {-2, -2}, {2, -2}}, z, tag);
}

// The map is chosen by type and name together, and the type must be four characters, so "RGB "
// keeps its trailing space.
lwo::SubChunk vertexColourSub(float intensity, const char (&type)[5], const std::string& map)
{
    // The order of the writes is the layout of the sub-chunk: intensity, envelope index (0 for
    // none), map type, map name. Swapping two of them would make a reader take one field for
    // another.
    lwo::SubChunk sub{lwo::makeId("VCOL"), {}, std::nullopt};
    lwo::putF4(sub.data, intensity);
    lwo::putVX(sub.data, 0);
    lwo::putId(sub.data, lwo::makeId(type));
    lwo::putS0(sub.data, map);
    return sub;
}

// Holds one Scene at a time. Tests fill it with one or more loads before calling draw.
class LightWaveShapes : public testing::Test {
protected:
    void SetUp() override
    {
        openTestWindow();
        fresh();
    }
    // Replaces the scene, dropping everything loaded into the previous one; the window opened by
    // SetUp stays.
    void fresh(SurfaceModel model = SurfaceModel::LightWave) { scene = std::make_unique<Scene>(model); }
    std::string write(const std::string& name, const lwo::Object& object)
    {
        std::string path = scratchPath(name);
        EXPECT_TRUE(lwo::writeFile(path, lwo::writeLwo2(object)));
        return path;
    }
    std::string load(const std::string& path)
    {
        // Capture starts just before the load, so the returned text holds only what this load
        // logged.
        startCapture();
        EXPECT_TRUE(scene->loadFile(path.c_str()));
        return stopCapture();
    }
    std::vector<std::uint8_t> draw(const std::string& png)
    {
        // The lists are built here and not in load, so that several files can be loaded first and
        // appear in the same frame.
        scene->buildDisplayLists();
        // The clear colour is GL state that outlives a scene, so it is set to black for each
        // frame; tests for unlit pixels depend on it.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene->render(0.0);
        // Rendering has to be complete before the picture is saved and read back.
        glFinish();
        saveFramePng(scratchPath(png));
        return readFrame();
    }
    std::unique_ptr<Scene> scene;
};

// Samples points inside and outside each outline. The ones in the hole and the notch fail if a
// polygon is drawn as a plain fan or with its hole filled in.
TEST_F(LightWaveShapes, ConcaveAndHoledPolygonsAreDrawnAsTheirOutlines)
{
    struct Sample {
        const char* what;
        float x, y;
        bool filled;
    };
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below can capture nothing.
        void (*build)(lwo::Layer&, std::uint32_t);
        std::vector<Sample> samples;
    };
    // Used to project the sample points. The lambdas repeat the depth as a literal because they
    // cannot capture it, so the values must be changed together.
    const float z = -5.0f;
    const std::vector<Case> cases = {
        {"ring",
         [](lwo::Layer& layer, std::uint32_t tag) { ringPolygon(layer, 2.0f, 1.0f, -5.0f, tag); },
         {{"hole", 0, 0, false}, {"hole near its edge", 0.8f, 0.8f, false}, {"ring", 0, 1.5f, true},
          {"ring corner", -1.6f, -1.6f, true}}},
        {"l",
         [](lwo::Layer& layer, std::uint32_t tag) { lPolygon(layer, -5.0f, tag); },
         {{"notch", 0.6f, 0.6f, false}, {"notch corner", 1.5f, 1.5f, false}, {"arm", 1.0f, -1.0f, true},
          {"arm", -1.0f, 1.0f, true}, {"body", -1.0f, -1.0f, true}}},
    };
    for (const Case& c : cases) {
        // A new scene for each case; otherwise the ring would still be there behind the L and
        // could light its notch.
        fresh();
        lwo::Object object;
        object.layers.emplace_back();
        c.build(object.layers[0], lwo::tagIndex(object, "Paint"));
        object.surfaces.push_back(glowSurface("Paint", {1, 1, 0}));
        load(write(std::string(c.name) + ".lwo", object));
        draw(std::string("lightwave-") + c.name + ".png");
        for (const Sample& s : c.samples) {
            Rgb pixel = pixelAt(column(s.x, z), row(s.y, z));
            EXPECT_EQ(lit(pixel), s.filled) << c.name << ": " << s.what << " " << pixel.r << "," << pixel.g;
            if (s.filled) {
                EXPECT_EQ(pixel.r, 255) << c.name << ": " << s.what;
                EXPECT_EQ(pixel.b, 0) << c.name << ": " << s.what;
            }
        }
    }
}

// The box's silhouette across the picture's middle row and along its diagonal, in pixels
// from the centre.
struct Silhouette {
    int across;
    double diagonal;
};

// Walks outward from the centre pixel until the first unfilled one, so the shape must cover the
// centre and have no gaps along the way.
Silhouette silhouetteOf(const std::vector<std::uint8_t>& frame)
{
    // The frame is 640 pixels wide with three bytes a pixel, and a pixel counts as filled by the
    // same threshold as in lit.
    auto filled = [&](int x, int y) {
        const std::uint8_t* p = &frame[(static_cast<size_t>(y) * 640 + x) * 3];
        return p[0] + p[1] + p[2] > 30;
    };
    Silhouette s{0, 0.0};
    while (s.across < 239 && filled(320 + s.across + 1, 240))
        ++s.across;
    // The limit of 239 keeps the walk inside the picture: the last pixel looked at is in row 240 +
    // 239 = 479 of 480.
    int d = 0;
    while (d < 239 && filled(320 + d + 1, 240 + d + 1))
        ++d;
    // Each step moves one pixel both ways, so the length is the step count times sqrt 2.
    s.diagonal = d * std::sqrt(2.0);
    return s;
}

// The same box as ordinary faces or as a SubPatch cage, depending on the polygon type. Its surface
// glows, so two frames of it differ by shape and not by shading.
lwo::Object cube(std::uint32_t polygonType)
{
    lwo::Object object;
    lwo::Layer layer;
    layer.polygonType = polygonType;
    lwo::addBox(layer, {-1, -1, -7}, {1, 1, -5}, lwo::tagIndex(object, "Clay"));
    object.layers.push_back(layer);
    object.surfaces.push_back(glowSurface("Clay", {0.2f, 0.9f, 0.4f}));
    return object;
}

// Compares the outline of the plain box with that of the same box as a cage, then requires level 0
// to give the plain box's frame byte for byte.
TEST_F(LightWaveShapes, ASubPatchCageIsDrawnRoundedAtTheSceneFilesLevel)
{
    load(write("box.lwo", cube(lwo::makeId("FACE"))));
    std::vector<std::uint8_t> cage = draw("cage.png");
    fresh();
    std::string patch = write("patch.lwo", cube(lwo::makeId("PTCH")));
    load(patch);
    std::vector<std::uint8_t> smooth = draw("subpatch.png");

    // The front face reaches 579.4 / 5, about 116 pixels, across, and about 164 along the
    // diagonal, a ratio near 1.41. The rounded cage must stay below 1.15.
    Silhouette square = silhouetteOf(cage);
    Silhouette round = silhouetteOf(smooth);
    EXPECT_NE(smooth, cage);
    // A square reaches sqrt 2 times as far along its diagonal as across; a rounded outline
    // about as far.
    EXPECT_GT(square.diagonal / square.across, 1.35) << square.across << " " << square.diagonal;
    EXPECT_LT(round.diagonal / round.across, 1.15) << round.across << " " << round.diagonal;
    // Guards against a cage that has shrunk to a small blob, which would pass the ratio test as
    // well.
    EXPECT_GT(round.across, square.across / 2);

    // A scene file's SubPatchLevel 0 shows the cage itself.
    fresh();
    // The object file is unchanged; only the scene file that loads it asks for level 0.
    std::string scene0 = scratchPath("level0.lws");
    writeTextFile(scene0, "LWSC\n3\n\nLoadObject " + patch + "\nSubPatchLevel 0 0\n");
    load(scene0);
    EXPECT_EQ(draw("subpatch-level0.png"), cage);
}

// A flat SubPatch square whose right-hand corners (in the picture) are red and left-hand ones
// blue: the colours follow the corners into the subdivided quads, shading from one to the other.
TEST_F(LightWaveShapes, VertexColoursFollowTheSubdivision)
{
    lwo::Object object;
    lwo::Layer layer;
    layer.polygonType = lwo::makeId("PTCH");
    lwo::addQuad(layer, {-1.5f, -1.5f, -5}, {1.5f, -1.5f, -5}, {1.5f, 1.5f, -5}, {-1.5f, 1.5f, -5},
                 lwo::tagIndex(object, "Paint"));
    lwo::VertexMap paint;
    paint.type = lwo::makeId("RGB ");
    paint.dim = 3;
    paint.name = "Paint";
    // These are the four points of the quad in the order they were added; points 0 and 3 are the
    // ones at x = -1.5 and get red, points 1 and 2 get blue.
    paint.points = {0, 1, 2, 3};
    // World -x shows on the right.
    paint.values = {1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0};
    layer.vmaps.push_back(paint);
    object.layers.push_back(layer);
    lwo::Surface surface = lwo::plainSurface("Paint", {1, 1, 1});
    surface.subChunks.push_back(vertexColourSub(1.0f, "RGB ", "Paint"));
    object.surfaces.push_back(surface);
    load(write("painted-patch.lwo", object));
    draw("lightwave-painted-patch.png");

    // Sixty pixels at this depth is about 0.52 units, well inside the corners at 1.5. There the
    // near colour must be more than twice the other, while at the centre the two must nearly
    // match.
    Rgb right = pixelAt(320 + 60, 240), middle = pixelAt(320, 240), left = pixelAt(320 - 60, 240);
    EXPECT_GT(right.r, 100);
    EXPECT_LT(right.b, right.r / 2);
    EXPECT_GT(left.b, 100);
    EXPECT_LT(left.r, left.b / 2);
    EXPECT_NEAR(middle.r, middle.b, 12);
    EXPECT_GT(middle.r, 40);
}

// One square for each rule: a map at full intensity, at half intensity, a per-polygon value over a
// per-point one, and a map with alpha.
TEST_F(LightWaveShapes, VertexColoursMultiplyTheLitColourPerCorner)
{
    // Four lit white squares facing the camera; a glowing white wall behind the last.
    lwo::Object object;
    lwo::Layer layer;
    const char* names[4] = {"Full", "Half", "Override", "Glassy"};
    // World +x shows on the left, so these run from left to right in the picture.
    const float xs[4] = {1.5f, 0.5f, -0.5f, -1.5f};
    for (int k = 0; k < 4; ++k) {
        float x = xs[k];
        lwo::addQuad(layer, {x - 0.4f, -0.4f, -5}, {x + 0.4f, -0.4f, -5}, {x + 0.4f, 0.4f, -5},
                     {x - 0.4f, 0.4f, -5}, lwo::tagIndex(object, names[k]));
    }
    lwo::VertexMap paint;
    paint.type = lwo::makeId("RGB ");
    paint.dim = 3;
    paint.name = "Paint";
    // Points are numbered in the order the quads were added, four to each, so points 0 to 11 are
    // the first three squares.
    for (std::uint32_t p = 0; p < 12; ++p) {
        paint.points.push_back(p);
        paint.values.insert(paint.values.end(), {1, 0, 0});
    }
    // The copy keeps the type and name, so the surface's reference to "Paint" matches both maps;
    // only the per-polygon entries for polygon 2, the third square, tell them apart.
    lwo::VertexMap green = paint;
    green.perPolygon = true;
    green.points.clear();
    green.values.clear();
    for (std::uint32_t p = 8; p < 12; ++p) {
        green.points.push_back(p);
        green.polygons.push_back(2);
        green.values.insert(green.values.end(), {0, 1, 0});
    }
    lwo::VertexMap tint;
    tint.type = lwo::makeId("RGBA");
    tint.dim = 4;
    tint.name = "Tint";
    for (std::uint32_t p = 12; p < 16; ++p) {
        tint.points.push_back(p);
        tint.values.insert(tint.values.end(), {0, 0, 1, 0.5f});
    }
    // The per-polygon map is placed last, behind the per-point map of the same name.
    layer.vmaps = {paint, tint, green};
    object.layers.push_back(layer);
    const float intensities[4] = {1.0f, 0.5f, 1.0f, 1.0f};
    for (int k = 0; k < 4; ++k) {
        lwo::Surface surface = lwo::plainSurface(names[k], {1, 1, 1});
        surface.subChunks.push_back(vertexColourSub(intensities[k], k == 3 ? "RGBA" : "RGB ", k == 3 ? "Tint" : "Paint"));
        object.surfaces.push_back(surface);
    }
    load(write("painted.lwo", object));
    // The wall is loaded after the half-transparent square it stands behind, so the expected blend
    // comes out only if the wall is drawn first regardless of load order. The ray through that
    // square's middle at x = -1.5, z = -5 meets the wall's plane at x = -2.1, inside the wall.
    lwo::Object wall;
    wall.layers.emplace_back();
    lwo::addQuad(wall.layers[0], {-2.5f, -0.6f, -7}, {-0.6f, -0.6f, -7}, {-0.6f, 0.6f, -7}, {-2.5f, 0.6f, -7},
                 lwo::tagIndex(wall, "Wall"));
    wall.surfaces.push_back(glowSurface("Wall", {1, 1, 1}));
    load(write("white-wall.lwo", wall));
    draw("lightwave-vertex-colours.png");

    // White lit from (-1, 1, 1) in eye space: 255 x (0.2 ambient + 1 / sqrt 3).
    const int full = static_cast<int>(std::lround(255.0f * (0.2f + 1.0f / std::sqrt(3.0f))));
    // Here full is 198. At half intensity the red map takes away half of green and blue, leaving
    // 99 each. Half alpha over the white wall gives 0.5 * 255, about 128, in red and green, and
    // (198 + 255) / 2, about 227, in blue.
    const struct {
        const char* what;
        Rgb expected;
    } cases[4] = {
        {"red map", {full, 0, 0}},
        {"red map at half intensity", {full, (full + 1) / 2, (full + 1) / 2}},
        {"per-polygon green before the per-point red", {0, full, 0}},
        {"blue with half alpha over the white wall", {128, 128, (full + 255 + 1) / 2}},
    };
    for (int k = 0; k < 4; ++k) {
        Rgb pixel = pixelAt(column(xs[k], -5), 240);
        EXPECT_NEAR(pixel.r, cases[k].expected.r, 3) << cases[k].what;
        EXPECT_NEAR(pixel.g, cases[k].expected.g, 3) << cases[k].what;
        EXPECT_NEAR(pixel.b, cases[k].expected.b, 3) << cases[k].what;
    }
}

// Half of an ellipsoid (longitudes 0 to 180 degrees, quads and pole triangles) as polygons of
// corner points.
using Shell = std::vector<std::vector<lwo::Vec3>>;

// Covers the half with z at or above zero. The longitude count must be even, or the slices stop
// short of 180 degrees, and at least two latitude bands are needed so that the bottom and top
// bands are separate.
Shell halfShell(int longitudes, int latitudes)
{
    Shell half;
    auto at = [](float longitude, float latitude) {
        return lwo::Vec3{1.6f * std::cos(latitude) * std::cos(longitude), 1.0f * std::sin(latitude),
                         1.6f * std::cos(latitude) * std::sin(longitude)};
    };
    for (int i = 0; i < longitudes / 2; ++i) {
        float a0 = 2 * kPi * i / longitudes, a1 = 2 * kPi * (i + 1) / longitudes;
        for (int j = 0; j < latitudes; ++j) {
            // In the first band b0 is the bottom pole and in the last b1 is the top one. There two
            // corners of a quad would coincide, so those bands use triangles.
            float b0 = -kPi / 2 + kPi * j / latitudes, b1 = -kPi / 2 + kPi * (j + 1) / latitudes;
            // Outward: seen from outside, counter-clockwise.
            if (j == 0)
                half.push_back({at(a0, b1), at(a0, b0), at(a1, b1)});
            else if (j == latitudes - 1)
                half.push_back({at(a0, b1), at(a0, b0), at(a1, b0)});
            else
                half.push_back({at(a0, b1), at(a0, b0), at(a1, b0), at(a1, b1)});
        }
    }
    return half;
}

// The half turned half around the vertical axis: exact in floats.
Shell turned(const Shell& shell)
{
    // Flipping two axes is a rotation and not a mirroring, so the corner order still faces
    // outward.
    Shell out = shell;
    for (auto& polygon : out)
        for (lwo::Vec3& p : polygon) {
            p.x = -p.x;
            p.z = -p.z;
        }
    return out;
}

// The two halves differ only in which is written first, so swapping the arguments changes the
// polygon order and leaves the shape the same. The opaque core gives the glass something to be
// blended over.
lwo::Object shellObject(const Shell& first, const Shell& second)
{
    lwo::Object object;
    object.layers.emplace_back();
    lwo::Layer& layer = object.layers[0];
    std::uint32_t glass = lwo::tagIndex(object, "Glass");
    for (const Shell* part : {&first, &second})
        for (const auto& polygon : *part) {
            std::vector<std::uint32_t> points;
            for (const lwo::Vec3& p : polygon)
                points.push_back(lwo::addPoint(layer, p));
            lwo::addPolygon(layer, points, glass);
        }
    lwo::addBox(layer, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, lwo::tagIndex(object, "Core"));
    lwo::Surface shell = lwo::plainSurface("Glass", {0.3f, 0.7f, 1.0f});
    shell.subChunks.push_back(value("TRAN", 0.6f));
    shell.subChunks.push_back(value("SPEC", 0.5f));
    // Both sides are drawn, so the inside of the far half shows through the near one and the
    // blending order affects the picture.
    shell.subChunks.push_back(lwo::u2Sub(lwo::makeId("SIDE"), 3));
    object.surfaces.push_back(shell);
    object.surfaces.push_back(lwo::plainSurface("Core", {1.0f, 0.5f, 0.1f}));
    return object;
}

// The same shell in two polygon orders is the shell seen from the front and from behind
// (the second is the first turned half around): drawn back to front, both look alike.
TEST_F(LightWaveShapes, ATransparentShellLooksTheSameFromBothSides)
{
    Shell near = halfShell(16, 8);
    Shell far = turned(near);
    std::vector<std::uint8_t> frames[2];
    for (int view = 0; view < 2; ++view) {
        fresh();
        lwo::Object object = view == 0 ? shellObject(near, far) : shellObject(far, near);
        load(write("shell" + std::to_string(view) + ".lwo", object));
        // The object just loaded is the last entry in the table. The pose has to be set before
        // draw, because the shell is modelled around the origin.
        SceneObject* entry = scene->objects[scene->objectCount - 1];
        // Seen from a little above.
        scene->setObjectPose(entry, 0, 0, 6, 25, 0, 0);
        frames[view] = draw("lightwave-shell-" + std::to_string(view) + ".png");
    }
    // Every byte must match, with no tolerance: the sorted drawing order may not depend on the
    // file's polygon order.
    int differing = 0;
    for (size_t i = 0; i < frames[0].size(); ++i)
        differing += frames[0][i] != frames[1][i];
    EXPECT_EQ(differing, 0);
    // Two black frames would also be equal, so this checks that the shell was drawn at all.
    EXPECT_TRUE(lit(pixelAt(320, 240)));
}

// Glass is used by two of the three quads, so a message logged per polygon would show up twice.
TEST_F(LightWaveShapes, FeaturesNotDrawnAreNamedOncePerSurface)
{
    lwo::Object object;
    object.layers.emplace_back();
    std::uint32_t glass = lwo::tagIndex(object, "Glass");
    std::uint32_t plain = lwo::tagIndex(object, "Plain");
    for (float x : {-1.0f, 0.0f, 1.0f})
        lwo::addQuad(object.layers[0], {x, 0, -5}, {x + 0.5f, 0, -5}, {x + 0.5f, 0.5f, -5}, {x, 0.5f, -5},
                     x < 0.5f ? glass : plain);
    lwo::Surface surface = lwo::plainSurface("Glass", {1, 1, 1});
    surface.subChunks.push_back(
        lwo::blockSub(lwo::proceduralBlock("\x80", lwo::makeId("COLR"), 0, "Turbulence", {}, {0.5f, 0.5f, 0.5f})));
    lwo::ImageMap bump;
    bump.channel = lwo::makeId("BUMP");
    bump.clip = 1;
    surface.subChunks.push_back(lwo::blockSub(lwo::imageMapBlock(bump)));
    surface.subChunks.push_back(value("REFL", 0.3f));
    object.surfaces.push_back(surface);
    object.surfaces.push_back(lwo::plainSurface("Plain", {1, 1, 1}));
    std::string path = write("features.lwo", object);
    std::string log = load(path);

    // Counts occurrences by restarting the search one character after each hit.
    auto count = [](const std::string& text, const std::string& line) {
        int n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    };
    for (const char* feature : {"procedural texture", "bump map", "reflection"})
        EXPECT_EQ(count(log, std::string("surface 'Glass': ") + feature + " not drawn\n"), 1) << feature << log;
    // The total shows that Plain, which has none of these features, adds no line of its own.
    EXPECT_EQ(count(log, "not drawn"), 3) << log;

    // The same file under the design's surface model must log none of these lines.
    fresh(SurfaceModel::Design);
    EXPECT_EQ(count(load(path), "not drawn"), 0);
}

// The first layer mixes simple, concave and non-planar polygons; the second is a box of six cage
// quads.
TEST(LightWaveShapeCounts, ConcaveNonPlanarAndSubPatchPolygonsAreCountedAsDrawn)
{
    lwo::Object object;
    lwo::Layer faces;
    std::uint32_t tag = lwo::tagIndex(object, "Paint");
    flatPolygon(faces, {{0, 0}, {1, 0}, {0, 1}}, 0, tag);
    flatPolygon(faces, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0, tag);
    ringPolygon(faces, 2.0f, 1.0f, 0, tag);
    lPolygon(faces, 0, tag);
    // One corner lifted out of the plane.
    lwo::addPolygon(faces, {lwo::addPoint(faces, {0, 0, 0}), lwo::addPoint(faces, {1, 0, 0}),
                            lwo::addPoint(faces, {1, 1, 0.5f}), lwo::addPoint(faces, {0, 1, 0})},
                    tag);
    object.layers.push_back(faces);
    lwo::Layer cage;
    cage.index = 1;
    cage.polygonType = lwo::makeId("PTCH");
    lwo::addBox(cage, {-1, -1, -1}, {1, 1, 1}, tag);
    object.layers.push_back(cage);
    object.surfaces.push_back(lwo::plainSurface("Paint", {1, 1, 1}));
    std::string path = scratchPath("counted.lwo");
    ASSERT_TRUE(lwo::writeFile(path, lwo::writeLwo2(object)));
    startCapture();
    Model* model = loadObject(path.c_str(), nullptr, nullptr);
    // Capture ends before the asserts, so a failed load cannot leave the test with output still
    // being captured.
    stopCapture();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->layers->next, nullptr);

    // The triangle and the flat square appear in no count. The ring's ten corners give 8 triangles
    // and the L's six give 4, while the lifted quad is split into 2. The level has no effect on a
    // layer without cages.
    LightWaveShapeCounts flat = lightwaveShapeCounts(*model->layers, 3);
    EXPECT_EQ(flat.tessellatedPolygons, 2);
    EXPECT_EQ(flat.tessellatedTriangles, 8 + 4);  // the ring, the L
    EXPECT_EQ(flat.splitPolygons, 1);
    EXPECT_EQ(flat.splitTriangles, 2);
    EXPECT_EQ(flat.cagePolygons, 0);
    const struct {
        int level;
        int quads;
    } levels[] = {{0, 6}, {1, 24}, {3, 384}};
    // Each level cuts every quad into four, so the count is 6 * 4^level: at level 3, 6 * 64 = 384.
    for (const auto& l : levels) {
        LightWaveShapeCounts patch = lightwaveShapeCounts(*model->layers->next, l.level);
        EXPECT_EQ(patch.cagePolygons, 6);
        EXPECT_EQ(patch.subdividedPolygons, l.quads) << "level " << l.level;
        EXPECT_EQ(patch.tessellatedPolygons + patch.splitPolygons, 0);
    }
    // A cage polygon naming a point the layer does not have is dropped by the show's import, and
    // so it is not counted either.
    ModelLayer& cageLayer = *model->layers->next;
    // Points are numbered from zero, so the count itself is the first number past the end.
    cageLayer.polygons.items[0].corners[0].point = cageLayer.points.count;
    EXPECT_EQ(lightwaveShapeCounts(cageLayer, 1).cagePolygons, 5);
    // The test owns the loaded model and frees it last, since the counts above read its layers.
    freeModel(model);
}

}  // namespace
