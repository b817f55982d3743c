// The city plan: blocks between a grid of streets, filled with buildings that grow taller
// towards the centre, and neon signs on walls that face a street.
#include "citylayout.h"

#include <algorithm>
#include <cmath>

namespace demo {

namespace {

// Draws up the city from two generators with fixed seeds. A first pass splits each block into one,
// two or four lots and gives every building a height and a style; a second hangs neon signs on
// some ground-level buildings near the centre. The generators are passed by reference through all
// the helpers, so one draw added, removed or moved changes everything drawn after it.
constexpr float kFloor = 4.0f;   // window and floor pitch of the facade textures

// Street centre lines lie on multiples of the pitch. With a pitch of 40 and an inset of 8, block 0
// runs from 8 to 32 and block -1 from -32 to -8.
float blockStart(int index)
{
    return float(index) * kBlockPitch + kLotInset;
}

float randomHeight(Random& random, float x, float z)
{
    float d = std::hypot(x, z);
    // The weight is 1 at the centre and about 0.37 at 150 m. With draws of 5 and 10, a central
    // building gets 15 floors, or 60 m.
    float downtown = std::exp(-(d * d) / (150.0f * 150.0f));
    float floors = float(randomInt(random, 3, 8)) + downtown * float(randomInt(random, 4, 22));
    return floors * kFloor;
}

void addBuilding(CityLayout& city, Random& random, float x0, float z0, float x1, float z1)
{
    float height = randomHeight(random, (x0 + x1) / 2, (z0 + z1) / 2);
    int style = randomInt(random, 0, 3);
    // Half lots are 12 m wide, so only an undivided block can become a tower. A height of 60 gives
    // 8.25 floors, rounded to 8, hence a base of 32 m.
    if (height > 56 && x1 - x0 >= 16 && z1 - z0 >= 16) {
        // A tower steps back above its base.
        float base = std::round(height * 0.55f / kFloor) * kFloor;
        city.buildings.push_back({{x0, 0, z0}, {x1, base, z1}, style});
        city.buildings.push_back({{x0 + 4, base, z0 + 4}, {x1 - 4, height, z1 - 4}, style});
        return;
    }
    city.buildings.push_back({{x0, 0, z0}, {x1, height, z1}, style});
}

void fillBlock(CityLayout& city, Random& random, int bx, int bz)
{
    const float x = blockStart(bx), z = blockStart(bz);
    const float lot = kBlockPitch - 2 * kLotInset;   // 24 m
    const float half = lot / 2;
    switch (randomInt(random, 0, 2)) {
    case 0:
        addBuilding(city, random, x, z, x + lot, z + lot);
        break;
    case 1:
        if (randomInt(random, 0, 1) == 0) {
            // Both halves use the same x + half, because the hidden-wall test in city.cpp compares
            // wall planes for exact equality.
            addBuilding(city, random, x, z, x + half, z + lot);
            addBuilding(city, random, x + half, z, x + lot, z + lot);
        } else {
            addBuilding(city, random, x, z, x + lot, z + half);
            addBuilding(city, random, x, z + half, x + lot, z + lot);
        }
        break;
    default:
        for (float dx : {0.0f, half})
            for (float dz : {0.0f, half})
                addBuilding(city, random, x + dx, z + dz, x + dx + half, z + dz + half);
        break;
    }
}

// A sign on one of the four walls of a ground-floor building, when that wall is on a street.
void maybeAddSign(CityLayout& city, Random& random, const Building& b)
{
    const float lot = kBlockPitch - 2 * kLotInset;
    auto onStreet = [&](float v) {
        // The added 1000 pitches keep fmod's result positive for negative coordinates: -32 gives
        // 8, a street wall, while -20 gives 20, a wall inside the block.
        float r = std::fmod(v + 1000 * kBlockPitch, kBlockPitch);
        return std::fabs(r - kLotInset) < 0.01f || std::fabs(r - (kLotInset + lot)) < 0.01f;
    };
    int wall = randomInt(random, 0, 3);
    NeonSign sign;
    sign.axis = wall < 2 ? 0 : 2;
    sign.facing = wall % 2 == 0 ? -1 : 1;
    float face = sign.axis == 0 ? (sign.facing < 0 ? b.min.x : b.max.x) : (sign.facing < 0 ? b.min.z : b.max.z);
    if (!onStreet(face))
        return;
    sign.design = randomInt(random, 0, int(neonDesigns().size()) - 1);
    bool vertical = neonDesigns()[size_t(sign.design)].vertical;
    sign.width = vertical ? 2.5f : 10.0f;
    sign.height = vertical ? 10.0f : 2.5f;
    float along0 = sign.axis == 0 ? b.min.z : b.min.x;
    float along1 = sign.axis == 0 ? b.max.z : b.max.x;
    // The height test leaves the sign's centre at least 1 m of play: a 10 m sign on an 18 m
    // building is centred between 10 and 11.
    if (along1 - along0 < sign.width + 1 || b.max.y < sign.height + 8)
        return;
    float along = randomRange(random, along0 + sign.width / 2 + 0.5f, along1 - sign.width / 2 - 0.5f);
    float y = randomRange(random, 5 + sign.height / 2, std::min(b.max.y - 2 - sign.height / 2, 24.0f));
    float out = face + 0.3f * float(sign.facing);   // just off the wall
    sign.center = sign.axis == 0 ? Vec3{out, y, along} : Vec3{along, y, out};
    city.signs.push_back(sign);
}

}  // namespace

const std::vector<NeonDesign>& neonDesigns()
{
    // Signs store an index into this list, and neonLayer builds its images in the same order.
    static const std::vector<NeonDesign> designs = {
        {"ZELVANORE", {1.0f, 0.2f, 0.6f}, false}, {"HOTEL", {0.2f, 0.9f, 1.0f}, true},
        {"BAR", {1.0f, 0.55f, 0.1f}, false},      {"CAF\xC9", {0.3f, 1.0f, 0.4f}, false},
        {"CINEMA", {1.0f, 0.15f, 0.1f}, false},   {"JAZZ", {0.7f, 0.3f, 1.0f}, true},
        {"24H", {1.0f, 0.9f, 0.2f}, false},       {"RAMEN", {1.0f, 0.3f, 0.3f}, true},
        {"DISCO", {0.2f, 0.6f, 1.0f}, false},     {"ARCADE", {0.3f, 1.0f, 0.8f}, false},
    };
    return designs;
}

CityLayout cityLayout()
{
    CityLayout city;
    Random random{2026};
    for (int bz = -kBlocksPerSide / 2; bz < kBlocksPerSide / 2; ++bz)
        for (int bx = -kBlocksPerSide / 2; bx < kBlocksPerSide / 2; ++bx)
            fillBlock(city, random, bx, bz);
    // A separate generator, so changes to the signs leave the buildings as they were.
    Random signRandom{77};
    // The base test skips the upper parts of towers. The random draw comes last, so buildings that
    // fail the position tests use none.
    for (const Building& b : city.buildings)
        if (b.min.y == 0 && std::fabs(b.min.x) < 140 && std::fabs(b.min.z) < 140 &&
            randomUnit(signRandom) < 0.35f)
            maybeAddSign(city, signRandom, b);
    return city;
}

bool insideBuilding(const CityLayout& city, Vec3 p, float margin)
{
    // The comparisons are strict: with a margin of 2, a wall at x = 32 blocks points up to, but
    // not at, 34.
    for (const Building& b : city.buildings)
        if (p.x > b.min.x - margin && p.x < b.max.x + margin && p.y > b.min.y - margin &&
            p.y < b.max.y + margin && p.z > b.min.z - margin && p.z < b.max.z + margin)
            return true;
    return false;
}

}  // namespace demo
