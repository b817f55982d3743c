// What a viewer sees: objects placed by the camera pose (mirror included), textured,
// AlphaZeroColor and "light" surfaces, read back from the frame buffer.
#include "engine/engine.h"
#include "tests/engine/scenebuilder.h"
#include "tests/engine/testsupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

class RenderTest : public testing::Test {
protected:
    void SetUp() override
    {
        openTestWindow();
        scene = std::make_unique<Scene>();
    }

    void drawFrame()
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene->render(0.0);
        glFinish();
    }

    SceneSurface* solid(const char* name, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        return addTexturedSurface(*scene, name, 1, 1, {r, g, b});
    }

    std::unique_ptr<Scene> scene;
};

void expectColour(Rgb actual, Rgb expected, const std::string& where)
{
    EXPECT_NEAR(actual.r, expected.r, 3) << where;
    EXPECT_NEAR(actual.g, expected.g, 3) << where;
    EXPECT_NEAR(actual.b, expected.b, 3) << where;
}

// Screen position of eye coordinates under the 45 degree, 4:3 projection (y from the top).
void project(const float eye[3], float& x, float& y)
{
    float f = 1.0f / std::tan(22.5f * 3.14159265f / 180.0f);
    float ndcX = f / (640.0f / 480.0f) * eye[0] / -eye[2];
    float ndcY = f * eye[1] / -eye[2];
    x = (ndcX + 1.0f) * 320.0f;
    y = (1.0f - ndcY) * 240.0f;
}

TEST_F(RenderTest, NewSceneSetsProjectionAndMirroredViewAndDrawsNothing)
{
    drawFrame();
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    const GLfloat mirror[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(modelview[i], mirror[i]) << i;
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_NEAR(projection[5], 1.0 / std::tan(22.5 * M_PI / 180.0), 1e-5);
    EXPECT_NEAR(projection[0], projection[5] / (640.0 / 480.0), 1e-5);
    EXPECT_NEAR(projection[14], -2.0 * 1024.0 * 0.1 / (1024.0 - 0.1), 1e-4);

    scene->camera->pose.position[2] = 10.0f;
    drawFrame();
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    EXPECT_FLOAT_EQ(modelview[14], -10.0f);
    EXPECT_EQ(pixelAt(320, 240).r, 0);
}

struct PlacementCase {
    const char* name;
    ObjectPose camera;
    bool lookAt;
    float target[3];
    ObjectPose object;
    float markerCentre[3];  // in the object's own coordinates
    int markerNormal;
    float expectedEye[3];   // where the marker's centre ends up in eye coordinates
};

TEST_F(RenderTest, CameraAndObjectPosesPlaceTheObjectOnScreen)
{
    const PlacementCase cases[] = {
        // Objects stand at their negated position; the mirror then turns world +x to the left.
        {"identity camera", {}, false, {}, {{-1, 0, 5}, {}, {}}, {0, 0, 0}, 2, {-1, 0, -5}},
        {"camera moved back", {{0, 0, 2}, {}, {}}, false, {}, {{-1, 0, 5}, {}, {}}, {0, 0, 0}, 2, {-1, 0, -7}},
        {"camera turned about Y", {{}, {}, {0, 90, 0}}, false, {}, {{-5, -1, 0}, {}, {}}, {0, 0, 0}, 0, {0, 1, -5}},
        // Looking along +x: the camera's angles are not used.
        {"look-at camera", {{0, 0, 0}, {}, {33, 44, 55}}, true, {1, 0, 0}, {{-5, 0, -1}, {}, {}}, {0, 0, 0}, 0,
         {-1, 0, -5}},
        // Local +y is turned onto world +z.
        {"object turned about X", {}, false, {}, {{0, 0, 6}, {}, {90, 0, 0}}, {0, 1, 0}, 1, {0, 0, -5}},
    };
    for (const PlacementCase& c : cases) {
        scene = std::make_unique<Scene>();
        SceneSurface* red = solid("Marker", 255, 0, 0);
        SceneObject* marker = scene->addObject("marker");
        addSquare(*marker, {{c.markerCentre[0], c.markerCentre[1], c.markerCentre[2]}, 0.15f, c.markerNormal, red});
        marker->pose = c.object;
        scene->camera->pose = c.camera;
        if (c.lookAt)
            scene->setObjectTarget(scene->camera, c.target[0], c.target[1], c.target[2]);
        scene->buildDisplayLists();
        drawFrame();

        float x, y;
        project(c.expectedEye, x, y);
        expectColour(pixelAt(int(x), int(y)), {255, 0, 0}, std::string(c.name) + " at the marker");
        // The mirror image of that place stays dark (unless it is the centre column).
        if (std::fabs(x - 320.0f) > 20.0f)
            expectColour(pixelAt(int(640 - x), int(y)), {0, 0, 0}, std::string(c.name) + " mirrored");
        expectColour(pixelAt(int(x), int(y) + 40), {0, 0, 0}, std::string(c.name) + " below");
    }
    saveFramePng(scratchPath("placement.png"));
}

TEST_F(RenderTest, TexturedSurfaceShowsItsTexelsMirrored)
{
    // Rows first row first: (0,0) red, (1,0) green, (0,1) blue, (1,1) white.
    SceneSurface* checker = addTexturedSurface(*scene, "Checker", 2, 2,
                                               {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    SceneObject* board = scene->addObject("board");
    addSquare(*board, {{0, 0, -4}, 1.0f, 2, checker});
    scene->buildDisplayLists();
    drawFrame();
    saveFramePng(scratchPath("textured.png"));
    // Texel (0,0) lies at the square's minimum x, which the mirror shows on the right.
    expectColour(pixelAt(380, 300), {255, 0, 0}, "bottom right");
    expectColour(pixelAt(260, 300), {0, 255, 0}, "bottom left");
    expectColour(pixelAt(380, 180), {0, 0, 255}, "top right");
    expectColour(pixelAt(260, 180), {255, 255, 255}, "top left");
    expectColour(pixelAt(20, 20), {0, 0, 0}, "outside");
}

TEST_F(RenderTest, AlphaZeroColorSurfaceDropsItsBlackTexels)
{
    // As the import prepares it: black texels carry alpha 255, all others 0.
    SceneSurface* cutout = addTexturedSurface(*scene, "Cutoutblackbg", 2, 1, {0, 0, 0, 255, 200, 100, 50, 0}, true);
    SceneSurface* blue = solid("Backdrop", 0, 0, 255);
    SceneObject* front = scene->addObject("front");
    addSquare(*front, {{0, 0, -4}, 1.0f, 2, cutout});
    SceneObject* back = scene->addObject("back");
    addSquare(*back, {{0, 0, -6}, 3.0f, 2, blue});
    scene->buildDisplayLists();
    drawFrame();
    saveFramePng(scratchPath("alphazero.png"));
    // Texel 0 (black) is on the right after the mirror: the backdrop shows through it.
    expectColour(pixelAt(380, 240), {0, 0, 255}, "black texel dropped");
    expectColour(pixelAt(260, 240), {200, 100, 50}, "coloured texel kept");
}

TEST_F(RenderTest, LightSurfaceIsAddedInTheSecondPass)
{
    SceneSurface* glow = addTexturedSurface(*scene, "glowlight", 2, 1, {0, 0, 0, 255, 0, 120, 0, 0}, true);
    glow->lighting = true;
    SceneSurface* wall = solid("Wall", 130, 0, 0);
    // The light square comes first and is nearer: drawn in one pass, it would hide the wall
    // behind it from the depth test.
    SceneObject* object = scene->addObject("object");
    addSquare(*object, {{0, 0, -4}, 1.0f, 2, glow});
    addSquare(*object, {{0, 0, -6}, 3.0f, 2, wall});
    scene->buildDisplayLists();
    drawFrame();
    saveFramePng(scratchPath("light.png"));
    expectColour(pixelAt(260, 240), {130, 120, 0}, "light added to the wall");
    expectColour(pixelAt(380, 240), {130, 0, 0}, "black light texel dropped");
    expectColour(pixelAt(100, 240), {130, 0, 0}, "wall alone");
}

TEST_F(RenderTest, UntexturedPolygonsAreDrawnInThePassOfTheLastTexturedSurface)
{
    SceneSurface* plain = scene->addSurface("Plain");
    plain->hasImage = true;
    SceneSurface* glow = addTexturedSurface(*scene, "glowlight", 1, 1, {0, 0, 90, 0}, true);
    glow->lighting = true;
    SceneObject* object = scene->addObject("object");
    // Pass 1 skips the first square (no textured surface yet), draws red, then the second
    // untextured square in white; the light surface turns drawing off for what follows and
    // pass 2 draws only the light square.
    addSquare(*object, {{-1, 0, -5}, 0.4f, 2, plain});
    addSquare(*object, {{1, 0, -5}, 0.4f, 2, solid("Red", 255, 0, 0)});
    addSquare(*object, {{0, 1.2f, -5}, 0.4f, 2, plain});
    addSquare(*object, {{0, -1.2f, -5}, 0.4f, 2, glow});
    scene->buildDisplayLists();
    drawFrame();
    saveFramePng(scratchPath("passes.png"));
    const struct {
        float eye[3];
        Rgb colour;
        const char* what;
    } expected[] = {
        {{1, 0, -5}, {0, 0, 0}, "untextured before any textured surface"},
        {{-1, 0, -5}, {255, 0, 0}, "textured"},
        {{0, 1.2f, -5}, {255, 255, 255}, "untextured after a textured surface: white"},
        {{0, -1.2f, -5}, {0, 0, 90}, "light surface in the additive pass"},
    };
    for (const auto& e : expected) {
        float x, y;
        project(e.eye, x, y);
        expectColour(pixelAt(int(x), int(y)), e.colour, e.what);
    }
}

TEST_F(RenderTest, FiveCornersMakeOnePolygonAndRebuildsPickUpNewEntries)
{
    SceneSurface* red = solid("Red", 255, 0, 0);
    SceneObject* shapes = scene->addObject("shapes");
    // A pentagon around world (1, 0, -5).
    std::vector<std::array<float, 3>> pentagon;
    for (int k = 0; k < 5; ++k)
        pentagon.push_back({1.0f + 0.5f * std::cos(k * 1.2566f), 0.5f * std::sin(k * 1.2566f), -5.0f});
    addPolygonOnce(*shapes, pentagon, red);
    scene->buildDisplayLists();

    SceneObject* later = scene->addObject("later");
    addSquare(*later, {{0, 1.2f, -5}, 0.3f, 2, red});
    drawFrame();
    float eyePentagon[3] = {-1, 0, -5}, eyeLater[3] = {0, 1.2f, -5};
    float x, y;
    project(eyePentagon, x, y);
    expectColour(pixelAt(int(x), int(y)), {255, 0, 0}, "five corners: one polygon");
    project(eyeLater, x, y);
    expectColour(pixelAt(int(x), int(y)), {0, 0, 0}, "added after the build: not drawn yet");

    scene->buildDisplayLists();
    drawFrame();
    expectColour(pixelAt(int(x), int(y)), {255, 0, 0}, "drawn after the next build");
    project(eyePentagon, x, y);
    expectColour(pixelAt(int(x), int(y)), {255, 0, 0}, "earlier entry recompiled");
}

}  // namespace
