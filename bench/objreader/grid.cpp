// The benchmark's generated object: a large grid of quads sharing their points.
#include "bench/objreader/grid.h"

#include <cmath>

lwo::Object gridObject(uint32_t cols, uint32_t rows)
{
    lwo::Object object;
    lwo::Layer layer;
    layer.name = "grid";
    uint32_t tag = lwo::tagIndex(object, "Ground");
    // A grid has one more point than quads each way: 3 x 2 quads need 4 x 3 = 12 points. Widening
    // to size_t first keeps the product from wrapping at 32 bits.
    layer.points.reserve(size_t(cols + 1) * (rows + 1));
    for (uint32_t z = 0; z <= rows; ++z)
        for (uint32_t x = 0; x <= cols; ++x)
            layer.points.push_back({float(x), 0.25f * std::sin(x * 0.3f) * std::cos(z * 0.3f), float(z)});
    layer.polygons.reserve(size_t(cols) * rows);
    for (uint32_t z = 0; z < rows; ++z) {
        for (uint32_t x = 0; x < cols; ++x) {
            // Points were stored row by row with x running fastest, so the next row is cols + 1
            // further on. With cols 3, the quad at x 2, z 1 has p = 6 and corners 6, 10, 11, 7.
            uint32_t p = z * (cols + 1) + x;
            // Ordered so that the face normal points up (+y).
            lwo::addPolygon(layer, {p, p + cols + 1, p + cols + 2, p + 1}, tag);
        }
    }
    lwo::Vec3 center{cols / 2.0f, 0, rows / 2.0f};
    lwo::Vec3 size{float(cols), 1, float(rows)};
    lwo::addPlanarUVs(layer, "Ground UV", 1, center, size);
    object.layers.push_back(std::move(layer));

    object.clips.push_back(lwo::stillClip(1, "IMAGES/ground.png"));
    lwo::Surface surface = lwo::imageMappedSurface("Ground", {0.5f, 0.6f, 0.4f}, 1, 1, 1, center, size);
    surface.subChunks.push_back(lwo::smoothingSub(1.0f));
    object.surfaces.push_back(surface);
    return object;
}
