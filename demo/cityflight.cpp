// The first phase's camera: down from the sky into a street, two turns, then up for a last
// look over the city (the frame the telephone's screen keeps).
#include "city.h"

#include <cmath>

namespace demo {

namespace {

// Along the street x = 0 heading north, right into z = 0, left into x = 200, then up.
const std::vector<Vec3>& flightWaypoints()
{
    static const std::vector<Vec3> points = {
        {-60, 150, -470}, {-10, 70, -330}, {0, 22, -250}, {0, 12, -160}, {0, 12, -60},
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

}  // namespace

std::vector<CameraKey> cityFlightKeys()
{
    const MeasuredCurve curve = measureCurve(flightWaypoints(), 40);
    const float total = curveLength(curve);
    const Vec3 downtown{0, 10, 0};
    std::vector<CameraKey> keys;
    float heading = 0;
    for (int frame = 0; frame <= kCityFlightFrames; frame += kFlightKeySpacing) {
        float t = float(frame) / float(kCityFlightFrames);
        float distance = total * travelled(t);
        Vec3 eye = pointAtDistance(curve, distance);
        Vec3 ahead = pointAtDistance(curve, distance + 30) - Vec3{0, 3, 0};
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
