// Reading a written animation back with the show's own reader, and placing points through the
// renderer's own matrices.
#pragma once

#include "animation/animation.h"
#include "engine/engine.h"
#include "tools/zofcam/zofcam.h"

#include <string>
#include <vector>

// Every entry of the key table MotionPlayer::load makes of the file (Scene: a fresh one).
std::vector<MotionKey> readBack(Scene& scene, const std::string& path);

// Where a world point lands on the show's 640x480 window (y from the top) under a camera pose.
struct ScreenPoint {
    double x, y;
    double w;  // clip w: positive in front of the camera
    double depth;  // normalised device z: -1 near plane, 1 far plane
};
ScreenPoint project(Scene& scene, const float position[3], const float angles[3], zofcam::Vec3 world);
ScreenPoint project(Scene& scene, const zofcam::ZofKey& key, zofcam::Vec3 world);
bool inView(const ScreenPoint& p);
