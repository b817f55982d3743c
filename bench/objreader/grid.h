// The benchmark's generated object: a large grid of quads sharing their points.
#pragma once

#include "tools/lwowriter/lwowriter.h"

// cols x rows quads over (cols + 1) x (rows + 1) shared points on a gently waving grid, all
// of one surface with a smoothing angle and a cylindrical colour image map, and one per-point
// TXUV map.
lwo::Object gridObject(uint32_t cols, uint32_t rows);
