// Frame rendering: projection from pixelRatio (or a LightWave scene camera's lens), view from the
// camera entry, the frame's work of the scene-file model at the time it is given, then the objects
// as the Scene's surface model draws them (one display list per entry under that entry's pose or
// placement). Allocates nothing.
#include "engine/internal.h"
#include "engine/gl.h"

#include <cmath>

namespace {

// Every frame starts from this modelview matrix: x is negated.
const GLfloat kMirrorMatrix[16] = {
    -1.0f, 0.0f, 0.0f, 0.0f,
    0.0f, 1.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 1.0f, 0.0f,
    0.0f, 0.0f, 0.0f, 1.0f,
};

// A lens of its own (a LightWave scene's camera) takes the window's shape; the design's view
// keeps the pixel ratio an animation file may set.
void setProjection(double lensHeight, float pixelRatio)
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (lensHeight > 0)
        gluPerspective(lensHeight, static_cast<double>(kWindowWidth) / kWindowHeight, static_cast<double>(kNearPlane),
                       kFarPlane);
    else
        gluPerspective(kViewHeightDegrees, pixelRatio, static_cast<double>(kNearPlane), kFarPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(kMirrorMatrix);
}

void rotateXYZ(const float angles[3])
{
    glRotatef(angles[0], 1.0f, 0.0f, 0.0f);
    glRotatef(angles[1], 0.0f, 1.0f, 0.0f);
    glRotatef(angles[2], 0.0f, 0.0f, 1.0f);
}

void setView(const SceneObject& camera)
{
    const ObjectPose& pose = *camera.currentPose;
    if (camera.lookAt) {
        const float* eye = pose.position;
        const float* centre = camera.toPose.position;
        gluLookAt(eye[0], eye[1], eye[2], centre[0], centre[1], centre[2], 0.0, 1.0, 0.0);
        return;
    }
    rotateXYZ(pose.angles);
    glTranslatef(-pose.position[0], -pose.position[1], -pose.position[2]);
}

}  // namespace

void placeObject(const SceneObject& object)
{
    // A dissolved item's list still runs (the design's lists hand state on to the next one),
    // with everything at one point behind the eye, where the near plane cuts it away.
    static const GLfloat kOutOfView[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
    if (object.placed && object.dissolve >= 1.0f)
        glLoadMatrixf(kOutOfView);
    else if (object.placed)
        glMultMatrixf(object.placement);
    else
        applyPose(object.currentPose);
}

namespace {

bool partlyDissolved(const SceneObject& object)
{
    return object.placed && object.dissolve > 0.0f && object.dissolve < 1.0f;
}

}  // namespace

// A partly dissolved entry is drawn through a screen that leaves out that share of its pixels, in
// an ordered pattern (the GL 1.1 lists set their own colours and materials, so no blend factor
// can reach inside them).
void beginDissolve(const SceneObject& object)
{
    if (!partlyDissolved(object))
        return;
    static const int kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26},
                                     {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
                                     {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
                                     {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};
    const int shown = static_cast<int>(std::lround((1.0f - object.dissolve) * 64.0f));
    GLubyte pattern[32 * 4] = {};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (kBayer[y % 8][x % 8] < shown)
                pattern[y * 4 + x / 8] |= static_cast<GLubyte>(0x80 >> (x % 8));
    glPolygonStipple(pattern);
    glEnable(GL_POLYGON_STIPPLE);
}

void endDissolve(const SceneObject& object)
{
    if (partlyDissolved(object))
        glDisable(GL_POLYGON_STIPPLE);
}

void applyPose(const ObjectPose* pose)
{
    if (!pose)
        return;
    // Objects stand at their negated position, like the camera.
    glTranslatef(-pose->position[0], -pose->position[1], -pose->position[2]);
    rotateXYZ(pose->angles);
}

// Each list of the design's block relies on the state the previous one left.
void callObjectLists(const Scene& scene, GLuint base)
{
    for (int i = 0; i < scene.objectCount; ++i) {
        glPushMatrix();
        placeObject(*scene.objects[i]);
        beginDissolve(*scene.objects[i]);
        glCallList(base + i);
        endDissolve(*scene.objects[i]);
        glPopMatrix();
    }
}

void Scene::render(double seconds)
{
    setProjection(sceneFileOps->lensHeight(*this, seconds), pixelRatio);
    glShadeModel(GL_SMOOTH);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_BLEND);

    if (camera && camera->currentPose)
        setView(*camera);
    sceneFileOps->beginFrame(*this, seconds);
    if (!listsBuilt)
        return;
    surfaceOps->drawObjects(*this);
}
