// An object entry's geometry: a layer of a loaded object copied in as the show keeps it, and
// released with its entry.
#include "engine/internal.h"

#include <cstdlib>
#include <cstring>

namespace {

// The caller passes the count of points the entry really holds, which is 0 when their allocation
// failed, so every polygon with corners is then refused.
bool modelCornersInRange(const ModelPolygon& polygon, int pointCount)
{
    for (int j = 0; j < polygon.cornerCount; ++j) {
        if (polygon.corners[j].point < 0 || polygon.corners[j].point >= pointCount)
            return false;
    }
    return true;
}

// Copies one polygon. A polygon without corners, or whose corners name points the layer
// does not have, stays an empty record.
void importPolygon(const LayerImport& how, ScenePolygon& record, const ModelPolygon& polygon, const ModelLayer& layer,
                   int pointCount)
{
    if (polygon.cornerCount <= 0 || !polygon.corners || !modelCornersInRange(polygon, pointCount))
        return;
    int n = polygon.cornerCount;
    record.vertexRefs = static_cast<int*>(std::calloc(n, sizeof(int)));
    record.vertexNormals = static_cast<float(*)[3]>(std::calloc(n, sizeof(float[3])));
    // vertexCount is still 0 here, so a record whose arrays could not be allocated stays empty and
    // loops over its corners do nothing. Freeing the null one of the two is harmless.
    if (!record.vertexRefs || !record.vertexNormals) {
        std::free(record.vertexRefs);
        std::free(record.vertexNormals);
        record.vertexRefs = nullptr;
        record.vertexNormals = nullptr;
        return;
    }
    record.vertexCount = n;
    record.surface = how.scene ? how.linkSurface(*how.scene, polygon) : nullptr;
    // UVs are optional: without a surface or texture coordinates, or when this allocation fails,
    // vertexUVs stays null and the polygon is kept without them.
    if (record.surface && polygon.texCoords)
        record.vertexUVs = static_cast<float(*)[2]>(std::calloc(n, sizeof(float[2])));
    for (int j = 0; j < n; ++j) {
        const ModelCorner& corner = polygon.corners[j];
        record.vertexRefs[j] = corner.point;
        std::memcpy(record.vertexNormals[j], corner.normal, sizeof(float[3]));
        if (record.vertexUVs) {
            // texCoords is a flat run of pairs, so corner 2 reads elements 4 and 5.
            record.vertexUVs[j][0] = polygon.texCoords[2 * j];
            record.vertexUVs[j][1] = polygon.texCoords[2 * j + 1];
        }
    }
    // Called last, so the hook finds the record's corners, normals, surface and UVs already filled
    // in.
    how.importCorners(record, polygon, layer);
}

// The surface is left alone because it belongs to the Scene's surface table, not to the polygon.
void freePolygon(ScenePolygon& polygon)
{
    std::free(polygon.vertexNormals);
    std::free(polygon.vertexRefs);
    std::free(polygon.vertexUVs);
    std::free(polygon.vertexColors);
}

}  // namespace

// Points go in before polygons, whose corners are checked against entry.pointCount. Each count is
// set only once its array exists.
void importLayer(const LayerImport& how, SceneObject& entry, const ModelLayer& layer)
{
    int pointCount = layer.points.items ? layer.points.count : 0;
    if (pointCount > 0) {
        entry.points = static_cast<float(*)[3]>(std::calloc(pointCount, sizeof(float[3])));
        if (entry.points) {
            entry.pointCount = pointCount;
            for (int i = 0; i < pointCount; ++i)
                std::memcpy(entry.points[i], layer.points.items[i].pos, sizeof(float[3]));
        }
    }
    int polygonCount = layer.polygons.items ? layer.polygons.count : 0;
    if (polygonCount > 0) {
        entry.polygons = static_cast<ScenePolygon*>(std::calloc(polygonCount, sizeof(ScenePolygon)));
        if (entry.polygons) {
            entry.polygonCount = polygonCount;
            for (int p = 0; p < polygonCount; ++p)
                importPolygon(how, entry.polygons[p], layer.polygons.items[p], layer, entry.pointCount);
        }
    }
}

void freeSceneObject(SceneObject* object)
{
    if (!object)
        return;
    for (int i = 0; i < object->polygonCount && object->polygons; ++i)
        freePolygon(object->polygons[i]);
    std::free(object->polygons);
    std::free(object->points);
    std::free(object->frameTable);
    std::free(object);
}

// With first 3, six entries and layer numbers 0, 1, 2 in slots 3 to 5, sceneLayer 2 matches number
// 1: slot 4's entry moves to slot 3 and objectCount becomes 4. If two entries share the number,
// the lower slot wins.
SceneObject* keepSceneLayerEntry(SceneTables& tables, int first, int sceneLayer)
{
    if (first < 0 || first >= tables.objectCount)
        return nullptr;
    SceneObject* keep = nullptr;
    for (int i = first; i < tables.objectCount && !keep; ++i)
        if (tables.objects[i]->layerNumber == sceneLayer - 1)
            keep = tables.objects[i];
    for (int i = first; i < tables.objectCount; ++i) {
        if (tables.objects[i] != keep)
            freeSceneObject(tables.objects[i]);
        // Clears the kept entry's old slot too, so no second pointer to it remains; its pointer
        // goes back in at first below.
        tables.objects[i] = nullptr;
    }
    tables.objects[first] = keep;
    tables.objectCount = keep ? first + 1 : first;
    return keep;
}
