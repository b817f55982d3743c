// Frame rendering: projection from pixelRatio, view from the camera entry, the frame's work of
// the scene-file model, then the objects as the Scene's surface model draws them (one display
// list per entry under that entry's pose or placement). Allocates nothing.
#include "engine/internal.h"
#include "engine/gl.h"

namespace {

// Every frame starts from this modelview matrix: x is negated.
const GLfloat kMirrorMatrix[16] = {
    -1.0f, 0.0f, 0.0f, 0.0f,
    0.0f, 1.0f, 0.0f, 0.0f,
    0.0f, 0.0f, 1.0f, 0.0f,
    0.0f, 0.0f, 0.0f, 1.0f,
};

void setProjection(float pixelRatio)
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The near plane is the single-precision 0.1 widened to double.
    gluPerspective(45.0, pixelRatio, static_cast<double>(0.1f), 1024.0);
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
    if (object.placed && object.dissolved)
        glLoadMatrixf(kOutOfView);
    else if (object.placed)
        glMultMatrixf(object.placement);
    else
        applyPose(object.currentPose);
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
        glCallList(base + i);
        glPopMatrix();
    }
}

void Scene::render()
{
    setProjection(pixelRatio);
    glShadeModel(GL_SMOOTH);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_BLEND);

    if (camera && camera->currentPose)
        setView(*camera);
    sceneFileOps->beginFrame(*this);
    if (!listsBuilt)
        return;
    surfaceOps->drawObjects(*this);
}
