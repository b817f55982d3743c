// Face normals and smoothed corner normals of a layer.
#include <cmath>

#include "objreader/reader.h"

namespace {

// True when the angle between two unit normals, acos(dot) rounded to float, is not greater
// than maxAngle. acos is only evaluated near the limit: far from it the comparison cannot
// change (|d acos| >= |d dot|, and rounding to float moves the angle by far less than the
// margin). A dot product above 1 through rounding (coplanar faces) has no acos and smooths;
// one below -1 is taken as -1: opposite faces are half a turn apart, not "no angle", so they
// only smooth under a limit of half a turn or more.
bool withinSmoothingAngle(double dot, float maxAngle, double cosMax)
{
    const double margin = 1e-5;
    if (dot >= cosMax + margin)
        return true;
    if (dot <= cosMax - margin)
        return false;
    float angle = float(std::acos(dot < -1.0 ? -1.0 : dot));
    return !(angle > maxAngle);
}

void smoothCorner(const ModelPointList* points, const ModelPolygonList* polygons,
                  const ModelPolygon& polygon, int self, ModelCorner& corner, float maxAngle,
                  double cosMax)
{
    const ModelPoint& point = points->items[corner.point];
    for (int k = 0; k < point.polygonCount; ++k) {
        int other = point.polygonIndices[k];
        const ModelPolygon& neighbour = polygons->items[other];
        if (other == self || neighbour.smoothGroup != polygon.smoothGroup)
            continue;
        if (withinSmoothingAngle(dot3(polygon.normal, neighbour.normal), maxAngle, cosMax)) {
            for (int axis = 0; axis < 3; ++axis)
                corner.normal[axis] += neighbour.normal[axis];
        }
    }
}

}  // namespace

// The normal of the plane through the first, second and last corners; zero for fewer than
// three corners or when those points are collinear.
void computePolygonNormals(const ModelPointList* points, ModelPolygonList* polygons)
{
    for (int i = 0; i < polygons->count; ++i) {
        ModelPolygon& polygon = polygons->items[i];
        if (polygon.cornerCount < 3)
            continue;
        const float* p0 = points->items[polygon.corners[0].point].pos;
        const float* p1 = points->items[polygon.corners[1].point].pos;
        const float* pl = points->items[polygon.corners[polygon.cornerCount - 1].point].pos;
        float a[3], b[3];
        for (int axis = 0; axis < 3; ++axis) {
            a[axis] = p1[axis] - p0[axis];
            b[axis] = pl[axis] - p0[axis];
        }
        cross3(a, b, polygon.normal);
        normalize3(polygon.normal);
    }
}

// Each corner gets its face normal plus the normals of the polygons sharing its point that
// lie within the surface's smoothing angle and the same smoothing group, normalized. A
// polygon without a surface is not smoothed.
void computeCornerNormals(const ModelPointList* points, ModelPolygonList* polygons)
{
    float maxAngle = 0.0f;
    double cosMax = 1.0;
    for (int i = 0; i < polygons->count; ++i) {
        ModelPolygon& polygon = polygons->items[i];
        float angle = polygon.surface ? polygon.surface->smoothingAngle : 0.0f;
        if (angle != maxAngle || i == 0) {
            maxAngle = angle;
            // cos is only monotonic up to pi; beyond it every angle smooths, as -inf says.
            cosMax = maxAngle < 3.1415927f ? std::cos(double(maxAngle)) : -HUGE_VAL;
        }
        for (int j = 0; j < polygon.cornerCount; ++j) {
            ModelCorner& corner = polygon.corners[j];
            for (int axis = 0; axis < 3; ++axis)
                corner.normal[axis] = polygon.normal[axis];
            if (!(maxAngle > 0.0f))
                continue;
            smoothCorner(points, polygons, polygon, i, corner, maxAngle, cosMax);
            normalize3(corner.normal);
        }
    }
}
