// A candy-bar telephone: rounded metal body, a front plate, the screen that shows the city,
// a keypad, call keys, a glowing navigation ring and logo, and a stub antenna.
#include "telephone.h"

#include <cmath>

#include "objectbuilder.h"
#include "phonetextures.h"

namespace demo {

namespace {

// Builds the telephone as an LWO2 object and adds it, with its textures and two camera flights, to
// the show's file list. The surfaces come first: phoneSurfaces registers an image and a mapping
// for each and returns their tags, which the layer builders then put on the polygons. Planar maps
// are placed in object space, so the centres and sizes given there repeat the positions of the
// panels and keys built later. Move or resize a part in one place and its picture slides or
// stretches until the other follows. Lengths are in object units, with the front facing +z.
constexpr float kHalfWidth = 2.6f, kHalfHeight = 6.0f, kHalfDepth = 0.9f;
constexpr float kCornerRadius = 0.8f;
constexpr uint16_t kPlanar = 0, kCubic = 3;
constexpr uint16_t kAxisZ = 2;
const Vec3 kFront{0, 0, 1};

// The viewer of the front looks along -z, so +x is on the left: planar maps of the front
// take a negative x size to keep images the right way round.
uint32_t frontSurface(lwo::Object& object, const std::string& name, uint32_t clip, Vec3 center,
                      float width, float height)
{
    return addMappedSurface(object, name, clip, kPlanar, kAxisZ, center, {-width, height, 1});
}

std::vector<Vec3> roundedOutline(float z)
{
    // Goes counter-clockwise from +x, seven points a corner, 28 in all. The straight edges have no
    // points of their own: corner 0 ends at (1.8, 6.0), corner 1 starts at (-1.8, 6.0), and the
    // polygon joins them. Calls with different z give matching indices, which addSideBand relies
    // on.
    std::vector<Vec3> outline;
    const float cx[4] = {kHalfWidth - kCornerRadius, -(kHalfWidth - kCornerRadius),
                         -(kHalfWidth - kCornerRadius), kHalfWidth - kCornerRadius};
    const float cy[4] = {kHalfHeight - kCornerRadius, kHalfHeight - kCornerRadius,
                         -(kHalfHeight - kCornerRadius), -(kHalfHeight - kCornerRadius)};
    for (int corner = 0; corner < 4; ++corner)
        for (int step = 0; step <= 6; ++step) {
            float a = (90.0f * float(corner) + 15.0f * float(step)) * 3.14159265f / 180.0f;
            outline.push_back({cx[corner] + kCornerRadius * std::cos(a),
                               cy[corner] + kCornerRadius * std::sin(a), z});
        }
    return outline;
}

// The band between two rings around an axis; it shares its points between neighbouring quads
// so that it smooths round.
void addSideBand(lwo::Layer& layer, const std::vector<Vec3>& front, const std::vector<Vec3>& back,
                 Vec3 axisPoint, Vec3 axis, uint32_t tag)
{
    // Taken before the rings are added, because the layer may already hold points. The front ring
    // then starts at `first` and the back ring at `first + n`, so both rings need the same number
    // of points in the same order.
    const uint32_t first = uint32_t(layer.points.size());
    const uint32_t n = uint32_t(front.size());
    for (Vec3 p : front)
        lwo::addPoint(layer, p);
    for (Vec3 p : back)
        lwo::addPoint(layer, p);
    for (uint32_t i = 0; i < n; ++i) {
        // Wraps round, so the last quad closes the band onto point 0.
        uint32_t j = (i + 1) % n;
        // The outward direction of this quad: from the axis point to the middle of its front edge,
        // less the part along the axis. The subtraction is only right for an axis of length 1.
        Vec3 away = (front[i] + front[j]) * 0.5f - axisPoint;
        float along = away.x * axis.x + away.y * axis.y + away.z * axis.z;
        addFacingPolygonOnPoints(layer, {first + i, first + j, first + n + j, first + n + i},
                                 away - axis * along, tag);
    }
}

// A raised key: its top carries `topTag`, its sides the metal.
void addKey(lwo::Layer& layer, float x0, float x1, float y0, float y1, uint32_t topTag,
            uint32_t sideTag)
{
    // Keys stand on the plate at 0.9 and rise to 1.05. There is no bottom panel, since it would
    // lie against the plate. Callers pass x0 < x1 and y0 < y1, otherwise the side panels get
    // directions that point inwards.
    const float z0 = kHalfDepth, z1 = kHalfDepth + 0.15f;
    Vec3 min{x0, y0, z0};
    Vec3 dx{x1 - x0, 0, 0}, dy{0, y1 - y0, 0}, dz{0, 0, z1 - z0};
    addPanel(layer, min + dz, dx, dy, kFront, topTag);
    addPanel(layer, min, dy, dz, {-1, 0, 0}, sideTag);
    addPanel(layer, min + dx, dy, dz, {1, 0, 0}, sideTag);
    addPanel(layer, min, dx, dz, {0, -1, 0}, sideTag);
    addPanel(layer, min + dy, dx, dz, {0, 1, 0}, sideTag);
}

// Surface tags of one object, valid only for the object that phoneSurfaces filled. `metal` serves
// the back, the sides, the antenna and the plain middle key.
struct PhoneTags {
    uint32_t metal, front, screen, logo, ring, keys, call, hangUp, backdrop;
};

// The backdrop stands far behind the telephone and is large enough to fill every view of
// the camera moves.
const Vec3 kBackdropCenter{0, -10, -60};
constexpr float kBackdropWidth = 420, kBackdropHeight = 300;
// Over 420 by 300 units this gives 7 by 5 repeats; enlarging the wall adds repeats and does not
// stretch the image.
constexpr float kBackdropTile = 60;   // the backdrop image repeats every 60 units

PhoneTags phoneSurfaces(lwo::Object& object, ShowFiles& files)
{
    PhoneTags t{};
    auto clip = [&](const char* name, const Image& image) {
        return addImageClip(object, files, std::string("IMAGES/telephone/") + name, image);
    };
    // Cubic, because metal faces point in all directions; a planar map along z would smear into
    // streaks on the sides.
    t.metal = addMappedSurface(object, "PhoneMetal", clip("metal.bmp", brushedMetal()), kCubic,
                               kAxisZ, {}, {2, 2, 2}, 1.2f);
    t.front = frontSurface(object, "PhoneFront", clip("front.bmp", phoneFront()),
                           {0, 0, kHalfDepth}, 2 * kHalfWidth, 2 * kHalfHeight);
    // The grabbed frame has the screen's bottom row first: a negative height turns it upright.
    t.screen = frontSurface(object, "Phonescreenshoot", clip("screen.bmp", screenPlaceholder()),
                            {0, 2.6f, kHalfDepth}, 4.2f, -2.8f);
    t.logo = frontSurface(object, "PhoneLogolight", clip("logo.bmp", phoneLogo()),
                          {0, 4.68f, kHalfDepth}, 2.4f, 0.6f);
    t.ring = frontSurface(object, "PhoneNavlight", clip("ring.bmp", navigationRing()),
                          {0, -0.3f, kHalfDepth}, 1.4f, 1.4f);
    // One image covers the whole pad, and each key top shows the part lying at its own place. A
    // cell is therefore 1.4 by 1.0 units, the same grid keyLayer uses.
    t.keys = frontSurface(object, "PhoneKeys", clip("keypad.bmp", keypadAtlas()),
                          {0, -3.3f, kHalfDepth}, 4.2f, 4.0f);
    // Positive x is the viewer's left, so the call key is on the left and the hang-up key on the
    // right.
    t.call = frontSurface(object, "PhoneCallKey", clip("call.bmp", callKey(false)),
                          {1.675f, -0.3f, kHalfDepth}, 1.05f, 0.9f);
    t.hangUp = frontSurface(object, "PhoneEndKey", clip("hangup.bmp", callKey(true)),
                            {-1.675f, -0.3f, kHalfDepth}, 1.05f, 0.9f);
    t.backdrop = addMappedSurface(object, "Backdrop", clip("backdrop.bmp", backdrop()), kPlanar, kAxisZ,
                                  kBackdropCenter, {-kBackdropTile, kBackdropTile, 1});
    return t;
}

lwo::Layer backdropLayer(const PhoneTags& t)
{
    lwo::Layer layer;
    layer.index = 3;
    layer.name = "Backdrop";
    // addPanel starts from a corner, so half the size is taken off the centre: (-210, -160, -60).
    Vec3 corner = kBackdropCenter - Vec3{kBackdropWidth / 2, kBackdropHeight / 2, 0};
    addPanel(layer, corner, {kBackdropWidth, 0, 0}, {0, kBackdropHeight, 0}, kFront, t.backdrop);
    return layer;
}

lwo::Layer bodyLayer(const PhoneTags& t)
{
    lwo::Layer layer;
    layer.index = 0;
    layer.name = "PhoneBody";
    std::vector<Vec3> front = roundedOutline(kHalfDepth), back = roundedOutline(-kHalfDepth);
    addFacingPolygon(layer, front, kFront, t.front);
    addFacingPolygon(layer, back, {0, 0, -1}, t.metal);
    addSideBand(layer, front, back, {}, {0, 0, 1}, t.metal);
    // The panels are lifted off the plate, as coplanar faces would flicker in the depth buffer.
    // The screen is at 0.92, the logo at 0.93 and the ring at 1.12, just above the key tops.
    // Planar maps along z ignore the lift, so the images stay in place.
    const float z = kHalfDepth + 0.02f;
    addPanel(layer, {-2.1f, 1.2f, z}, {4.2f, 0, 0}, {0, 2.8f, 0}, kFront, t.screen);
    addPanel(layer, {-1.2f, 4.38f, z + 0.01f}, {2.4f, 0, 0}, {0, 0.6f, 0}, kFront, t.logo);
    addPanel(layer, {-0.7f, -1.0f, z + 0.2f}, {1.4f, 0, 0}, {0, 1.4f, 0}, kFront, t.ring);
    return layer;
}

lwo::Layer keyLayer(const PhoneTags& t)
{
    lwo::Layer layer;
    layer.index = 1;
    layer.name = "PhoneKeys";
    // Columns from the viewer's left (+x) to right, rows from the top.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column) {
            // Each key sits inside its cell with a margin of 0.05 at the sides and 0.08 above and
            // below. Row 0, column 0 spans x 0.75 to 2.05 and y -2.22 to -1.38.
            float x1 = 2.1f - 1.4f * float(column) - 0.05f, x0 = x1 - 1.3f;
            float y1 = -1.3f - 1.0f * float(row) - 0.08f, y0 = y1 - 0.84f;
            addKey(layer, x0, x1, y0, y1, t.keys, t.metal);
        }
    addKey(layer, 1.15f, 2.2f, -0.75f, 0.15f, t.call, t.metal);
    addKey(layer, -2.2f, -1.15f, -0.75f, 0.15f, t.hangUp, t.metal);
    // Centred on y = -0.3 like the navigation ring, which surrounds it.
    addKey(layer, -0.4f, 0.4f, -0.7f, 0.1f, t.metal, t.metal);
    return layer;
}

lwo::Layer antennaLayer(const PhoneTags& t)
{
    lwo::Layer layer;
    layer.index = 2;
    layer.name = "Antenna";
    // Starts 0.2 below the top edge, so the open lower end is hidden inside the body and needs no
    // cap. The tip reaches y = 7.6.
    const Vec3 base{-1.6f, kHalfHeight - 0.2f, 0};
    std::vector<Vec3> bottom, top;
    for (int k = 0; k < 8; ++k) {
        float a = 45.0f * float(k) * 3.14159265f / 180.0f;
        Vec3 ring{0.35f * std::cos(a), 0, 0.35f * std::sin(a)};
        bottom.push_back(base + ring);
        top.push_back(base + ring + Vec3{0, 1.8f, 0});
    }
    addSideBand(layer, top, bottom, base, {0, 1, 0}, t.metal);
    addFacingPolygon(layer, top, {0, 1, 0}, t.metal);
    return layer;
}

}  // namespace

lwo::Object telephoneObject(ShowFiles& files)
{
    lwo::Object object;
    // Must run before the layers are built, because they need its tags. The layers are then pushed
    // in the order of their index, 0 to 3.
    PhoneTags tags = phoneSurfaces(object, files);
    object.layers.push_back(bodyLayer(tags));
    object.layers.push_back(keyLayer(tags));
    object.layers.push_back(antennaLayer(tags));
    object.layers.push_back(backdropLayer(tags));
    return object;
}

void addTelephoneFiles(ShowFiles& files)
{
    // This call already appends the nine textures to `files`; the object file and the flights
    // follow them.
    lwo::Object object = telephoneObject(files);
    files.push_back({"IMAGES/telephone2.lwo", lwo::writeLwo2(object)});
    addTextFile(files, "IMAGES/telephonemove1.zof", zofText(approachKeys()));
    addTextFile(files, "IMAGES/telephonemove2.zof", zofText(loopKeys()));
}

}  // namespace demo
