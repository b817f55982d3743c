// The first phase's camera: down from the sky into a street, two turns, then up for a last
// look over the city (the frame the telephone's screen keeps).
#include "city.h"

#include <algorithm>
#include <cmath>

namespace demo {

namespace {

// Along the street x = 0 heading north, right into z = 0, left into x = 200, then up.
const std::vector<Vec3>& flightWaypoints()
{
    static const std::vector<Vec3> points = {
        {-30, 110, -390}, {-6, 50, -310}, {0, 20, -250}, {0, 12, -160}, {0, 12, -60},
        {0, 12, -14},     {14, 12, 0},     {80, 13, 0},   {150, 16, 0},  {186, 16, 0},
        {200, 16, 14},    {200, 18, 60},   {200, 30, 120}, {170, 80, 200}, {100, 140, 230},
    };
    return points;
}

// Share of the path covered at time t (0..1): speeds up over the first tenth, slows down over
// the last fifth, constant in between.
float travelled(float t)
{
    const float rise = 0.1f, fall = 0.2f;
    const float cruise = 1.0f / (1.0f - rise / 2 - fall / 2);   // speed that covers the path
    if (t < rise)
        return cruise * t * t / (2 * rise);
    if (t <= 1 - fall)
        return cruise * (rise / 2 + (t - rise));
    float left = 1 - t;
    return 1 - cruise * left * left / (2 * fall);
}

float angleBetween(Vec3 a, Vec3 b)
{
    float la = length(a), lb = length(b);
    if (la <= 0 || lb <= 0)
        return 0.0f;
    float c = (a.x * b.x + a.y * b.y + a.z * b.z) / (la * lb);
    return std::acos(std::clamp(c, -1.0f, 1.0f));
}

// The time each stretch of the curve takes, in arbitrary units: a metre of straight street
// costs 1, a metre of a bend (turning or climbing) costs more, so that the camera slows down
// to take the corners.
std::vector<float> travelCosts(const MeasuredCurve& curve)
{
    std::vector<float> costs(curve.samples.size(), 0.0f);
    for (size_t i = 1; i < curve.samples.size(); ++i) {
        size_t a = i > 1 ? i - 2 : 0, b = std::min(i + 1, curve.samples.size() - 1);
        float turn = angleBetween(curve.samples[i] - curve.samples[a], curve.samples[b] - curve.samples[i]);
        float span = curve.distances[b] - curve.distances[a];
        float bend = span > 0 ? turn / span : 0.0f;
        costs[i] = costs[i - 1] + (curve.distances[i] - curve.distances[i - 1]) * (1.0f + 40.0f * bend);
    }
    return costs;
}

// The distance along the curve reached once `cost` has been spent.
float distanceAtCost(const MeasuredCurve& curve, const std::vector<float>& costs, float cost)
{
    auto it = std::lower_bound(costs.begin(), costs.end(), cost);
    if (it == costs.begin())
        return 0.0f;
    if (it == costs.end())
        return curve.distances.back();
    size_t i = size_t(it - costs.begin());
    float t = (cost - costs[i - 1]) / std::max(costs[i] - costs[i - 1], 1e-6f);
    return curve.distances[i - 1] + (curve.distances[i] - curve.distances[i - 1]) * t;
}

}  // namespace

std::vector<CameraKey> cityFlightKeys()
{
    const MeasuredCurve curve = measureCurve(flightWaypoints(), 40);
    const std::vector<float> costs = travelCosts(curve);
    const Vec3 downtown{0, 10, 0};
    std::vector<CameraKey> keys;
    float heading = 0;
    for (int frame = 0; frame <= kCityFlightFrames; frame += kFlightKeySpacing) {
        float t = float(frame) / float(kCityFlightFrames);
        float distance = distanceAtCost(curve, costs, costs.back() * travelled(t));
        Vec3 eye = pointAtDistance(curve, distance);
        Vec3 ahead = pointAtDistance(curve, distance + 40) - Vec3{0, 4, 0};
        // Over the last third the eyes turn from the road ahead to the city centre.
        float w = easeInOut((t - 0.62f) / 0.3f);
        Vec3 target = ahead + (downtown - ahead) * w;
        Vec3 angles = lookAngles(eye, target, heading);
        heading = angles.y;
        keys.push_back({frame, eye, angles});
    }
    return keys;
}

}  // namespace demo
