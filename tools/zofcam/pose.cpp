// zofcam's cameras as the renderer's camera poses: LightWave cameras looking at a point, and the
// keys of the written animation, turned by the show's own conversion (animation.h).
#include "tools/zofcam/zofcam.h"

#include <cmath>
#include <string>

namespace zofcam {

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

LightWaveCamera lookingAt(Vec3 eye, Vec3 target, double previousHeading)
{
    Vec3 d = target - eye;
    double flat = std::sqrt(d.x * d.x + d.z * d.z);
    LightWaveCamera camera;
    camera.position = eye;
    // Positive heading turns +Z toward +X; positive pitch looks down.
    camera.heading =
        flat > 0 ? nearestTurn(std::atan2(d.x, d.z) * lws::kDegreesPerRadian, previousHeading) : previousHeading;
    camera.pitch = std::atan2(-d.y, flat) * lws::kDegreesPerRadian;
    return camera;
}

bool cameraPath(const std::vector<LightWaveCamera>& cameras, CameraPath& path, std::string& error)
{
    path.clear();
    std::vector<ObjectPose> poses;
    if (!cameraPoses(cameras, poses, error))
        return false;
    path.reserve(poses.size());
    for (std::size_t i = 0; i < poses.size(); ++i) {
        ZofKey key;
        key.frame = static_cast<int>(i);
        for (int c = 0; c < 3; ++c) {
            key.position[c] = poses[i].position[c];
            key.angles[c] = poses[i].angles[c];
        }
        path.push_back(key);
    }
    return true;
}

}  // namespace zofcam
