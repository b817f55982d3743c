// The Scene's construction, destruction, tables and pose operations.
#include "engine/engine.h"
#include "tests/engine/testsupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Checks a Scene from outside: each case builds Scenes itself, then compares their tables, the GL
// state and the text they print. The cases based on SceneTest run SetUp first, because a Scene
// needs an open video surface before it is constructed. Where the program is expected to end, the
// action runs in a child process that sends standard output to a scratch file, and the parent
// reads that file once the child has exited with status 255. The last case uses no fixture, so
// that its child has no window.
class SceneTest : public testing::Test {
protected:
    void SetUp() override { openTestWindow(); }
};

TEST_F(SceneTest, NewSceneHoldsOnlyTheCameraAndLogsItsBirthAndEnd)
{
    // The capture spans the constructor alone, so born must hold exactly one line.
    startCapture();
    auto* scene = new Scene;
    std::string born = stopCapture();
    EXPECT_EQ(born, "Tarvelin3DV3::  est parmis nous \n");

    EXPECT_EQ(scene->objectCount, 1);
    ASSERT_EQ(scene->objects[0], scene->camera);
    EXPECT_STREQ(scene->camera->name, "camera");
    EXPECT_STREQ(scene->camera->sourcePath, "-xxx.Tarvelin3DV3-Unallocated.xxx-");
    EXPECT_EQ(scene->camera->currentPose, &scene->camera->pose);
    EXPECT_EQ(scene->camera->frameTable, nullptr);
    EXPECT_FALSE(scene->camera->hasGeometry);
    EXPECT_EQ(scene->surfaceCount, 0);
    EXPECT_FALSE(scene->listsBuilt);
    EXPECT_EQ(scene->pixelRatio, 640.0f / 480.0f);
    EXPECT_STREQ(scene->sceneName, "Solbraune, Tarvelin3DV3 Scene Par defaut");
    EXPECT_EQ(scene->findObject("camera"), scene->camera);
    // Surface i owns texture name i, and the font textures begin at index 512 of the same array,
    // so font slot 16 uses name 528. ASSERT stops at the first mismatch instead of reporting one
    // failure per surface.
    for (int i = 0; i < kMaxSceneSurfaces; ++i)
        ASSERT_EQ(scene->surfaces[i].textureName, scene->textureNames[i]);
    EXPECT_EQ(scene->fontTextures[16], scene->textureNames[512 + 16]);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    GLint culled = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &culled);
    EXPECT_EQ(culled, GL_FRONT);

    startCapture();
    delete scene;
    EXPECT_EQ(stopCapture(), "Tarvelin3DV3::  nous quitte \n");
}

TEST_F(SceneTest, UnnamedEntriesAreNumberedAcrossScenesAndLongNamesAreCut)
{
    // Both Scenes are alive together and get one unnamed entry each. If the number were kept per
    // Scene, both entries would have the same name; a shared counter gives "Empty 5" and then
    // "Empty 6".
    auto first = std::make_unique<Scene>();
    auto second = std::make_unique<Scene>();
    SceneObject* a = first->addObject(nullptr);
    SceneObject* b = second->addObject(nullptr);
    ASSERT_TRUE(a && b);
    // Only the difference between the two numbers is checked, since earlier tests in the same
    // process may already have used some up.
    int n = -1;
    ASSERT_EQ(std::sscanf(a->name, "Empty %i", &n), 1);
    EXPECT_EQ(std::string(b->name), "Empty " + std::to_string(n + 1));

    // Forty characters are cut to the first 31. The distinct first letter shows that the start of
    // the name is what survives.
    std::string forty(40, 'x');
    forty[0] = 'N';
    SceneObject* named = first->addObject(forty.c_str());
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(std::string(named->name), forty.substr(0, 31));
    EXPECT_EQ(first->objectCount, 3);
    EXPECT_EQ(first->objects[2], named);
}

TEST_F(SceneTest, FindObjectReturnsTheLowestSlotOfAName)
{
    Scene scene;
    // Object names need not be unique: the second "twin" gets a slot of its own, and the search
    // returns the first. Matching is exact, so another letter case or a trailing blank finds
    // nothing.
    SceneObject* one = scene.addObject("twin");
    SceneObject* two = scene.addObject("twin");
    EXPECT_NE(one, two);
    EXPECT_EQ(scene.findObject("twin"), one);
    EXPECT_EQ(scene.findObject("Twin"), nullptr);
    EXPECT_EQ(scene.findObject("twin "), nullptr);
}

TEST_F(SceneTest, ObjectTableHolds1024EntriesAndThenRefuses)
{
    Scene scene;
    // The camera already fills slot 0, so the loop starts at 1 and adds 1023 entries to reach
    // 1024.
    for (int i = 1; i < kMaxSceneObjects; ++i)
        ASSERT_NE(scene.addObject("filler"), nullptr) << i;
    EXPECT_EQ(scene.objectCount, 1024);
    EXPECT_EQ(scene.addObject("one too many"), nullptr);
    EXPECT_EQ(scene.objectCount, 1024);
}

TEST_F(SceneTest, SurfaceTableKeepsTheFirstOfANameAndEndsAt511)
{
    Scene scene;
    // Slot 0 is passed over: the first added surface lands in slot 1 while surfaceCount becomes 1.
    // Unlike objects, a second surface of the same name is refused.
    SceneSurface* wall = scene.addSurface("Wall");
    EXPECT_EQ(wall, &scene.surfaces[1]);
    EXPECT_EQ(scene.addSurface("Wall"), nullptr);
    EXPECT_EQ(scene.surfaceCount, 1);
    EXPECT_EQ(scene.findSurface("Wall"), wall);
    EXPECT_EQ(scene.findSurface("wall"), nullptr);

    std::string longName(70, 's');
    SceneSurface* cut = scene.addSurface(longName.c_str());
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(std::string(cut->name), longName.substr(0, 63));

    // Two surfaces exist by now, so this adds s2 to s510, 509 names, and the count ends at 511.
    for (int i = scene.surfaceCount; i < 511; ++i)
        ASSERT_NE(scene.addSurface(("s" + std::to_string(i)).c_str()), nullptr);
    EXPECT_EQ(scene.surfaceCount, 511);

    // Both calls return null, yet together they print a single line, so the message does not come
    // with each refusal.
    startCapture();
    EXPECT_EQ(scene.addSurface("brand new"), nullptr);
    EXPECT_EQ(scene.addSurface("Wall"), nullptr);
    EXPECT_EQ(stopCapture(), "Tarvelin3DV3::  MAXIMUM  de Surfaces depasse \n");
}

TEST_F(SceneTest, PoseOperationsWriteThroughTheCurrentPoseAndTheTarget)
{
    Scene scene;
    SceneObject* camera = scene.camera;
    scene.setObjectPose(camera, 1, 2, 3, 10, 20, 30);
    EXPECT_EQ(camera->pose.position[2], 3.0f);
    EXPECT_EQ(camera->pose.angles[0], 10.0f);
    EXPECT_EQ(camera->pose.angles[2], 30.0f);

    // The target point goes into toPose and lookAt is switched on. Clearing the target switches
    // only the flag off; the coordinates stay as they were.
    scene.setObjectTarget(camera, 1, 2, 3);
    EXPECT_TRUE(camera->lookAt);
    scene.clearObjectTarget(camera);
    EXPECT_FALSE(camera->lookAt);
    EXPECT_EQ(camera->toPose.position[0], 1.0f);
    EXPECT_EQ(camera->toPose.position[1], 2.0f);
    EXPECT_EQ(camera->toPose.position[2], 3.0f);

    SceneObject* loose = scene.addObject("loose");
    // setObjectPose writes through currentPose. When that is null it does nothing and does not
    // fall back on the object's own pose, which keeps its initial zeros.
    loose->currentPose = nullptr;
    scene.setObjectPose(loose, 5, 5, 5, 5, 5, 5);
    EXPECT_EQ(loose->pose.position[0], 0.0f);
}

TEST_F(SceneTest, DestructionGivesBackListsOnlyWhenBuiltAndFreesFontSlots)
{
    auto* unbuilt = new Scene;
    GLuint base = unbuilt->objectListBase;
    delete unbuilt;
    // Never compiled: the reserved names are not given back, so the next Scene gets others.
    auto* next = new Scene;
    EXPECT_NE(next->objectListBase, base);

    next->buildDisplayLists();
    EXPECT_TRUE(glIsList(next->objectListBase));
    // The base is copied before the release, so the check afterwards still asks about the old list
    // name whatever the release does to the member.
    GLuint built = next->objectListBase;
    next->releaseGLResources();
    EXPECT_FALSE(glIsList(built));
    EXPECT_EQ(next->textureNames, nullptr);
    delete next;
}

TEST_F(SceneTest, SceneIsAliveTellsADestroyedSceneFromANewOneAtTheSameAddress)
{
    auto* first = new Scene;
    const Scene* address = first;
    // The serial is copied while the Scene exists. An address can be handed out again after
    // delete, so the pair of address and serial is what identifies a Scene: the old serial must
    // fail even for a live one.
    std::uint64_t serial = first->serial;
    EXPECT_TRUE(sceneIsAlive(first, serial));
    delete first;
    EXPECT_FALSE(sceneIsAlive(address, serial));
    auto* second = new Scene;
    EXPECT_TRUE(sceneIsAlive(second, second->serial));
    EXPECT_FALSE(sceneIsAlive(second, serial));
    delete second;
}

}  // namespace

namespace {

// Runs fatalAction in a child process without X display, so the error box becomes a line
// on standard output; returns that output.
template <typename Action>
std::string fatalOutput(Action fatalAction, const std::string& name)
{
    std::string path = scratchPath(name + ".out");
    // In this style the child starts the test program afresh and runs the case again up to
    // EXPECT_EXIT, fixture included. Its window is therefore open before DISPLAY is removed.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Status 3 marks a failed redirection and cannot be mistaken for the expected 255. The empty
    // pattern accepts whatever is on standard error.
    EXPECT_EXIT(
        {
            if (!std::freopen(path.c_str(), "w", stdout))
                std::exit(3);
            unsetenv("DISPLAY");
            fatalAction();
        },
        testing::ExitedWithCode(255), "");
    return readTextFile(path);
}

TEST_F(SceneTest, FatalShowsTheMessageInTheBodyAndExitsWithMinusOne)
{
    // An exit code of -1 reaches the parent as 255, because only the low eight bits are passed on.
    std::string out = fatalOutput([] { Scene::fatal("Saturation d'allocation d'objets"); }, "fatal");
    EXPECT_EQ(out, "Tarvelin3D-V3.0:: Gros Bleme Saturation d'allocation d'objets\n");
}

TEST_F(SceneTest, ObjectImportIntoAFullTableEndsTheProgram)
{
    std::string out = fatalOutput(
        [] {
            auto* scene = new Scene;
            while (scene->addObject("filler")) {
            }
            std::string path = scratchPath("full.lwo");
            // The smallest LWO2 file with one point: a layer exists, so an entry is needed.
            const unsigned char object[] = {'F', 'O', 'R', 'M', 0, 0, 0, 24, 'L', 'W', 'O', '2',
                                            'P', 'N', 'T', 'S', 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
            // The 32 bytes are 8 of FORM header and the 24 its size field announces: 4 for the
            // type, 8 for the PNTS header and 12 for the point.
            FILE* file = std::fopen(path.c_str(), "wb");
            std::fwrite(object, 1, sizeof object, file);
            std::fclose(file);
            scene->loadFile(path.c_str());
        },
        "full");
    // The file is reported as loaded before the entry is requested, so both lines are present. A
    // search is used because the child's output holds other lines too, such as the Scene's birth
    // message.
    EXPECT_NE(out.find("Tarvelin3DV3:: full.lwo Chargement ok\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Tarvelin3D-V3.0:: Gros Bleme Saturation d'allocation d'objets\n"), std::string::npos) << out;
}

}  // namespace

namespace {

TEST(SceneWithoutDisplayTest, ConstructionEndsTheProgram)
{
    // Earlier tests may have opened a window in this process. The freshly started child does not
    // inherit it, which a plain fork would not guarantee.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    std::string path = scratchPath("novideo.out");
    // The child never opens a window: there is no display surface to take.
    EXPECT_EXIT(
        {
            if (!std::freopen(path.c_str(), "w", stdout))
                std::exit(3);
            unsetenv("DISPLAY");
            new Scene;
        },
        testing::ExitedWithCode(255), "");
    // Full equality also shows that the birth line is not printed when construction fails.
    EXPECT_EQ(readTextFile(path), "Tarvelin3D-V3.0:: Gros Bleme  Sortie Video indisponible \n");
}

}  // namespace
