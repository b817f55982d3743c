// Curves, arc-length sampling, look-at angles and the .zof text of camera animations.
#include "camerapath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace demo {

namespace {

constexpr float kDegrees = 57.29577951f;

// Centripetal Catmull-Rom (knots spaced by the square root of the distances): unlike the
// uniform kind it neither overshoots nor loops where waypoints are unevenly spaced.
Vec3 catmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float u)
{
    auto knot = [](float t, Vec3 a, Vec3 b) { return t + std::max(std::sqrt(length(b - a)), 1e-4f); };
    const float t0 = 0, t1 = knot(t0, p0, p1), t2 = knot(t1, p1, p2), t3 = knot(t2, p2, p3);
    const float t = t1 + (t2 - t1) * u;
    auto lerp = [](Vec3 a, Vec3 b, float ta, float tb, float tt) {
        return a * ((tb - tt) / (tb - ta)) + b * ((tt - ta) / (tb - ta));
    };
    Vec3 a1 = lerp(p0, p1, t0, t1, t), a2 = lerp(p1, p2, t1, t2, t), a3 = lerp(p2, p3, t2, t3, t);
    Vec3 b1 = lerp(a1, a2, t0, t2, t), b2 = lerp(a2, a3, t1, t3, t);
    return lerp(b1, b2, t1, t2, t);
}

void appendKeyText(std::string& out, const CameraKey& key)
{
    char line[160];
    std::snprintf(line, sizeof line, "  <keyframe> %d\n  <pos> %.3f %.3f %.3f\n  <ang> %.3f %.3f %.3f\n",
                  key.frame, key.position.x, key.position.y, key.position.z, key.angles.x,
                  key.angles.y, key.angles.z);
    out += line;
}

}  // namespace

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vec3 curvePoint(const std::vector<Vec3>& points, float t)
{
    const int last = int(points.size()) - 1;
    int i = std::clamp(int(std::floor(t)), 0, std::max(last - 1, 0));
    // Beyond the ends the curve goes on straight: mirrored neighbours stand in for the missing ones.
    auto at = [&](int k) {
        if (k < 0)
            return points[0] * 2.0f - points[1];
        if (k > last)
            return points[size_t(last)] * 2.0f - points[size_t(last - 1)];
        return points[size_t(k)];
    };
    return catmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), t - float(i));
}

MeasuredCurve measureCurve(const std::vector<Vec3>& waypoints, int samplesPerSpan)
{
    MeasuredCurve curve;
    const int spans = int(waypoints.size()) - 1;
    const int count = spans * samplesPerSpan;
    for (int i = 0; i <= count; ++i) {
        Vec3 p = curvePoint(waypoints, float(i) / float(samplesPerSpan));
        float d = curve.samples.empty() ? 0.0f
                                        : curve.distances.back() + length(p - curve.samples.back());
        curve.samples.push_back(p);
        curve.distances.push_back(d);
    }
    return curve;
}

float curveLength(const MeasuredCurve& curve)
{
    return curve.distances.empty() ? 0.0f : curve.distances.back();
}

Vec3 pointAtDistance(const MeasuredCurve& curve, float distance)
{
    auto it = std::lower_bound(curve.distances.begin(), curve.distances.end(), distance);
    if (it == curve.distances.begin())
        return curve.samples.front();
    if (it == curve.distances.end())
        return curve.samples.back();
    size_t i = size_t(it - curve.distances.begin());
    float span = curve.distances[i] - curve.distances[i - 1];
    float t = span > 0 ? (distance - curve.distances[i - 1]) / span : 0.0f;
    return curve.samples[i - 1] + (curve.samples[i] - curve.samples[i - 1]) * t;
}

float easeInOut(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

Vec3 lookAngles(Vec3 eye, Vec3 target, float previousHeading)
{
    // The renderer's view is rotX(pitch) * rotY(heading) * translate(-eye), so the camera looks
    // along (cos p sin h, -sin p, -cos p cos h).
    Vec3 d = target - eye;
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // In double: the C libraries of Linux and Windows round atan2f differently in the last bit,
    // and the keys are written to three decimals, so makedemo would not write the same bytes.
    float pitch = float(-std::atan2(double(d.y), double(flat))) * kDegrees;
    float heading = float(std::atan2(double(d.x), double(-d.z))) * kDegrees;
    while (heading - previousHeading > 180.0f)
        heading -= 360.0f;
    while (heading - previousHeading < -180.0f)
        heading += 360.0f;
    return {pitch, heading, 0.0f};
}

std::string zofText(const std::vector<CameraKey>& keys)
{
    // No closing <end>: a record that ends with the file is interpolated and its display lists
    // are built, which a record closed by <end> would skip.
    std::string out =
        "Zuno_Object_File\nVersion: 4\n<pixel_ratio> 1.3333\n<anim_speed> 60\n"
        "<name_selection> 'camera'\n";
    for (const CameraKey& key : keys)
        appendKeyText(out, key);
    return out;
}

}  // namespace demo
