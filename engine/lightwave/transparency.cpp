// The transparent polygons of the LightWave surface model, drawn each frame after every
// opaque one and back to front (by the depth of their centres from the camera), so that a
// transparent shell looks the same from every side. Allocates nothing per frame.
#include "engine/lightwave/draw.h"

#include <algorithm>

namespace {

void centreOf(const LightWaveMesh& mesh, const MeshPolygon& polygon, float* centre)
{
    centre[0] = centre[1] = centre[2] = 0.0f;
    for (int j = 0; j < polygon.count; ++j) {
        for (int c = 0; c < 3; ++c)
            centre[c] += mesh.corners[polygon.first + j].position[c];
    }
    for (int c = 0; c < 3; ++c)
        centre[c] /= static_cast<float>(polygon.count);
}

// The modelview matrix of every entry with transparent polygons, from the view now set.
void readMatrices(const Scene& scene, SurfaceModelData& data)
{
    for (int i = 0; i < scene.objectCount && i < static_cast<int>(data.transparent.size()); ++i) {
        if (data.transparent[i].mesh.polygons.empty())
            continue;
        glPushMatrix();
        placeObject(*scene.objects[i]);
        glGetFloatv(GL_MODELVIEW_MATRIX, data.matrices[i].data());
        glPopMatrix();
    }
}

void sortByDepth(SurfaceModelData& data)
{
    for (DepthOrder& entry : data.order) {
        const GLfloat* m = data.matrices[entry.object].data();
        const float* c = &data.transparent[entry.object].centres[3 * entry.polygon];
        entry.depth = m[2] * c[0] + m[6] * c[1] + m[10] * c[2] + m[14];
    }
    // Ties in a fixed order, so that equal frames stay equal.
    std::sort(data.order.begin(), data.order.end(), [](const DepthOrder& a, const DepthOrder& b) {
        if (a.depth != b.depth)
            return a.depth < b.depth;
        return a.object != b.object ? a.object < b.object : a.polygon < b.polygon;
    });
}

}  // namespace

void keepTransparentPolygons(SurfaceModelData& data, int object, const LightWaveMesh& mesh)
{
    data.transparent.resize(object + 1);
    data.matrices.resize(object + 1);
    TransparentObject& kept = data.transparent[object];
    kept.mesh.corners.clear();
    kept.mesh.polygons.clear();
    kept.centres.clear();
    for (const MeshPolygon& polygon : mesh.polygons) {
        if (passOf(polygon, mesh) != LightWavePass::Transparent)
            continue;
        MeshPolygon copy = polygon;
        copy.first = static_cast<int>(kept.mesh.corners.size());
        kept.mesh.corners.insert(kept.mesh.corners.end(), mesh.corners.begin() + polygon.first,
                                 mesh.corners.begin() + polygon.first + polygon.count);
        float centre[3];
        centreOf(mesh, polygon, centre);
        kept.centres.insert(kept.centres.end(), centre, centre + 3);
        data.order.push_back({0.0f, object, static_cast<int>(kept.mesh.polygons.size())});
        kept.mesh.polygons.push_back(copy);
    }
}

void drawTransparentPolygons(const Scene& scene, SurfaceModelData& data)
{
    if (data.order.empty())
        return;
    readMatrices(scene, data);
    sortByDepth(data);
    // Blended over what is behind them, without hiding each other.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glPushMatrix();
    ListWriter writer;
    writer.ownLamp = !scene.lightsFromScene;
    int object = -1;
    for (const DepthOrder& entry : data.order) {
        if (entry.object != object) {
            closePrimitive(writer);
            if (object >= 0)
                endDissolve(*scene.objects[object]);
            object = entry.object;
            glLoadMatrixf(data.matrices[object].data());
            beginDissolve(*scene.objects[object]);
        }
        const TransparentObject& kept = data.transparent[object];
        const MeshPolygon& polygon = kept.mesh.polygons[entry.polygon];
        selectLightWaveSurface(writer, polygon.surface ? *polygon.surface : lightwaveDefaultSurface(), LightWavePass::Transparent);
        emitPolygon(writer, kept.mesh, polygon, LightWavePass::Transparent);
    }
    closePrimitive(writer);
    if (object >= 0)
        endDissolve(*scene.objects[object]);
    glPopMatrix();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    finishList(writer);
}
