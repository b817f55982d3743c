// The night city: a street-grid ground, textured buildings, neon signs and a sky of eight walls.
#include "city.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "citytextures.h"
#include "objectbuilder.h"

namespace demo {

namespace {

constexpr float kSkyRadius = 600.0f;   // well inside the renderer's far plane of 1024
constexpr float kSkyBottom = -60.0f;
constexpr float kSkyTop = 340.0f;
constexpr uint16_t kPlanar = 0, kCubic = 3;
constexpr uint16_t kAxisX = 0, kAxisY = 1, kAxisZ = 2;

const char* const kStyleNames[kFacadeStyleCount] = {"Glass", "Brick", "Concrete", "Office"};

struct FacadeTags {
    uint32_t lit[kFacadeStyleCount];
    uint32_t shaded[kFacadeStyleCount];
    uint32_t roof;
};

Vec3 onCircle(float radius, float degrees, float y)
{
    float a = degrees * 3.14159265f / 180.0f;
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

lwo::Layer namedLayer(uint16_t index, const std::string& name)
{
    lwo::Layer layer;
    layer.index = index;
    layer.name = name;
    return layer;
}

lwo::Layer groundLayer(lwo::Object& object, ShowFiles& files)
{
    uint32_t clip = addImageClip(object, files, "IMAGES/ville/street.bmp", streetTile());
    // One tile per block: the tile's edges fall on the street centre lines x, z = 40 k.
    uint32_t tag = addMappedSurface(object, "Ground", clip, kPlanar, kAxisY,
                                    {kBlockPitch / 2, 0, kBlockPitch / 2},
                                    {kBlockPitch, 1, kBlockPitch});
    lwo::Layer layer = namedLayer(1, "Ground");
    std::vector<Vec3> rim;
    for (int k = 0; k < 8; ++k)
        rim.push_back(onCircle(kSkyRadius - 10, 22.5f + 45.0f * float(k), 0));
    addFacingPolygon(layer, rim, {0, 1, 0}, tag);
    return layer;
}

FacadeTags facadeSurfaces(lwo::Object& object, ShowFiles& files)
{
    FacadeTags tags{};
    const Vec3 tile{32, 32, 32};   // 8 windows of 4 m
    for (int s = 0; s < kFacadeStyleCount; ++s) {
        std::string name = kStyleNames[s];
        uint32_t lit = addImageClip(object, files, "IMAGES/ville/facade-" + name + ".bmp",
                                    facadeTile(FacadeStyle(s), false));
        uint32_t shaded = addImageClip(object, files, "IMAGES/ville/facade-" + name + "-shade.bmp",
                                       facadeTile(FacadeStyle(s), true));
        // The walls facing z pick their axis from their normal; those facing x are darker.
        tags.lit[s] = addMappedSurface(object, "Facade" + name, lit, kCubic, kAxisZ, {}, tile);
        tags.shaded[s] = addMappedSurface(object, "Facade" + name + "Shade", shaded, kPlanar, kAxisX, {}, tile);
    }
    uint32_t roof = addImageClip(object, files, "IMAGES/ville/roof.bmp", roofTile());
    tags.roof = addMappedSurface(object, "Roof", roof, kPlanar, kAxisY, {}, {16, 16, 16});
    return tags;
}

// Where a wall stands: the x or z of its plane.
float wallPlane(const Building& b, int axis, int facing)
{
    if (axis == 0)
        return facing < 0 ? b.min.x : b.max.x;
    return facing < 0 ? b.min.z : b.max.z;
}

// The height up to which a neighbour built against the wall hides it (the building's own foot
// when none does). Buildings that share a lot share whole walls: the covered part is shut in
// between the two and cannot be seen from anywhere, so it is left out.
float wallHiddenUpTo(const Building& b, int axis, int facing, const std::vector<Building>& all)
{
    const float plane = wallPlane(b, axis, facing);
    const float from = axis == 0 ? b.min.z : b.min.x, to = axis == 0 ? b.max.z : b.max.x;
    float hidden = b.min.y;
    for (const Building& n : all) {
        const float nFrom = axis == 0 ? n.min.z : n.min.x, nTo = axis == 0 ? n.max.z : n.max.x;
        if (&n == &b || wallPlane(n, axis, -facing) != plane || nFrom > from || nTo < to || n.min.y > b.min.y)
            continue;
        hidden = std::max(hidden, std::min(n.max.y, b.max.y));
    }
    return hidden;
}

void addVisibleWalls(lwo::Layer& layer, const Building& b, int axis, uint32_t tag, const std::vector<Building>& all)
{
    for (int facing : {-1, 1}) {
        const float bottom = wallHiddenUpTo(b, axis, facing, all);
        if (bottom < b.max.y)
            addBlockWall(layer, b.min, b.max, axis, facing, bottom, tag);
    }
}

lwo::Layer buildingLayer(lwo::Object& object, ShowFiles& files, const CityLayout& city)
{
    FacadeTags tags = facadeSurfaces(object, files);
    lwo::Layer layer = namedLayer(0, "Buildings");
    // Grouped by surface, so that the display lists switch textures once per surface: every
    // switch ends a block of triangles, which costs the software renderer far more than the
    // triangles themselves.
    for (int s = 0; s < kFacadeStyleCount; ++s) {
        for (const Building& b : city.buildings)
            if (b.style == s)
                addVisibleWalls(layer, b, 0, tags.shaded[s], city.buildings);
        for (const Building& b : city.buildings)
            if (b.style == s)
                addVisibleWalls(layer, b, 2, tags.lit[s], city.buildings);
    }
    for (const Building& b : city.buildings)
        addBlockTop(layer, b.min, b.max, tags.roof);
    return layer;
}

lwo::Layer neonLayer(lwo::Object& object, ShowFiles& files, const CityLayout& city)
{
    std::vector<uint32_t> clips;
    int n = 0;
    for (const NeonDesign& design : neonDesigns()) {
        char path[64];
        std::snprintf(path, sizeof path, "IMAGES/ville/neon%02d.bmp", n++);
        clips.push_back(addImageClip(object, files, path,
                                     neonSign(design.text, design.color, design.vertical)));
    }
    lwo::Layer layer = namedLayer(2, "Neon");
    n = 0;
    for (const NeonSign& sign : city.signs) {
        // Each sign has its own surface: the planar map is centred on it and sized to it, its
        // width signed so that the text reads left to right from the street.
        char name[32];
        std::snprintf(name, sizeof name, "Signneonlight%02d", n++);
        bool alongZ = sign.axis == 0;
        float readWidth = alongZ ? sign.width * float(sign.facing) : -sign.width * float(sign.facing);
        Vec3 size = alongZ ? Vec3{1, sign.height, readWidth} : Vec3{readWidth, sign.height, 1};
        uint32_t tag = addMappedSurface(object, name, clips[size_t(sign.design)], kPlanar,
                                        alongZ ? kAxisX : kAxisZ, sign.center, size);
        Vec3 along = alongZ ? Vec3{0, 0, sign.width} : Vec3{sign.width, 0, 0};
        Vec3 up{0, sign.height, 0};
        Vec3 out = alongZ ? Vec3{float(sign.facing), 0, 0} : Vec3{0, 0, float(sign.facing)};
        addPanel(layer, sign.center - along * 0.5f - up * 0.5f, along, up, out, tag);
    }
    return layer;
}

lwo::Layer skyLayer(lwo::Object& object, ShowFiles& files)
{
    uint32_t panoramas[2] = {
        addImageClip(object, files, "IMAGES/ville/sky1.bmp", skyPanorama(73)),
        addImageClip(object, files, "IMAGES/ville/sky2.bmp", skyPanorama(97)),
    };
    lwo::Layer layer = namedLayer(3, "Sky");
    const float height = kSkyTop - kSkyBottom;
    const float middle = (kSkyTop + kSkyBottom) / 2;
    // Eight flat walls, each mapped on its own: one cylindrical map would tear at its seam.
    for (int k = 0; k < 8; ++k) {
        Vec3 a = onCircle(kSkyRadius, 22.5f + 45.0f * float(k), kSkyBottom);
        Vec3 b = onCircle(kSkyRadius, 67.5f + 45.0f * float(k), kSkyBottom);
        Vec3 center = (a + b) * 0.5f;
        center.y = middle;
        bool facesX = std::fabs(center.x) > std::fabs(center.z);
        float extent = facesX ? std::fabs(b.z - a.z) : std::fabs(b.x - a.x);
        Vec3 size = facesX ? Vec3{1, height, extent} : Vec3{extent, height, 1};
        char name[32];
        // Not "blackbg": the sky is drawn last, behind everything, so its black needs no
        // transparency, and without the alpha test the renderer drops the sky hidden behind
        // the city before texturing it.
        std::snprintf(name, sizeof name, "Sky%d", k + 1);
        uint32_t tag = addMappedSurface(object, name, panoramas[k % 2], kPlanar,
                                        facesX ? kAxisX : kAxisZ, center, size, 0.8f);
        addPanel(layer, a, b - a, {0, height, 0}, center * -1.0f, tag);
    }
    uint32_t stars = addImageClip(object, files, "IMAGES/ville/stars.bmp", starCap());
    uint32_t capTag = addMappedSurface(object, "SkyCap", stars, kPlanar, kAxisY, {},
                                       {300, 300, 300});
    std::vector<Vec3> cap;
    for (int k = 0; k < 8; ++k)
        cap.push_back(onCircle(kSkyRadius, 22.5f + 45.0f * float(k), kSkyTop));
    addFacingPolygon(layer, cap, {0, -1, 0}, capTag);

    uint32_t moon = addImageClip(object, files, "IMAGES/ville/moon.bmp", moonDisc());
    const Vec3 moonCenter{170, 240, 520};
    uint32_t moonTag = addMappedSurface(object, "Moonlight", moon, kPlanar, kAxisZ, moonCenter,
                                        {60, 60, 1});
    addPanel(layer, moonCenter - Vec3{30, 30, 0}, {60, 0, 0}, {0, 60, 0}, {0, 0, -1}, moonTag);
    return layer;
}

}  // namespace

lwo::Object cityObject(const CityLayout& city, ShowFiles& files)
{
    lwo::Object object;
    // The buildings before the ground: the ground they hide then fails the depth test before
    // it is textured, which the software renderer does not do for pixels it has already drawn.
    object.layers.push_back(buildingLayer(object, files, city));
    object.layers.push_back(groundLayer(object, files));
    object.layers.push_back(neonLayer(object, files, city));
    object.layers.push_back(skyLayer(object, files));
    return object;
}

void addCityFiles(ShowFiles& files)
{
    CityLayout city = cityLayout();
    lwo::Object object = cityObject(city, files);
    files.push_back({"IMAGES/ville-zelvanore.lwo", lwo::writeLwo2(object)});
    addTextFile(files, "IMAGES/ville-zelvanore.zof", zofText(cityFlightKeys()));
}

}  // namespace demo
