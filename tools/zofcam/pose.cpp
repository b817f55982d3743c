// From LightWave cameras to the renderer's camera poses. The renderer's world is the object
// files' own (LightWave) frame: its mirror matrix negates x, which makes the view
// left-handed like LightWave's. Its view matrix is Rx(a) Ry(b) Rz(c) translate(-position), and
// the eye looks along -z of that, so for a LightWave camera whose axes are
// L = Ry(heading) Rx(pitch) Rz(bank) (standard rotation matrices on LightWave coordinates)
// the renderer needs Rx(a) Ry(b) Rz(c) = Ry(180) L^T.
#include "tools/zofcam/zofcam.h"

#include <cfloat>
#include <cmath>
#include <string>

namespace zofcam {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = 180.0 / kPi;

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

// The angle plus whole turns that lies nearest to reference.
double nearestTurn(double angle, double reference)
{
    return angle + 360.0 * std::round((reference - angle) / 360.0);
}

double turnDistance(Vec3 a, Vec3 reference)
{
    return std::fabs(nearestTurn(a.x, reference.x) - reference.x) +
           std::fabs(nearestTurn(a.y, reference.y) - reference.y) +
           std::fabs(nearestTurn(a.z, reference.z) - reference.z);
}

// Angles (a, b, c) with Rx(a) Ry(b) Rz(c) = r. Away from b = +-90 there are two solutions;
// at it only a + c (or c - a) is fixed, and c is taken from the reference.
Vec3 nearestDecomposition(const Matrix& r, Vec3 reference)
{
    double sinB = r.m[0][2];
    if (std::fabs(sinB) > 1.0 - 1e-12) {
        double c = reference.z;
        double combined = std::atan2(r.m[1][0], r.m[1][1]) * kDegrees;
        double a = sinB > 0 ? combined - c : c - combined;
        return {a, sinB > 0 ? 90.0 : -90.0, c};
    }
    Vec3 first{std::atan2(-r.m[1][2], r.m[2][2]) * kDegrees, std::asin(sinB) * kDegrees,
               std::atan2(-r.m[0][1], r.m[0][0]) * kDegrees};
    Vec3 second{first.x + 180.0, 180.0 - first.y, first.z + 180.0};
    return turnDistance(first, reference) <= turnDistance(second, reference) ? first : second;
}

bool fitsFloat(double v)
{
    return std::isfinite(v) && std::fabs(v) <= FLT_MAX;
}

}  // namespace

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
    camera.heading = flat > 0 ? nearestTurn(std::atan2(d.x, d.z) * kDegrees, previousHeading) : previousHeading;
    camera.pitch = std::atan2(-d.y, flat) * kDegrees;
    return camera;
}

Vec3 rendererAngles(const LightWaveCamera& camera, Vec3 reference)
{
    Matrix axes = multiply(rotateY(camera.heading), multiply(rotateX(camera.pitch), rotateZ(camera.bank)));
    Matrix view = multiply(rotateY(180.0), transpose(axes));
    Vec3 angles = nearestDecomposition(view, reference);
    return {nearestTurn(angles.x, reference.x), nearestTurn(angles.y, reference.y),
            nearestTurn(angles.z, reference.z)};
}

bool cameraPath(const std::vector<LightWaveCamera>& cameras, CameraPath& path, std::string& error)
{
    path.clear();
    path.reserve(cameras.size());
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        const LightWaveCamera& camera = cameras[i];
        // Without bank the view is Rx(pitch) Ry(180 - heading): the first frame starts there.
        Vec3 reference = path.empty() ? Vec3{camera.pitch, 180.0 - camera.heading, 0.0}
                                      : Vec3{path.back().angles[0], path.back().angles[1], path.back().angles[2]};
        Vec3 angles = rendererAngles(camera, reference);
        const double values[6] = {camera.position.x, camera.position.y, camera.position.z, angles.x, angles.y,
                                  angles.z};
        ZofKey key;
        key.frame = static_cast<int>(i);
        for (int c = 0; c < 6; ++c) {
            if (!fitsFloat(values[c])) {
                error = "the camera leaves the range of numbers the show reads at frame " + std::to_string(i);
                return false;
            }
        }
        for (int c = 0; c < 3; ++c) {
            key.position[c] = static_cast<float>(values[c]);
            key.angles[c] = static_cast<float>(values[3 + c]);
        }
        path.push_back(key);
    }
    return true;
}

}  // namespace zofcam
