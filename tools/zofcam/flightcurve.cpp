// The flight: camera positions and look-at points on centripetal Catmull-Rom curves through
// the points of the points file, sampled at every frame of the show.
#include "tools/zofcam/zofcam.h"

#include <algorithm>
#include <cmath>

namespace zofcam {

namespace {

// Centripetal knots: each span's parameter length is the square root of its chord, which
// keeps the curve from overshooting or looping where points are unevenly spaced.
double knotStep(Vec3 a, Vec3 b)
{
    return std::sqrt(length(b - a));
}

// (b - a) / (tb - ta); a chord of no length gives no direction.
Vec3 chordSlope(Vec3 a, Vec3 b, double span)
{
    return span > 0 ? (b - a) * (1.0 / span) : Vec3{};
}

// The span from p1 to p2 of the centripetal curve through p0..p3, as a cubic Hermite curve
// (the same curve as the Barry-Goldman pyramid, without its divisions by zero at repeated points).
Vec3 centripetalSpan(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, double u)
{
    double d01 = knotStep(p0, p1), d12 = knotStep(p1, p2), d23 = knotStep(p2, p3);
    if (!(d12 > 0))
        return p1;
    Vec3 m1 = chordSlope(p0, p1, d01) - chordSlope(p0, p2, d01 + d12) + chordSlope(p1, p2, d12);
    Vec3 m2 = chordSlope(p1, p2, d12) - chordSlope(p1, p3, d12 + d23) + chordSlope(p2, p3, d23);
    m1 = m1 * d12;
    m2 = m2 * d12;
    double u2 = u * u, u3 = u2 * u;
    return p1 * (2 * u3 - 3 * u2 + 1) + m1 * (u3 - 2 * u2 + u) + p2 * (-2 * u3 + 3 * u2) + m2 * (u3 - u2);
}

// Point k of the list; beyond the ends the curve goes on straight (mirrored neighbours).
Vec3 pointOrMirror(const std::vector<Vec3>& points, long k)
{
    long last = static_cast<long>(points.size()) - 1;
    if (k < 0)
        return points[0] * 2.0 - points[1];
    if (k > last)
        return points[last] * 2.0 - points[last - 1];
    return points[k];
}

// The span that holds time t and the parameter within it.
void spanAt(const std::vector<FlightPoint>& points, double t, std::size_t& span, double& u)
{
    auto later = std::upper_bound(points.begin(), points.end(), t,
                                  [](double time, const FlightPoint& p) { return time < p.time; });
    std::size_t index = static_cast<std::size_t>(later - points.begin());
    span = index == 0 ? 0 : std::min(index - 1, points.size() - 2);
    double t0 = points[span].time, t1 = points[span + 1].time;
    u = std::clamp((t - t0) / (t1 - t0), 0.0, 1.0);
}

}  // namespace

Vec3 curvePoint(const std::vector<Vec3>& points, std::size_t i, double u)
{
    long k = static_cast<long>(i);
    return centripetalSpan(pointOrMirror(points, k - 1), points[i], points[i + 1], pointOrMirror(points, k + 2), u);
}

std::vector<LightWaveCamera> flightCameras(const std::vector<FlightPoint>& points)
{
    std::vector<LightWaveCamera> cameras;
    if (points.size() < 2)
        return cameras;
    std::vector<Vec3> positions, targets;
    for (const FlightPoint& p : points) {
        positions.push_back(p.position);
        targets.push_back(p.lookAt);
    }
    int lastFrame = static_cast<int>(std::lround(points.back().time * kFramesPerSecond));
    double heading = lookingAt(points[0].position, points[0].lookAt, 0.0).heading;
    for (int f = 0; f <= lastFrame; ++f) {
        double t = static_cast<double>(f) / kFramesPerSecond;
        std::size_t span;
        double u;
        // Before the first point's time the camera waits there.
        spanAt(points, t, span, u);
        LightWaveCamera camera =
            lookingAt(curvePoint(positions, span, u), curvePoint(targets, span, u), heading);
        heading = camera.heading;
        cameras.push_back(camera);
    }
    return cameras;
}

}  // namespace zofcam
