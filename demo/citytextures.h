// The city's texture images: street tile, facades, roofs, neon signs and the night sky.
#pragma once

#include <string>

#include "image.h"

namespace demo {

enum class FacadeStyle { Glass, Brick, Concrete, Office };
constexpr int kFacadeStyleCount = 4;

// One ground tile of 40 x 40 m: a block in the middle, half streets along the edges.
Image streetTile();
// 8 x 8 windows of 4 m; `shaded` darkens the walls for the faces turned away from the moon.
Image facadeTile(FacadeStyle style, bool shaded);
Image roofTile();
// Glowing text on black (black is dropped by the "light" surfaces); vertical stacks the letters.
Image neonSign(const std::string& text, Rgb color, bool vertical);
// One wall of the sky: horizon glow, hills, stars, black above (dropped by "blackbg").
Image skyPanorama(uint32_t seed);
Image starCap();
Image moonDisc();

}  // namespace demo
