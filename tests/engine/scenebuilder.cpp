// Hand-built test geometry and textures.
#include "tests/engine/scenebuilder.h"

#include <cstdlib>
#include <vector>
#include <cstring>

namespace {

// Appends polygons to an object's arrays and textured surfaces to a Scene. The two shape builders
// add their points first, then hand addPolygon index lists into them, once per winding; each
// polygon gets its own index, UV and normal blocks from the C allocator. Indices stay valid
// because points are only appended, but pointers into either array may not survive the next call,
// which can move it. Making a textured surface needs a current GL context.
void addPolygon(SceneObject& entry, const int* refs, int count, const float (*uvs)[2], SceneSurface* surface)
{
    entry.polygons = static_cast<ScenePolygon*>(
        std::realloc(entry.polygons, (entry.polygonCount + 1) * sizeof(ScenePolygon)));
    ScenePolygon& polygon = entry.polygons[entry.polygonCount++];
    // realloc leaves the added bytes undefined, so the fields not set below must be zeroed here.
    std::memset(&polygon, 0, sizeof polygon);
    polygon.vertexCount = count;
    polygon.vertexRefs = static_cast<int*>(std::malloc(count * sizeof(int)));
    polygon.vertexUVs = static_cast<float(*)[2]>(std::malloc(count * sizeof(float[2])));
    polygon.vertexNormals = static_cast<float(*)[3]>(std::calloc(count, sizeof(float[3])));
    for (int j = 0; j < count; ++j) {
        polygon.vertexRefs[j] = refs[j];
        polygon.vertexUVs[j][0] = uvs[j][0];
        polygon.vertexUVs[j][1] = uvs[j][1];
    }
    polygon.surface = surface;
}

}  // namespace

void addSquare(SceneObject& entry, const QuadSpec& quad)
{
    int first = entry.pointCount;
    entry.points = static_cast<float(*)[3]>(std::realloc(entry.points, (first + 4) * sizeof(float[3])));
    entry.pointCount += 4;
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int j = 0; j < 4; ++j) {
        float* p = entry.points[first + j];
        // The two in-plane axes, in increasing order, take the corner's two coordinates.
        int a = quad.normalAxis == 0 ? 1 : 0;
        // With normalAxis 1, a is 0 and b is 2: for centre (5, 0, 5) and half 2, corner 0 lands at
        // (3, 0, 3).
        int b = quad.normalAxis == 2 ? 1 : 2;
        for (int c = 0; c < 3; ++c)
            p[c] = quad.centre[c];
        p[a] += corners[j][0] * quad.half;
        p[b] += corners[j][1] * quad.half;
    }
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The backward list visits corners 0, 3, 2, 1, so the UVs are reordered alike and each corner
    // keeps the same texel on both sides.
    const float reversedUVs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const int forward[4] = {first, first + 1, first + 2, first + 3};
    const int backward[4] = {first, first + 3, first + 2, first + 1};
    addPolygon(entry, forward, 4, uvs, quad.surface);
    addPolygon(entry, backward, 4, reversedUVs, quad.surface);
    entry.hasGeometry = true;
}

void addPolygonOnce(SceneObject& entry, const std::vector<std::array<float, 3>>& corners, SceneSurface* surface)
{
    int first = entry.pointCount;
    int count = static_cast<int>(corners.size());
    entry.points = static_cast<float(*)[3]>(std::realloc(entry.points, (first + count) * sizeof(float[3])));
    entry.pointCount += count;
    std::vector<int> forward, backward;
    std::vector<std::array<float, 2>> uvs(count, {0.5f, 0.5f});
    for (int j = 0; j < count; ++j) {
        for (int c = 0; c < 3; ++c)
            entry.points[first + j][c] = corners[j][c];
        forward.push_back(first + j);
        // The modulo keeps j = 0 on the first point instead of one past the last; three corners
        // give 0, 2, 1.
        backward.push_back(first + (count - j) % count);
    }
    const auto* uv = reinterpret_cast<const float(*)[2]>(uvs.data());
    addPolygon(entry, forward.data(), count, uv, surface);
    if (count > 2)
        addPolygon(entry, backward.data(), count, uv, surface);
    entry.hasGeometry = true;
}

SceneSurface* addTexturedSurface(Scene& scene, const char* name, int w, int h,
                                 const std::vector<std::uint8_t>& texels, bool alpha)
{
    SceneSurface* surface = scene.addSurface(name);
    // A taken name or a full table ends here, before any GL state is touched.
    if (!surface)
        return nullptr;
    glBindTexture(GL_TEXTURE_2D, surface->textureName);
    // The texel rows are packed without padding. At GL's default alignment of 4, an RGB row three
    // texels wide would be read as 12 bytes instead of 9.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_RGBA : GL_RGB, w, h, 0, alpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE,
                 texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // GL's default minifying filter expects mipmaps, and only level 0 is uploaded. Nearest
    // filtering also keeps the texel colours unblended.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    surface->textured = true;
    surface->hasImage = true;
    surface->alphaZeroColor = alpha;
    return surface;
}
