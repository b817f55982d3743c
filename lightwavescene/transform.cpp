// Items' matrices: the channels at a time, the local matrix T(position) Ry(heading) Rx(pitch)
// Rz(bank) S(scale) T(-pivot) with standard rotation matrices on LightWave's coordinates
// (positive heading turns +Z toward +X, positive pitch +Z toward -Y, positive bank +Y toward
// -X), targets, and every item's world matrix in one pass, parents first.
#include "lightwavescene/reader.h"

#include <cmath>

namespace lws {

namespace {

double channelAt(const Envelope& envelope, int channel, double t)
{
    if (envelope.keys.empty())
        return channel >= kChannelScaleX ? 1.0 : 0.0;
    return evaluateEnvelope(envelope, t);
}

Vector3 operator-(Vector3 a, Vector3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3 cross(Vector3 a, Vector3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot(Vector3 a, Vector3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 column(const Matrix4& matrix, int c)
{
    return {matrix.m[c * 4], matrix.m[c * 4 + 1], matrix.m[c * 4 + 2]};
}

// The direction d (world) in the space of a parent whose matrix is `parent`: the solution of
// L x = d for its linear part L, by Cramer's rule. False when L is singular (a scale of 0).
bool intoParentSpace(const Matrix4& parent, Vector3 d, Vector3& local)
{
    Vector3 a = column(parent, 0), b = column(parent, 1), c = column(parent, 2);
    double det = dot(a, cross(b, c));
    if (!(std::fabs(det) > 1e-300))
        return false;
    local = {dot(d, cross(b, c)) / det, dot(a, cross(d, c)) / det, dot(a, cross(b, d)) / det};
    return true;
}

// Turns the pose toward a world position: heading and pitch so that its +Z points there.
void aim(ItemPose& pose, const Matrix4* parent, Vector3 target)
{
    Vector3 position = parent ? transformPoint(*parent, pose.position) : pose.position;
    Vector3 d = target - position;
    if (parent && !intoParentSpace(*parent, d, d))
        return;
    double flat = std::sqrt(d.x * d.x + d.z * d.z);
    if (!(flat > 0 || d.y != 0))
        return;  // standing on its target: no direction
    pose.heading = flat > 0 ? std::atan2(d.x, d.z) : pose.heading;
    pose.pitch = std::atan2(-d.y, flat);
}

// The angle plus whole turns that lies nearest to reference.
double nearestTurn(double angle, double reference)
{
    return angle + 2 * kPi * std::round((reference - angle) / (2 * kPi));
}

Angles unwrapped(const Angles& a, const Angles& near)
{
    return {nearestTurn(a.heading, near.heading), nearestTurn(a.pitch, near.pitch), nearestTurn(a.bank, near.bank)};
}

double distance(const Angles& a, const Angles& b)
{
    return std::fabs(a.heading - b.heading) + std::fabs(a.pitch - b.pitch) + std::fabs(a.bank - b.bank);
}

}  // namespace

Matrix4 identityMatrix()
{
    return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r.m[c * 4 + row] = a.m[row] * b.m[c * 4] + a.m[4 + row] * b.m[c * 4 + 1] + a.m[8 + row] * b.m[c * 4 + 2] +
                               a.m[12 + row] * b.m[c * 4 + 3];
    return r;
}

Vector3 transformPoint(const Matrix4& m, Vector3 p)
{
    return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
            m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}

ItemPose itemPose(const Item& item, double t)
{
    const Envelope* ch = item.motion.channels;
    ItemPose pose;
    pose.position = {channelAt(ch[kChannelX], kChannelX, t), channelAt(ch[kChannelY], kChannelY, t),
                     channelAt(ch[kChannelZ], kChannelZ, t)};
    pose.heading = channelAt(ch[kChannelHeading], kChannelHeading, t);
    pose.pitch = channelAt(ch[kChannelPitch], kChannelPitch, t);
    pose.bank = channelAt(ch[kChannelBank], kChannelBank, t);
    pose.scale = {channelAt(ch[kChannelScaleX], kChannelScaleX, t), channelAt(ch[kChannelScaleY], kChannelScaleY, t),
                  channelAt(ch[kChannelScaleZ], kChannelScaleZ, t)};
    return pose;
}

// Ry(h) Rx(p) Rz(b) written out, its columns scaled, and the translation that puts the pivot
// at the position.
Matrix4 localMatrix(const ItemPose& pose, Vector3 pivot)
{
    double ch = std::cos(pose.heading), sh = std::sin(pose.heading);
    double cp = std::cos(pose.pitch), sp = std::sin(pose.pitch);
    double cb = std::cos(pose.bank), sb = std::sin(pose.bank);
    Vector3 x{ch * cb + sh * sp * sb, cp * sb, -sh * cb + ch * sp * sb};
    Vector3 y{-ch * sb + sh * sp * cb, cp * cb, sh * sb + ch * sp * cb};
    Vector3 z{sh * cp, -sp, ch * cp};
    x = {x.x * pose.scale.x, x.y * pose.scale.x, x.z * pose.scale.x};
    y = {y.x * pose.scale.y, y.y * pose.scale.y, y.z * pose.scale.y};
    z = {z.x * pose.scale.z, z.y * pose.scale.z, z.z * pose.scale.z};
    Vector3 t{pose.position.x - (x.x * pivot.x + y.x * pivot.y + z.x * pivot.z),
              pose.position.y - (x.y * pivot.x + y.y * pivot.y + z.y * pivot.z),
              pose.position.z - (x.z * pivot.x + y.z * pivot.y + z.z * pivot.z)};
    return {{x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1}};
}

Vector3 worldPosition(const Item& item, const Matrix4& world)
{
    return transformPoint(world, {item.pivot[0], item.pivot[1], item.pivot[2]});
}

void worldMatrices(const LightWaveScene& scene, double t, std::vector<Matrix4>& matrices,
                   const std::vector<bool>* only)
{
    matrices.resize(scene.items.size(), identityMatrix());
    for (int i : scene.order) {
        if (only && !(*only)[i])
            continue;
        const Item& item = scene.items[i];
        ItemPose pose = itemPose(item, t);
        const Matrix4* parent = item.parent >= 0 ? &matrices[item.parent] : nullptr;
        if (item.target >= 0)
            aim(pose, parent, worldPosition(scene.items[item.target], matrices[item.target]));
        Matrix4 local = localMatrix(pose, {item.pivot[0], item.pivot[1], item.pivot[2]});
        matrices[i] = parent ? *parent * local : local;
    }
}

std::vector<bool> itemChain(const LightWaveScene& scene, int item)
{
    std::vector<bool> chain(scene.items.size(), false);
    std::vector<int> pending{item};
    while (!pending.empty()) {
        int i = pending.back();
        pending.pop_back();
        if (i < 0 || i >= static_cast<int>(chain.size()) || chain[i])
            continue;
        chain[i] = true;
        pending.push_back(scene.items[i].parent);
        pending.push_back(scene.items[i].target);
    }
    return chain;
}

// With the columns normalised, r = Ry(h) Rx(p) Rz(b) has r[1][2] = -sin p, r[0][2] = sin h cos p,
// r[2][2] = cos h cos p, r[1][0] = cos p sin b, r[1][1] = cos p cos b; (h + pi, pi - p, b + pi)
// is the same rotation.
Angles rotationAngles(const Matrix4& matrix, const Angles& near)
{
    Vector3 axes[3];
    for (int c = 0; c < 3; ++c) {
        axes[c] = column(matrix, c);
        double length = std::sqrt(dot(axes[c], axes[c]));
        if (!(length > 0))
            return near;
        axes[c] = {axes[c].x / length, axes[c].y / length, axes[c].z / length};
    }
    double sinPitch = std::fmax(-1.0, std::fmin(1.0, -axes[2].y));
    if (std::fabs(sinPitch) > 1.0 - 1e-12) {
        // Straight up or down: only heading - bank (pitch +90) or heading + bank (-90) is fixed.
        double combined = std::atan2(-axes[0].z, axes[0].x);
        double heading = sinPitch > 0 ? combined + near.bank : combined - near.bank;
        return {nearestTurn(heading, near.heading), sinPitch > 0 ? kPi / 2 : -kPi / 2, near.bank};
    }
    Angles first{std::atan2(axes[2].x, axes[2].z), std::asin(sinPitch), std::atan2(axes[0].y, axes[1].y)};
    Angles second{first.heading + kPi, kPi - first.pitch, first.bank + kPi};
    first = unwrapped(first, near);
    second = unwrapped(second, near);
    return distance(first, near) <= distance(second, near) ? first : second;
}

}  // namespace lws
