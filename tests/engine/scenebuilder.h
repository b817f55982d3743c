// Geometry and textures built directly in a Scene's tables, for tests that need no object file.
#pragma once

#include "engine/engine.h"

#include <array>
#include <cstdint>
#include <vector>

struct QuadSpec {
    float centre[3];
    float half;        // half the side
    int normalAxis;    // 0: square in the YZ plane, 1: XZ plane, 2: XY plane
    SceneSurface* surface;
};

// Adds a double-sided square (both windings, so culling keeps one) to entry, with UVs
// (0,0) .. (1,1) from its minimum corner.
void addSquare(SceneObject& entry, const QuadSpec& quad);

// Adds a polygon over new points, once in each winding (a 1- or 2-corner polygon once).
void addPolygonOnce(SceneObject& entry, const std::vector<std::array<float, 3>>& corners, SceneSurface* surface);

// Makes a surface textured with w x h texels (RGB, or RGBA when alpha), nearest filtering.
SceneSurface* addTexturedSurface(Scene& scene, const char* name, int w, int h,
                                 const std::vector<std::uint8_t>& texels, bool alpha = false);
