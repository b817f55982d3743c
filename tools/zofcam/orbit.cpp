// The orbit: one turn around the bounding box's centre at a fixed elevation, looking at the
// centre, from a distance at which the whole box stays in the show's view.
#include "tools/zofcam/zofcam.h"

#include "engine/engine.h"

#include <cmath>
#include <cstdio>

namespace zofcam {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Room around the box, so that its corners do not touch the edges of the view.
constexpr double kFitMargin = 1.1;

std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

}  // namespace

Vec3 boxCentre(const Box& box)
{
    return (box.min + box.max) * 0.5;
}

double boxRadius(const Box& box)
{
    return length(box.max - box.min) * 0.5;
}

double fittingDistance(const Box& box)
{
    // The sphere through the box's corners fits the 45-degree height of the view (the 4:3
    // width is wider), whatever the direction it is seen from.
    double halfView = kViewHeightDegrees / 2.0 * kPi / 180.0;
    return kFitMargin * boxRadius(box) / std::sin(halfView);
}

int orbitFrameCount(const OrbitOptions& options)
{
    double frames = std::round(options.seconds * kFramesPerSecond);
    if (!(frames >= 1.0))
        return 1;
    return frames > kMaxFrames ? kMaxFrames : static_cast<int>(frames);
}

LightWaveCamera orbitCamera(const Box& box, const OrbitOptions& options, int frame, int frameCount)
{
    double distance = options.distance > 0 ? options.distance : fittingDistance(box);
    double heading = 360.0 * frame / frameCount;
    double h = heading * kPi / 180.0;
    double e = options.elevation * kPi / 180.0;
    // The camera's forward direction at this heading and pitch (the elevation looks down).
    Vec3 forward{std::sin(h) * std::cos(e), -std::sin(e), std::cos(h) * std::cos(e)};
    LightWaveCamera camera;
    camera.position = boxCentre(box) - forward * distance;
    camera.heading = heading;
    camera.pitch = options.elevation;
    return camera;
}

std::vector<LightWaveCamera> orbitCameras(const Box& box, const OrbitOptions& options)
{
    int frames = orbitFrameCount(options);
    std::vector<LightWaveCamera> cameras;
    cameras.reserve(frames);
    // Frames 0 .. frames-1: the looping show comes back to frame 0 after the last one, which
    // is where frame `frames` of the turn would stand.
    for (int f = 0; f < frames; ++f)
        cameras.push_back(orbitCamera(box, options, f, frames));
    return cameras;
}

std::vector<std::string> orbitWarnings(const Box& box, double distance)
{
    std::vector<std::string> warnings;
    double radius = boxRadius(box);
    if (distance <= radius)
        warnings.push_back("the camera at distance " + number(distance) + " is inside the object's bounding sphere (radius " +
                           number(radius) + ")");
    else if (distance - radius < kNearPlane)
        warnings.push_back("at distance " + number(distance) + " the near side of the object is closer than the show's near plane (" +
                           number(kNearPlane) + ") and is cut");
    if (distance + radius > kFarPlane)
        warnings.push_back("at distance " + number(distance) + " the far side of the object (radius " + number(radius) +
                           ") lies beyond the show's far plane (" + number(kFarPlane) +
                           " units) and is cut; scale the object down or give a smaller --distance");
    return warnings;
}

}  // namespace zofcam
