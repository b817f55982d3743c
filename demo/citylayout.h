// Where the city's streets, buildings and neon signs stand (object units are metres).
#pragma once

#include <vector>

#include "camerapath.h"
#include "image.h"

namespace demo {

constexpr float kBlockPitch = 40.0f;   // streets run along x = 40 k and z = 40 k
constexpr float kStreetHalfWidth = 6.0f;
constexpr float kLotInset = 8.0f;      // street half width plus the pavement
constexpr int kBlocksPerSide = 12;     // blocks -6 .. 5 on each axis
constexpr float kCityHalfSize = kBlockPitch * kBlocksPerSide / 2;

struct Building {
    Vec3 min;
    Vec3 max;
    int style = 0;   // index of a facade style
};

// A sign flat on a wall: its centre, its size, and the wall's outward axis and direction.
struct NeonSign {
    Vec3 center;
    float width = 0;    // along the wall
    float height = 0;
    int axis = 0;       // 0: the wall faces along x, 2: along z
    int facing = 1;     // +1 or -1
    int design = 0;     // index into neonDesigns()
};

struct NeonDesign {
    const char* text;
    Rgb color;
    bool vertical;
};

struct CityLayout {
    std::vector<Building> buildings;
    std::vector<NeonSign> signs;
};

const std::vector<NeonDesign>& neonDesigns();
CityLayout cityLayout();

// True when the point is inside a building grown by `margin` metres.
bool insideBuilding(const CityLayout& city, Vec3 point, float margin);

}  // namespace demo
