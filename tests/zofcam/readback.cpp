// Read-back and projection helpers of the zofcam tests.
#include "tests/zofcam/readback.h"

#include <GL/gl.h>

// Shows the tests what the engine itself makes of an animation: keys come from MotionPlayer, and
// window positions from the matrices a render leaves in OpenGL. project needs a current GL
// context, and it leaves the scene's camera at the pose it was given with lookAt off.
std::vector<MotionKey> readBack(Scene& scene, const std::string& path)
{
    MotionPlayer player;
    player.load(&scene, &scene.camera, path.c_str());
    // lastKey is an index, hence the + 1; the keys are copied out before the player goes.
    return std::vector<MotionKey>(player.keys, player.keys + player.lastKey + 1);
}

ScreenPoint project(Scene& scene, const float position[3], const float angles[3], zofcam::Vec3 world)
{
    ObjectPose& pose = scene.camera->pose;
    for (int c = 0; c < 3; ++c) {
        pose.position[c] = position[c];
        pose.angles[c] = angles[c];
    }
    scene.camera->lookAt = false;
    // The matrices read below are those of this render, so the pose has to be set first.
    scene.render(0.0);
    GLdouble modelview[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const double v[4] = {world.x, world.y, world.z, 1};
    double eye[4] = {0, 0, 0, 0}, clip[4] = {0, 0, 0, 0};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            eye[r] += modelview[c * 4 + r] * v[c];
    // OpenGL stores matrices by column, so row r of column c is at c * 4 + r.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            clip[r] += projection[c * 4 + r] * eye[c];
    return {(clip[0] / clip[3] + 1) * 320.0, (1 - clip[1] / clip[3]) * 240.0, clip[3], clip[2] / clip[3]};
}

ScreenPoint project(Scene& scene, const zofcam::ZofKey& key, zofcam::Vec3 world)
{
    return project(scene, key.position, key.angles, world);
}

bool inView(const ScreenPoint& p)
{
    return p.w > 0 && p.x >= 0 && p.x <= 640 && p.y >= 0 && p.y <= 480 && p.depth >= -1 && p.depth <= 1;
}
