// Camera flights: smooth curves through waypoints, sampled into the keys of a .zof animation.
#pragma once

#include <string>
#include <vector>

#include "tools/lwowriter/lwowriter.h"

namespace demo {

using lwo::Vec3;

Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, float k);
float length(Vec3 v);

// One key of a camera animation: the frame, where the camera is and its angles in degrees.
struct CameraKey {
    int frame = 0;
    Vec3 position;
    Vec3 angles;
};

// A point on the Catmull-Rom curve through `points` (ends repeated), t from 0 to points.size()-1.
Vec3 curvePoint(const std::vector<Vec3>& points, float t);

// A curve resampled by distance: `at` gives the point at a distance along it.
struct MeasuredCurve {
    std::vector<Vec3> samples;
    std::vector<float> distances;   // from the start, one per sample
};
MeasuredCurve measureCurve(const std::vector<Vec3>& waypoints, int samplesPerSpan);
Vec3 pointAtDistance(const MeasuredCurve& curve, float distance);
float curveLength(const MeasuredCurve& curve);

// Smooth 0..1 ramp with zero speed at both ends.
float easeInOut(float t);

// Camera angles (pitch about X, heading about Y, no roll) that make the show's renderer look
// from `eye` towards `target`. The heading is unwrapped to stay within half a turn of
// `previousHeading`, because keys are interpolated as plain numbers.
Vec3 lookAngles(Vec3 eye, Vec3 target, float previousHeading);

// The text of a .zof file animating the phase's camera with these keys.
std::string zofText(const std::vector<CameraKey>& keys);

}  // namespace demo
