// LightWave cameras as the renderer's camera poses, and a scene's camera sampled on its own clock.
// The renderer's world is the object files' own (LightWave) frame: its mirror matrix negates x,
// which makes the view left-handed like LightWave's. Its view matrix is
// Rx(a) Ry(b) Rz(c) translate(-position), and the eye looks along -z of that, so for a LightWave
// camera whose axes are L = Ry(heading) Rx(pitch) Rz(bank) (standard rotation matrices on
// LightWave coordinates) the renderer needs Rx(a) Ry(b) Rz(c) = Ry(180) L^T.
#include "animation/animation.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr double kDegrees = lws::kDegreesPerRadian;

struct Matrix {
    double m[3][3];
};

Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

Matrix transpose(const Matrix& a)
{
    Matrix r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[j][i];
    return r;
}

Matrix rotateX(double degrees)
{
    double c = std::cos(degrees / kDegrees), s = std::sin(degrees / kDegrees);
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}

Matrix rotateY(double degrees)
{
    double c = std::cos(degrees / kDegrees), s = std::sin(degrees / kDegrees);
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}

Matrix rotateZ(double degrees)
{
    double c = std::cos(degrees / kDegrees), s = std::sin(degrees / kDegrees);
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

double turnDistance(lws::Vector3 a, lws::Vector3 reference)
{
    return std::fabs(nearestTurn(a.x, reference.x) - reference.x) +
           std::fabs(nearestTurn(a.y, reference.y) - reference.y) +
           std::fabs(nearestTurn(a.z, reference.z) - reference.z);
}

// Angles (a, b, c) with Rx(a) Ry(b) Rz(c) = r. Away from b = +-90 there are two solutions;
// at it only a + c (or c - a) is fixed, and c is taken from the reference.
lws::Vector3 nearestDecomposition(const Matrix& r, lws::Vector3 reference)
{
    double sinB = r.m[0][2];
    if (std::fabs(sinB) > 1.0 - 1e-12) {
        double c = reference.z;
        double combined = std::atan2(r.m[1][0], r.m[1][1]) * kDegrees;
        double a = sinB > 0 ? combined - c : c - combined;
        return {a, sinB > 0 ? 90.0 : -90.0, c};
    }
    lws::Vector3 first{std::atan2(-r.m[1][2], r.m[2][2]) * kDegrees, std::asin(sinB) * kDegrees,
                       std::atan2(-r.m[0][1], r.m[0][0]) * kDegrees};
    lws::Vector3 second{first.x + 180.0, 180.0 - first.y, first.z + 180.0};
    return turnDistance(first, reference) <= turnDistance(second, reference) ? first : second;
}

bool fitsFloat(double v)
{
    return std::isfinite(v) && std::fabs(v) <= FLT_MAX;
}

// The camera in world space from its world matrix; its own angles at t pick which of the equal
// turns is given.
LightWaveCamera cameraOf(const lws::Item& item, const lws::Matrix4& world, double t)
{
    lws::ItemPose own = lws::itemPose(item, t);
    lws::Angles angles = lws::rotationAngles(world, {own.heading, own.pitch, own.bank});
    LightWaveCamera camera;
    camera.position = lws::worldPosition(item, world);
    camera.heading = angles.heading * kDegrees;
    camera.pitch = angles.pitch * kDegrees;
    camera.bank = angles.bank * kDegrees;
    return camera;
}

}  // namespace

double nearestTurn(double degrees, double reference)
{
    return degrees + 360.0 * std::round((reference - degrees) / 360.0);
}

lws::Vector3 rendererAngles(const LightWaveCamera& camera, lws::Vector3 reference)
{
    Matrix axes = multiply(rotateY(camera.heading), multiply(rotateX(camera.pitch), rotateZ(camera.bank)));
    Matrix view = multiply(rotateY(180.0), transpose(axes));
    lws::Vector3 angles = nearestDecomposition(view, reference);
    return {nearestTurn(angles.x, reference.x), nearestTurn(angles.y, reference.y),
            nearestTurn(angles.z, reference.z)};
}

bool cameraPoses(const std::vector<LightWaveCamera>& cameras, std::vector<ObjectPose>& poses, std::string& error)
{
    poses.clear();
    poses.reserve(cameras.size());
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        const LightWaveCamera& camera = cameras[i];
        // Without bank the view is Rx(pitch) Ry(180 - heading): the first frame starts there.
        lws::Vector3 reference = poses.empty() ? lws::Vector3{camera.pitch, 180.0 - camera.heading, 0.0}
                                               : lws::Vector3{poses.back().angles[0], poses.back().angles[1],
                                                              poses.back().angles[2]};
        lws::Vector3 angles = rendererAngles(camera, reference);
        const double values[6] = {camera.position.x, camera.position.y, camera.position.z, angles.x, angles.y,
                                  angles.z};
        for (double v : values) {
            if (!fitsFloat(v)) {
                error = "the camera leaves the range of numbers the show reads at frame " + std::to_string(i);
                return false;
            }
        }
        ObjectPose pose{};
        for (int c = 0; c < 3; ++c) {
            pose.position[c] = static_cast<float>(values[c]);
            pose.angles[c] = static_cast<float>(values[3 + c]);
        }
        poses.push_back(pose);
    }
    return true;
}

LightWaveCamera sceneCameraAt(const lws::LightWaveScene& scene, int camera, double t)
{
    return sampleSceneCamera(scene, camera, t, 1, 1.0).front();
}

bool sceneFrameCount(double start, double end, double rate, int& frames, std::string& error)
{
    double duration = end - start;
    if (!(duration >= 0)) {
        error = "the scene's last frame comes before its first frame";
        return false;
    }
    double count = std::round(duration * rate) + 1;
    if (!(count <= kMaxMotionKeys)) {
        error = "the scene lasts longer than the longest animation the show plays (" +
                std::to_string(static_cast<long>((kMaxMotionKeys - 1) / rate)) + " s)";
        return false;
    }
    frames = static_cast<int>(count);
    return true;
}

std::vector<LightWaveCamera> sampleSceneCamera(const lws::LightWaveScene& scene, int camera, double start,
                                               int frames, double rate)
{
    std::vector<LightWaveCamera> cameras;
    if (frames <= 0)
        return cameras;
    if (camera < 0 || camera >= static_cast<int>(scene.items.size())) {
        cameras.assign(static_cast<std::size_t>(frames), LightWaveCamera{});
        return cameras;
    }
    // Only the items that move the camera are evaluated, into one table for every frame.
    const std::vector<bool> chain = lws::itemChain(scene, camera);
    std::vector<lws::Matrix4> matrices;
    cameras.reserve(static_cast<std::size_t>(frames));
    for (int n = 0; n < frames; ++n) {
        const double t = start + n / rate;
        lws::worldMatrices(scene, t, matrices, &chain);
        cameras.push_back(cameraOf(scene.items[camera], matrices[camera], t));
    }
    return cameras;
}
