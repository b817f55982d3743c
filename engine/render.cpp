// Frame rendering: projection from pixelRatio, view from the camera entry, one display
// list per object entry under that entry's pose. Allocates nothing.
#include "engine/engine.h"

#include <GL/glu.h>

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

// All lists of a block, in slot order, each under its entry's pose: each list of the design's
// block relies on the state the previous one left.
void callObjectLists(const Scene& scene, GLuint base)
{
    for (int i = 0; i < scene.objectCount; ++i) {
        const ObjectPose* pose = scene.objects[i]->currentPose;
        glPushMatrix();
        if (pose) {
            // Objects stand at their negated position, like the camera.
            glTranslatef(-pose->position[0], -pose->position[1], -pose->position[2]);
            rotateXYZ(pose->angles);
        }
        glCallList(base + i);
        glPopMatrix();
    }
}

}  // namespace

void Scene::render()
{
    setProjection(pixelRatio);
    glShadeModel(GL_SMOOTH);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_BLEND);

    if (camera && camera->currentPose)
        setView(*camera);
    if (!listsBuilt)
        return;
    callObjectLists(*this, objectListBase);
    // The LightWave surface mode blends its transparent and glowing polygons over every
    // object's opaque ones.
    if (lightwaveSurfaces && blendListBase)
        callObjectLists(*this, blendListBase);
}
