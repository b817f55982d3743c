// The camera a scene is rendered through and its lens: ZoomFactor read as a value or an envelope in
// every layout, the field of view it gives, the first camera taken, and one note for each thing
// the show does not take as the camera says.
#include "lightwavescene/lightwavescene.h"
#include "tests/lightwavescene/scenetext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace lws;

constexpr double kDegrees = 180.0 / 3.14159265358979323846;

TEST(CameraLens, ReadsTheLensAsAValueOrAnEnvelopeInEveryLayout)
{
    // LightWave's default lens, 24 mm: 34.7 degrees high.
    LightWaveScene plain = readScene("LWSC\n3\nAddCamera 30000000\nCameraName Eye\nZoomFactor 3.2\nZoomType 2\n");
    ASSERT_EQ(plain.items.size(), 1u);
    const Item& eye = plain.items[0];
    EXPECT_TRUE(eye.camera.hasZoomFactor);
    EXPECT_NEAR(lensHeight(eye, 0) * kDegrees, 34.708, 0.001);
    EXPECT_EQ(eye.camera.lensWord, "ZoomType");
    EXPECT_EQ(eye.camera.lensWordLine, 6);
    EXPECT_TRUE(plain.warnings.empty());

    // Zoom 1 is 90 degrees high, zoom 3 (at 1 s, halfway) 2 atan(1/3).
    LightWaveScene animated = readScene("LWSC\n3\nAddCamera 30000000\nZoomFactor (envelope)\n" +
                                        envelopeText({{{1, 0, kShapeLinear}, {5, 2, kShapeLinear}}}));
    EXPECT_NEAR(lensHeight(animated.items[0], 0) * kDegrees, 90, 1e-9);
    EXPECT_NEAR(lensHeight(animated.items[0], 1), 2 * std::atan(1.0 / 3), 1e-12);
    EXPECT_TRUE(animated.items[0].camera.lensWord.empty());

    // 5.x: the one camera starts with its first setting; envelope keys count frames.
    LightWaveScene five = readScene("LWSC\n1\nFramesPerSecond 10\nZoomFactor (envelope)\n" +
                                    frameKeysMotion({{{1}, 0, 1}, {{5}, 20, 1}}) + "LensFocalLength 24\n");
    ASSERT_EQ(five.items.size(), 1u);
    EXPECT_EQ(five.items[0].kind, ItemKind::Camera);
    EXPECT_NEAR(lensHeight(five.items[0], 1), 2 * std::atan(1.0 / 3), 1e-12);
    EXPECT_EQ(five.items[0].camera.lensWord, "LensFocalLength");

    // No ZoomFactor, or one not above 0: no lens of the scene's own.
    for (const char* zoom : {"", "ZoomFactor 0\n", "ZoomFactor -2\n", "ZoomFactor 1e-300\n"}) {
        LightWaveScene scene = readScene(std::string("LWSC\n3\nAddCamera 30000000\n") + zoom);
        EXPECT_EQ(lensHeight(scene.items[0], 0), 0) << zoom;
    }
}

TEST(CameraLens, TheFirstCameraIsTheOneRenderedThrough)
{
    EXPECT_EQ(renderedCamera(readScene("LWSC\n3\nAddNullObject N\nAddCamera 30000000\nCameraName Front\n"
                                       "AddCamera 30000001\nCameraName Side\n")),
              1);
    EXPECT_EQ(renderedCamera(readScene("LWSC\n3\nAddNullObject N\nAddLight 20000000\n")), -1);
}

TEST(CameraLens, NamesOnceEachThingTheShowDoesNotTakeAsTheCameraSays)
{
    const std::string lens = "ZoomFactor (envelope)\n" + envelopeText({{{2, 0, kShapeLinear}, {-2, 2, kShapeLinear}}});
    const struct {
        const char* name;
        std::string cameras;
        std::vector<std::string> notes;  // over 61 frames at 30 per second from 0: 0 .. 2 s
    } cases[] = {
        {"a lens", "AddCamera 30000000\nZoomFactor 3.2\n", {}},
        {"no lens", "AddCamera 30000000\nCameraName Eye\n",
         {"camera \"Eye\" has no ZoomFactor: the show's own lens stands in"}},
        {"zoom 0", "AddCamera 30000000\nZoomFactor 0\n",
         {"the camera: ZoomFactor is not above 0 on 61 of 61 frames: the show's own lens stands in there"}},
        // Positive before 1 s only: frames 0 to 29.
        {"zoom falling below 0", "AddCamera 30000000\n" + lens,
         {"the camera: ZoomFactor is not above 0 on 31 of 61 frames: the show's own lens stands in there"}},
        {"a lens word", "AddCamera 30000000\nZoomFactor 3.2\nFOVAngles 0.8 0.6\n",
         {"line 5: FOVAngles of the camera is not read; the lens is taken from ZoomFactor"}},
        {"two cameras", "AddCamera 30000000\nCameraName A\nZoomFactor 2\nAddCamera 30000001\nCameraName B\n",
         {"2 cameras: the view is camera \"A\", the first"}},
        {"no camera", "AddNullObject N\n",
         {"the scene has no camera: the view stands at the origin looking along +Z, through the show's own lens"}},
    };
    for (const auto& c : cases) {
        LightWaveScene scene = readScene("LWSC\n3\n" + c.cameras);
        EXPECT_EQ(cameraNotes(scene, 0, 61, 30), c.notes) << c.name;
    }
}

}  // namespace
