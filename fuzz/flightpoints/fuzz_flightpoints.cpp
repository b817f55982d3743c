// libFuzzer target for zofcam's points-file reader: the text is read and, for flights short
// enough to stay quick, the curve sampled at every frame and converted for the renderer.
#include "tools/zofcam/zofcam.h"

#include <cstdint>
#include <string>

namespace {

constexpr double kMostSampledSeconds = 60;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<zofcam::FlightPoint> points;
    std::string error;
    if (!zofcam::readFlightPoints(text, points, error) || points.back().time > kMostSampledSeconds)
        return 0;
    zofcam::CameraPath path;
    if (zofcam::cameraPath(zofcam::flightCameras(points), path, error))
        (void)zofcam::zofText(path).size();
    return 0;
}
