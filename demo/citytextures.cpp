// Draws the city's textures: everything is lit by its pixels, since the show renders unlit.
#include "citytextures.h"

#include <algorithm>
#include <cmath>

#include "glyphs.h"

namespace demo {

namespace {

// Paints every texture in code, each builder allocating an image, covering it with a base layer
// and laying details over it, so the order of the drawing calls decides what stays visible.
// Builders that need randomness seed their own generator, so the same arguments give the same
// picture and no state passes between calls. Every draw moves that generator on, which means that
// adding, dropping or reordering one changes all the random details after it. The facade builder
// takes its colours, window box and seed from a per-style record.
constexpr float kTilePixelsPerMetre = 6.4f;   // street tile: 256 px for 40 m

// One random factor scales the whole colour, so the grain changes brightness and leaves the hue
// alone.
Rgb noisy(Random& random, Rgb c, float amount)
{
    return scaled(c, 1.0f + randomRange(random, -amount, amount));
}

void drawRoadMarks(Image& image)
{
    // Streets run along the tile edges; their centre lines fall on the edges themselves.
    const Rgb paint{0.75f, 0.65f, 0.3f};
    for (int pos = 0; pos < 256; ++pos) {
        // Gives 16 px dashes with 16 px gaps, starting at 49, 80, 112, 144 and 176. The bounds
        // keep the paint out of the intersections.
        if ((pos / 16) % 2 == 1 && pos > 48 && pos < 208) {
            // Pixels 0 and 255 become neighbours when the tile repeats, so together they form a
            // centre line two pixels wide.
            for (int w : {0, 255}) {
                setPixel(image, w, pos, paint);
                setPixel(image, pos, w, paint);
            }
        }
    }
    // Zebra crossings just outside each intersection.
    const Rgb zebra{0.55f, 0.55f, 0.55f};
    for (int stripe = 0; stripe < 6; ++stripe) {
        // Stripes start at 4, 10, ... 34 and are 3 px wide, so the last ends at 37, just inside
        // the 38 px half street.
        int a = 4 + stripe * 6;
        // The bands 44..54 and 202..212 mirror each other, since 256 - 54 = 202 and 256 - 44 =
        // 212.
        for (int edge : {44, 202}) {
            fillRect(image, a, edge, a + 3, edge + 10, zebra);
            fillRect(image, 256 - a - 3, edge, 256 - a, edge + 10, zebra);
            fillRect(image, edge, a, edge + 10, a + 3, zebra);
            fillRect(image, edge, 256 - a - 3, edge + 10, 256 - a, zebra);
        }
    }
}

void drawTrafficStreaks(Image& image)
{
    // Long exposure of cars: red tail lights on one side of each street, white heads on the other.
    const Rgb red{1.0f, 0.12f, 0.08f}, white{1.0f, 0.95f, 0.8f};
    // Stays between the zebra bands, which end at 54 and resume at 202.
    for (int pos = 60; pos < 196; ++pos) {
        // Swings between 0 and 1 with a period of about 90 pixels, so the streaks swell and die
        // away.
        float fade = 0.5f + 0.5f * std::sin(float(pos) * 0.07f);
        blendPixel(image, 10, pos, red, 0.8f * fade);
        blendPixel(image, 245, pos, white, 0.7f * fade);
        blendPixel(image, pos, 10, white, 0.7f * fade);
        blendPixel(image, pos, 245, red, 0.8f * fade);
    }
}

Rgb windowLight(Random& random)
{
    // Cases 0 to 2 take one value each and the rest fall to the warm yellow, which makes it the
    // commonest light.
    switch (randomInt(random, 0, 5)) {
    case 0: return {0.65f, 0.9f, 1.0f};
    case 1: return {1.0f, 0.6f, 0.3f};
    case 2: return {0.95f, 0.95f, 0.85f};
    default: return {1.0f, 0.82f, 0.45f};
    }
}

struct FacadeLook {
    Rgb wall;
    Rgb dark;          // unlit glass
    // Right and bottom are exclusive: 2 and 30 cover columns 2 to 29.
    int left, right, top, bottom;   // glass within the 32 px cell
    float litShare;
    // Fixed per style, so the plain and shaded tiles of one style show the same lit windows.
    uint32_t seed;
};

FacadeLook facadeLook(FacadeStyle style)
{
    // The braces fill FacadeLook by position, so a change in its field order must be repeated in
    // every row here.
    switch (style) {
    case FacadeStyle::Glass: return {{0.16f, 0.2f, 0.3f}, {0.05f, 0.08f, 0.16f}, 2, 30, 3, 29, 0.35f, 11};
    case FacadeStyle::Brick: return {{0.42f, 0.2f, 0.14f}, {0.08f, 0.07f, 0.1f}, 9, 23, 7, 25, 0.5f, 23};
    case FacadeStyle::Concrete: return {{0.42f, 0.42f, 0.44f}, {0.07f, 0.08f, 0.1f}, 2, 30, 10, 24, 0.3f, 37};
    default: return {{0.1f, 0.24f, 0.26f}, {0.04f, 0.1f, 0.12f}, 4, 28, 5, 27, 0.55f, 41};
    }
}

void drawWindow(Image& image, int cx, int cy, const FacadeLook& look, Random& random)
{
    bool lit = randomUnit(random) < look.litShare;
    // Drawn for dark windows too; skipping it there would shift the random sequence and change
    // every later window.
    Rgb light = windowLight(random);
    for (int y = look.top; y < look.bottom; ++y)
        for (int x = look.left; x < look.right; ++x) {
            // Light fades from full at the top to about two thirds at the bottom: with 26 rows of
            // glass the last gets 1 - 0.35 * 25 / 26 = 0.66.
            float shade = 1.0f - 0.35f * float(y - look.top) / float(look.bottom - look.top);
            Rgb glass = lit ? scaled(light, shade) : noisy(random, look.dark, 0.2f);
            setPixel(image, cx + x, cy + y, glass);
        }
    // The second draw happens only for lit windows. The curtain covers the left half of the glass,
    // columns 2 to 15 for a box from 2 to 30.
    if (lit && randomUnit(random) < 0.3f)   // a drawn curtain
        fillRect(image, cx + look.left, cy + look.top, cx + (look.left + look.right) / 2,
                 cy + look.bottom, scaled(light, 0.45f));
}

}  // namespace

Image streetTile()
{
    Random random{101};
    Image image = makeImage(256, 256);
    const int street = int(6.0f * kTilePixelsPerMetre);     // half a street on each edge
    const int sidewalk = int(8.0f * kTilePixelsPerMetre);   // street plus 2 m of pavement
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Distance to the nearest tile edge, 0 on the outermost pixels. Below 38 is street, 38
            // to 50 pavement, and 51 upwards the block.
            int edge = std::min(std::min(x, 255 - x), std::min(y, 255 - y));
            Rgb c = edge < street ? Rgb{0.11f, 0.11f, 0.13f}
                    : edge < sidewalk ? Rgb{0.3f, 0.29f, 0.3f}
                                      : Rgb{0.16f, 0.17f, 0.15f};
            if (edge == street || edge == street + 1)
                c = {0.45f, 0.45f, 0.45f};   // kerb
            setPixel(image, x, y, noisy(random, c, 0.18f));
        }
    // Must follow the loop above, which sets every pixel and would wipe the marks out.
    drawRoadMarks(image);
    drawTrafficStreaks(image);
    // Pools of sodium light at the four corners of every crossing.
    for (float cx : {float(sidewalk - 4), float(256 - sidewalk + 4)})
        for (float cy : {float(sidewalk - 4), float(256 - sidewalk + 4)})
            addGlow(image, cx, cy, 30, {0.45f, 0.28f, 0.08f});
    return image;
}

Image facadeTile(FacadeStyle style, bool shaded)
{
    FacadeLook look = facadeLook(style);
    Random random{look.seed};
    Image image = makeImage(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            Rgb wall = noisy(random, look.wall, 0.1f);
            // Courses are 6 px high and bricks 14 px long. Each course shifts its joints by 7, so
            // they fall at x = 0, 14, 28 in the first course and 7, 21, 35 in the second.
            if (style == FacadeStyle::Brick && (y % 6 == 0 || (x + (y / 6) * 7) % 14 == 0))
                wall = scaled(wall, 0.7f);   // mortar
            // Repeats with the 32 px window cell, and the concrete glass starts at row 10, so the
            // slabs stay clear of it.
            if (style == FacadeStyle::Concrete && y % 32 < 3)
                wall = scaled(wall, 1.2f);   // floor slabs
            setPixel(image, x, y, wall);
        }
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            drawWindow(image, column * 32, row * 32, look, random);
    // Runs last so that lit windows darken along with the wall. The product is computed as int and
    // cannot overflow the byte: 200 becomes 1000 / 8 = 125.
    if (shaded)
        for (uint8_t& byte : image.pixels)
            byte = uint8_t(byte * 5 / 8);
    return image;
}

Image roofTile()
{
    Random random{59};
    Image image = makeImage(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            setPixel(image, x, y, noisy(random, {0.2f, 0.2f, 0.22f}, 0.3f));
    // Only the top and left edges get a rim; where the tile repeats, the next copy's rim closes
    // the other two sides.
    fillRect(image, 0, 0, 128, 3, {0.35f, 0.35f, 0.37f});
    fillRect(image, 0, 0, 3, 128, {0.35f, 0.35f, 0.37f});
    fillRect(image, 20, 24, 44, 44, {0.32f, 0.33f, 0.35f});   // air conditioning boxes
    fillRect(image, 78, 70, 106, 92, {0.3f, 0.31f, 0.33f});
    addGlow(image, 92, 30, 5, {1.0f, 0.1f, 0.05f});           // warning light
    return image;
}

Image neonSign(const std::string& text, Rgb color, bool vertical)
{
    Image image = vertical ? makeImage(64, 256) : makeImage(256, 64);
    // Horizontal text shrinks from seven letters on to stay within 230 px: eight give 230 / 44 =
    // 5.2. Vertical capitals are 30 px high, so seven fit the 236 px column without overlapping.
    // An empty text draws just the frame.
    const float scale = vertical ? 5.0f : std::min(6.0f, 230.0f / (5.5f * float(text.size())));
    PenPlacement pen;
    pen.scaleX = pen.scaleY = scale;
    const int count = int(text.size());
    // The glow of all letters comes first, so that no letter's glow is laid over its neighbour's
    // bright tube.
    for (int pass = 0; pass < 2; ++pass) {
        // A wide dim stroke for the glow, then a thin bright tube with a white core.
        pen.radius = pass == 0 ? 4.0f : 1.6f;
        Rgb ink = pass == 0 ? scaled(color, 0.35f) : mix(color, {1, 1, 1}, 0.35f);
        for (int i = 0; i < count; ++i) {
            std::string letter = text.substr(size_t(i), 1);
            if (vertical) {
                float step = 236.0f / float(count);
                pen.left = 32.0f - 2.0f * scale;
                // Centres a capital, 6 units high, in its step. Four letters have a step of 59, so
                // the first sits on 10 + 44.5 = 54.5 and spans 24.5 to 54.5.
                pen.baseline = 10.0f + step * float(i) + (step + 6.0f * scale) / 2.0f;
            } else {
                float width = 5.5f * scale * float(count);
                pen.left = 128.0f - width / 2.0f + 5.5f * scale * float(i) + 0.5f * scale;
                pen.baseline = 32.0f + 3.0f * scale;
            }
            // Without the cast, Latin-1 letters above 127 could turn negative where char is signed
            // and find no glyph.
            drawStrokes(image, glyphStrokes(static_cast<unsigned char>(letter[0])), pen, ink);
        }
    }
    // A neon frame.
    int w = image.width, h = image.height;
    // Runs along the longer side; the inner tests stop each pair of edges at its own length.
    for (int i = 2; i < std::max(w, h) - 2; ++i) {
        for (int edge : {2, 3}) {
            if (i < w - 2) {
                blendPixel(image, i, edge, color, 0.8f);
                blendPixel(image, i, h - 1 - edge, color, 0.8f);
            }
            if (i < h - 2) {
                blendPixel(image, edge, i, color, 0.8f);
                blendPixel(image, w - 1 - edge, i, color, 0.8f);
            }
        }
    }
    return image;
}

Image skyPanorama(uint32_t seed)
{
    Random random{seed};
    Image image = makeImage(512, 256);
    const int horizon = 218;   // row of y = 0 on the cylinder
    for (int y = 0; y < 256; ++y) {
        // Reaches 1 at row 108; the rows above it are set to pure black below.
        float up = float(horizon - y) / 110.0f;   // 0 at the horizon, 1 high up
        Rgb c = y >= horizon ? Rgb{0.12f, 0.07f, 0.14f}
                             : mix({0.42f, 0.16f, 0.3f}, {0, 0, 0},
                                   std::clamp(std::sqrt(std::max(up, 0.0f)), 0.0f, 1.0f));
        if (up > 1.0f)
            c = {};   // black: dropped by the surface, the clear colour shows
        fillRect(image, 0, y, 512, y + 1, c);
    }
    // Stars end at row 178, while the hills rise to row 202 at most, so none is cut off by them.
    for (int star = 0; star < 350; ++star) {
        int x = randomInt(random, 0, 511), y = randomInt(random, 0, horizon - 40);
        float b = randomRange(random, 0.35f, 1.0f);
        setPixel(image, x, y, mix(pixelAt(image, x, y), {b, b, b * 1.1f}, 0.9f));
    }
    // Far hills cut out against the glow, flat at both edges so that neighbouring walls meet.
    const float phase = randomRange(random, 0.0f, 6.0f);
    for (int x = 0; x < 512; ++x) {
        // Runs from 0 to almost pi, so sin(a) brings the hill height down to 0 at both sides
        // whatever the phase.
        float a = float(x) / 512.0f * 3.14159265f;
        float hill = 8 + 5 * std::sin(a * 3 + phase) + 3 * std::sin(a * 11 + phase * 2);
        int top = horizon - int(std::sin(a) * hill);
        fillRect(image, x, top, x + 1, horizon + 1, {0.06f, 0.04f, 0.08f});
    }
    return image;
}

Image starCap()
{
    Random random{89};
    Image image = makeImage(256, 256);
    for (int star = 0; star < 260; ++star) {
        float b = randomRange(random, 0.3f, 0.9f);
        setPixel(image, randomInt(random, 0, 255), randomInt(random, 0, 255), {b, b, b});
    }
    return image;
}

Image moonDisc()
{
    Image image = makeImage(128, 128);
    // The glow goes first: the disc then replaces its middle and leaves a halo from radius 30
    // outwards.
    addGlow(image, 64, 64, 62, {0.35f, 0.35f, 0.45f});
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float d = std::hypot(x + 0.5f - 64, y + 0.5f - 64);
            if (d < 30) {
                // Stays within 0.08 either way, so the brightest channel peaks at 0.92 + 0.08 = 1.
                float crater = 0.08f * std::sin(x * 0.4f) * std::sin(y * 0.33f);
                setPixel(image, x, y, {0.92f + crater, 0.9f + crater, 0.8f + crater});
            }
        }
    return image;
}

}  // namespace demo
