// The camera around the telephone: the approach of the second phase, then a slow swing that
// the third phase loops.
#include "telephone.h"

#include <cmath>

namespace demo {

namespace {

constexpr int kKeySpacing = 5;

// Where the approach ends and the swing starts: the telephone on the left half of the
// display, leaving the right half to the text pages.
const Vec3 kRestingEye{-3.5f, 0.5f, 22.0f};
const Vec3 kRestingTarget{-5.0f, 0.0f, 0.0f};

// The swing's pose at phase 0..1. Every coordinate follows 1 - cos, which stands still at
// phase 0: the loop's seam (where the player shows the first key twice) cannot be seen.
void swingPose(float phase, Vec3& eye, Vec3& target)
{
    float s = (1.0f - std::cos(phase * 6.2831853f)) / 2.0f;
    eye = kRestingEye + Vec3{2.5f, 1.6f, -2.5f} * s;
    target = kRestingTarget + Vec3{0.6f, 0.9f, 0} * s;
}

}  // namespace

std::vector<CameraKey> approachKeys()
{
    const std::vector<Vec3> path = {{-38, 26, 46}, {-26, 10, 38}, {-12, 3, 27}, kRestingEye};
    const MeasuredCurve curve = measureCurve(path, 40);
    const Vec3 phone{0, 0, 0};
    std::vector<CameraKey> keys;
    float heading = 0;
    for (int frame = 0; frame <= kApproachFrames; frame += kKeySpacing) {
        float t = easeInOut(float(frame) / float(kApproachFrames));
        Vec3 eye = pointAtDistance(curve, curveLength(curve) * t);
        Vec3 target = phone + (kRestingTarget - phone) * t;
        Vec3 angles = lookAngles(eye, target, heading);
        heading = angles.y;
        keys.push_back({frame, eye, angles});
    }
    return keys;
}

std::vector<CameraKey> loopKeys()
{
    std::vector<CameraKey> keys;
    float heading = 0;
    for (int frame = 0; frame <= kLoopFrames; frame += kKeySpacing * 2) {
        Vec3 eye, target;
        swingPose(float(frame) / float(kLoopFrames), eye, target);
        Vec3 angles = lookAngles(eye, target, heading);
        heading = angles.y;
        keys.push_back({frame, eye, angles});
    }
    return keys;
}

}  // namespace demo
