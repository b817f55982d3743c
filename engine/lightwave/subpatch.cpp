// SubPatch cages of the LightWave surface model: Catmull-Clark subdivision of an object
// entry's PTCH polygons, with smooth corner normals and the corners' texture coordinates
// and colours carried along.
#include "engine/lightwave/mesh.h"

#include <cmath>

namespace {

// Per-corner values that follow the subdivision linearly within each cage polygon.
struct Attributes {
    float uv[2];
    float color[4];
};

// A corner with neither UV nor colour.
const Attributes kPlain = {{0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};

// One level of the mesh: faces as runs of corners over shared points.
struct Cage {
    std::vector<float> points;      // 3 per point
    std::vector<int> faceStart;     // faces + 1 entries
    std::vector<int> cornerPoint;   // per corner
    bool carried = false;                // some cage corner has a UV or a colour
    std::vector<Attributes> attributes;  // per corner when carried, else empty
    std::vector<int> faceOrigin;    // per face: index into the cage polygon list
};

// The edges of a level: each corner's edge to the next corner of its face.
struct Edges {
    std::vector<int> ends;        // 2 per edge
    std::vector<int> faceCount;   // faces on each edge (1: a border)
    std::vector<int> cornerEdge;  // per corner
};

int faceCount(const Cage& cage)
{
    return static_cast<int>(cage.faceStart.size()) - 1;
}

int pointCount(const Cage& cage)
{
    return static_cast<int>(cage.points.size() / 3);
}

int nextCorner(const Cage& cage, int face, int corner)
{
    return corner + 1 == cage.faceStart[face + 1] ? cage.faceStart[face] : corner + 1;
}

// Edges found through the corners that start at each edge's lower point: a point's few
// edges are searched in place, so the work stays linear in the corners.
Edges findEdges(const Cage& cage)
{
    int points = pointCount(cage);
    int corners = static_cast<int>(cage.cornerPoint.size());
    std::vector<int> start(points + 1, 0);
    std::vector<int> low(corners), high(corners);
    for (int f = 0; f < faceCount(cage); ++f) {
        for (int k = cage.faceStart[f]; k < cage.faceStart[f + 1]; ++k) {
            int a = cage.cornerPoint[k], b = cage.cornerPoint[nextCorner(cage, f, k)];
            low[k] = a < b ? a : b;
            high[k] = a < b ? b : a;
            ++start[low[k] + 1];
        }
    }
    for (int p = 0; p < points; ++p)
        start[p + 1] += start[p];
    std::vector<int> bucket(corners);
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int k = 0; k < corners; ++k)
        bucket[fill[low[k]]++] = k;

    Edges edges;
    edges.cornerEdge.assign(corners, -1);
    for (int p = 0; p < points; ++p) {
        for (int i = start[p]; i < start[p + 1]; ++i) {
            int k = bucket[i];
            for (int j = start[p]; j < i; ++j) {
                if (high[bucket[j]] == high[k]) {
                    edges.cornerEdge[k] = edges.cornerEdge[bucket[j]];
                    break;
                }
            }
            if (edges.cornerEdge[k] < 0) {
                edges.cornerEdge[k] = static_cast<int>(edges.faceCount.size());
                edges.ends.push_back(low[k]);
                edges.ends.push_back(high[k]);
                edges.faceCount.push_back(0);
            }
            ++edges.faceCount[edges.cornerEdge[k]];
        }
    }
    return edges;
}

void addScaled(float* to, const float* from, float scale)
{
    for (int c = 0; c < 3; ++c)
        to[c] += from[c] * scale;
}

std::vector<float> facePoints(const Cage& cage)
{
    std::vector<float> out(3 * static_cast<size_t>(faceCount(cage)), 0.0f);
    for (int f = 0; f < faceCount(cage); ++f) {
        float share = 1.0f / static_cast<float>(cage.faceStart[f + 1] - cage.faceStart[f]);
        for (int k = cage.faceStart[f]; k < cage.faceStart[f + 1]; ++k)
            addScaled(&out[3 * f], &cage.points[3 * cage.cornerPoint[k]], share);
    }
    return out;
}

// The middle of a border edge (or of one shared by more than two faces); inside, the mean
// of its ends and of the two face points beside it.
std::vector<float> edgePoints(const Cage& cage, const Edges& edges, const std::vector<float>& faces)
{
    int edgeCount = static_cast<int>(edges.faceCount.size());
    std::vector<float> out(3 * static_cast<size_t>(edgeCount), 0.0f);
    std::vector<float> faceSum(3 * static_cast<size_t>(edgeCount), 0.0f);
    for (int f = 0; f < faceCount(cage); ++f) {
        for (int k = cage.faceStart[f]; k < cage.faceStart[f + 1]; ++k)
            addScaled(&faceSum[3 * edges.cornerEdge[k]], &faces[3 * f], 1.0f);
    }
    for (int e = 0; e < edgeCount; ++e) {
        float* out3 = &out[3 * e];
        bool inside = edges.faceCount[e] == 2;
        float share = inside ? 0.25f : 0.5f;
        addScaled(out3, &cage.points[3 * edges.ends[2 * e]], share);
        addScaled(out3, &cage.points[3 * edges.ends[2 * e + 1]], share);
        if (inside)
            addScaled(out3, &faceSum[3 * e], 0.25f);
    }
    return out;
}

// Inside: (F + 2R + (n - 3)P) / n over the point's n edges, F the mean of its face points
// and R of its edge middles. On a border, the curve rule over its two border edges; a point
// where borders meet otherwise stays where it is.
std::vector<float> vertexPoints(const Cage& cage, const Edges& edges, const std::vector<float>& faces)
{
    int points = pointCount(cage);
    std::vector<float> faceSum(3 * static_cast<size_t>(points), 0.0f), edgeSum(faceSum), borderSum(faceSum);
    std::vector<int> faceN(points, 0), edgeN(points, 0), borderN(points, 0);
    for (int f = 0; f < faceCount(cage); ++f) {
        for (int k = cage.faceStart[f]; k < cage.faceStart[f + 1]; ++k) {
            addScaled(&faceSum[3 * cage.cornerPoint[k]], &faces[3 * f], 1.0f);
            ++faceN[cage.cornerPoint[k]];
        }
    }
    for (size_t e = 0; e < edges.faceCount.size(); ++e) {
        int a = edges.ends[2 * e], b = edges.ends[2 * e + 1];
        bool border = edges.faceCount[e] != 2;
        for (int end : {a, b}) {
            int other = end == a ? b : a;
            addScaled(&edgeSum[3 * end], &cage.points[3 * end], 0.5f);
            addScaled(&edgeSum[3 * end], &cage.points[3 * other], 0.5f);
            ++edgeN[end];
            if (border) {
                addScaled(&borderSum[3 * end], &cage.points[3 * other], 1.0f);
                ++borderN[end];
            }
        }
    }
    std::vector<float> out(cage.points);
    for (int p = 0; p < points; ++p) {
        float* out3 = &out[3 * p];
        const float* old = &cage.points[3 * p];
        if (borderN[p] == 2) {
            for (int c = 0; c < 3; ++c)
                out3[c] = (6.0f * old[c] + borderSum[3 * p + c]) / 8.0f;
        } else if (borderN[p] == 0 && edgeN[p] >= 3) {
            float n = static_cast<float>(edgeN[p]);
            for (int c = 0; c < 3; ++c) {
                float f = faceSum[3 * p + c] / static_cast<float>(faceN[p]);
                float r = edgeSum[3 * p + c] / n;
                out3[c] = (f + 2.0f * r + (n - 3.0f) * old[c]) / n;
            }
        }
    }
    return out;
}

Attributes mean(const Attributes& a, const Attributes& b)
{
    Attributes m;
    for (int c = 0; c < 2; ++c)
        m.uv[c] = 0.5f * (a.uv[c] + b.uv[c]);
    for (int c = 0; c < 4; ++c)
        m.color[c] = 0.5f * (a.color[c] + b.color[c]);
    return m;
}

Attributes faceMean(const Cage& cage, int face)
{
    Attributes m{};
    int first = cage.faceStart[face], end = cage.faceStart[face + 1];
    float share = 1.0f / static_cast<float>(end - first);
    for (int k = first; k < end; ++k) {
        for (int c = 0; c < 2; ++c)
            m.uv[c] += share * cage.attributes[k].uv[c];
        for (int c = 0; c < 4; ++c)
            m.color[c] += share * cage.attributes[k].color[c];
    }
    return m;
}

// Each face of n corners becomes n quads: corner, middle of its next edge, face point,
// middle of its previous edge, in the face's own winding.
Cage refine(const Cage& cage)
{
    Edges edges = findEdges(cage);
    std::vector<float> faces = facePoints(cage);
    std::vector<float> edgeMiddles = edgePoints(cage, edges, faces);
    Cage next;
    next.points = vertexPoints(cage, edges, faces);
    int edgeBase = pointCount(cage);
    int faceBase = edgeBase + static_cast<int>(edges.faceCount.size());
    next.points.insert(next.points.end(), edgeMiddles.begin(), edgeMiddles.end());
    next.points.insert(next.points.end(), faces.begin(), faces.end());
    size_t corners = cage.cornerPoint.size();
    next.faceStart.reserve(corners + 1);
    next.cornerPoint.reserve(4 * corners);
    if (cage.carried)
        next.attributes.reserve(4 * corners);
    next.faceOrigin.reserve(corners);
    next.faceStart.push_back(0);
    next.carried = cage.carried;
    for (int f = 0; f < faceCount(cage); ++f) {
        Attributes centre = cage.carried ? faceMean(cage, f) : Attributes{};
        for (int k = cage.faceStart[f]; k < cage.faceStart[f + 1]; ++k) {
            int after = nextCorner(cage, f, k);
            int before = k == cage.faceStart[f] ? cage.faceStart[f + 1] - 1 : k - 1;
            next.cornerPoint.insert(next.cornerPoint.end(), {cage.cornerPoint[k], edgeBase + edges.cornerEdge[k],
                                                             faceBase + f, edgeBase + edges.cornerEdge[before]});
            if (cage.carried) {
                next.attributes.insert(next.attributes.end(),
                                       {cage.attributes[k], mean(cage.attributes[k], cage.attributes[after]), centre,
                                        mean(cage.attributes[before], cage.attributes[k])});
            }
            next.faceOrigin.push_back(cage.faceOrigin[f]);
            next.faceStart.push_back(static_cast<int>(next.cornerPoint.size()));
        }
    }
    return next;
}

Cage cageOf(const SceneObject& object, const std::vector<const ScenePolygon*>& polygons)
{
    Cage cage;
    cage.points.assign(&object.points[0][0], &object.points[0][0] + 3 * static_cast<size_t>(object.pointCount));
    cage.faceStart.push_back(0);
    for (const ScenePolygon* polygon : polygons)
        cage.carried = cage.carried || polygon->vertexUVs || polygon->vertexColors;
    for (size_t i = 0; i < polygons.size(); ++i) {
        const ScenePolygon& polygon = *polygons[i];
        for (int j = 0; j < polygon.vertexCount; ++j) {
            cage.cornerPoint.push_back(polygon.vertexRefs[j]);
            Attributes a = kPlain;
            if (polygon.vertexUVs) {
                a.uv[0] = polygon.vertexUVs[j][0];
                a.uv[1] = polygon.vertexUVs[j][1];
            }
            if (polygon.vertexColors) {
                for (int c = 0; c < 4; ++c)
                    a.color[c] = polygon.vertexColors[j][c];
            }
            if (cage.carried)
                cage.attributes.push_back(a);
        }
        cage.faceOrigin.push_back(static_cast<int>(i));
        cage.faceStart.push_back(static_cast<int>(cage.cornerPoint.size()));
    }
    return cage;
}

// Smooth normals: each point's faces' normals summed (Newell, so weighted by area).
std::vector<float> pointNormals(const Cage& cage)
{
    std::vector<float> normals(cage.points.size(), 0.0f);
    for (int f = 0; f < faceCount(cage); ++f) {
        const int first = cage.faceStart[f];
        const auto n = newellNormal<float>(cage.faceStart[f + 1] - first, [&cage, first](int i) {
            return &cage.points[3 * cage.cornerPoint[first + i]];
        });
        for (int k = first; k < cage.faceStart[f + 1]; ++k)
            addScaled(&normals[3 * cage.cornerPoint[k]], n.data(), 1.0f);
    }
    for (size_t p = 0; p < normals.size(); p += 3) {
        float length = std::sqrt(normals[p] * normals[p] + normals[p + 1] * normals[p + 1] +
                                 normals[p + 2] * normals[p + 2]);
        if (length > 0.0f) {
            for (int c = 0; c < 3; ++c)
                normals[p + c] /= length;
        }
    }
    return normals;
}

void appendFaces(const SceneObject& object, const Cage& cage, const std::vector<const ScenePolygon*>& polygons,
                 LightWaveMesh& mesh)
{
    std::vector<float> normals = pointNormals(cage);
    mesh.corners.reserve(mesh.corners.size() + cage.cornerPoint.size());
    mesh.polygons.reserve(mesh.polygons.size() + faceCount(cage));
    for (int f = 0; f < faceCount(cage); ++f) {
        const ScenePolygon& origin = *polygons[cage.faceOrigin[f]];
        MeshPolygon polygon = {static_cast<int>(mesh.corners.size()), cage.faceStart[f + 1] - cage.faceStart[f],
                               origin.surface, origin.vertexColors != nullptr, MeshShape::Subdivided,
                               static_cast<int>(&origin - object.polygons)};
        for (int k = cage.faceStart[f]; k < cage.faceStart[f + 1]; ++k) {
            MeshCorner corner;
            int p = cage.cornerPoint[k];
            for (int c = 0; c < 3; ++c) {
                corner.position[c] = cage.points[3 * p + c];
                corner.normal[c] = normals[3 * p + c];
            }
            const Attributes& a = cage.carried ? cage.attributes[k] : kPlain;
            for (int c = 0; c < 2; ++c)
                corner.uv[c] = a.uv[c];
            for (int c = 0; c < 4; ++c)
                corner.color[c] = a.color[c];
            mesh.corners.push_back(corner);
        }
        mesh.polygons.push_back(polygon);
    }
}

// The highest level up to the one asked whose quads stay within kMaxSubdividedQuads: the
// first level makes one quad per cage corner, each later one four of each.
int boundedLevel(const std::vector<const ScenePolygon*>& polygons, int level)
{
    long quads = 0;
    for (const ScenePolygon* polygon : polygons)
        quads += polygon->vertexCount;
    if (level > kMaxSubPatchLevel)
        level = kMaxSubPatchLevel;
    int fitting = 0;
    for (int l = 1; l <= level && quads <= kMaxSubdividedQuads; ++l, quads *= 4)
        fitting = l;
    return fitting;
}

}  // namespace

void subdivideCage(const SceneObject& object, const std::vector<const ScenePolygon*>& cagePolygons, int level,
                   LightWaveMesh& mesh)
{
    if (cagePolygons.empty())
        return;
    Cage cage = cageOf(object, cagePolygons);
    int levels = boundedLevel(cagePolygons, level);
    for (int l = 0; l < levels; ++l)
        cage = refine(cage);
    appendFaces(object, cage, cagePolygons, mesh);
}
