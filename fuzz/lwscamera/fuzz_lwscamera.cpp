// libFuzzer target for zofcam's scene-file camera reader: the text is read, its envelopes are
// evaluated across and beyond the scene's range, and the poses converted for the renderer.
#include "tools/zofcam/zofcam.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Longer scenes are sampled at a few times only, so that one input stays quick.
constexpr double kMostSampledFrames = 2000;
constexpr int kSpotChecks = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    zofcam::SceneCamera camera;
    std::string error;
    if (!zofcam::readSceneCamera(text, camera, error))
        return 0;
    std::vector<zofcam::LightWaveCamera> cameras;
    double frames = (camera.endTime - camera.startTime) * zofcam::kFramesPerSecond;
    if (frames >= 0 && frames <= kMostSampledFrames) {
        zofcam::sceneCameras(camera, cameras, error);
    } else {
        double span = camera.endTime - camera.startTime;
        for (int i = -2; i < kSpotChecks + 2; ++i)
            cameras.push_back(zofcam::sceneCameraAt(camera, camera.startTime + span * i / kSpotChecks));
    }
    zofcam::CameraPath path;
    if (zofcam::cameraPath(cameras, path, error))
        (void)zofcam::zofText(path).size();
    return 0;
}
