// Draws the telephone's textures.
#include "phonetextures.h"

#include <algorithm>
#include <cmath>

#include "glyphs.h"

namespace demo {

namespace {

void drawCenteredText(Image& image, const char* text, float cx, float baseline, float scale,
                      float radius, Rgb color)
{
    PenPlacement pen;
    pen.scaleX = pen.scaleY = scale;
    pen.radius = radius;
    float width = 5.5f * scale * float(std::char_traits<char>::length(text)) - 1.5f * scale;
    pen.left = cx - width / 2;
    pen.baseline = baseline;
    drawStrokeText(image, text, pen, color);
}

// dx and dy measure how far a pixel lies outside the box shrunk by the radius, and are 0 inside
// it, so only the corners are cut. With x0 = 88 and radius 6, x = 88 gives 6 and x = 94 gives 0;
// the corner pixel has 36 + 36 > 36 and is left out. The radius should not exceed half the shorter
// side.
void roundedBox(Image& image, int x0, int y0, int x1, int y1, int radius, Rgb c)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int dx = std::max({x0 + radius - x, 0, x - (x1 - 1 - radius)});
            int dy = std::max({y0 + radius - y, 0, y - (y1 - 1 - radius)});
            if (dx * dx + dy * dy <= radius * radius)
                setPixel(image, x, y, c);
        }
}

}  // namespace

Image phoneFront()
{
    // 256 x 512 for the 5.2 x 12 front: 49 px a unit across, 43 down.
    Random random{5};
    Image image = makeImage(256, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 256; ++x) {
            // 0 in the middle and 1 at the left edge, so brightness falls from about 1.15 to 0.9
            // and the flat plate looks curved. The noise then shifts it by up to 0.03.
            float across = std::fabs(float(x) - 128) / 128;
            float k = 0.9f + 0.25f * (1 - across * across) + randomRange(random, -0.03f, 0.03f);
            setPixel(image, x, y, scaled({0.16f, 0.17f, 0.21f}, k));
        }
    // Speaker slot with its holes, and the bezel around the screen.
    roundedBox(image, 88, 26, 168, 40, 6, {0.05f, 0.05f, 0.06f});
    // Holes 4 px wide every 9 px: the last spans 157 to 161, inside the slot's 88 to 168.
    for (int i = 0; i < 8; ++i)
        fillRect(image, 94 + i * 9, 31, 98 + i * 9, 35, {0.22f, 0.22f, 0.25f});
    roundedBox(image, 14, 72, 242, 228, 12, {0.03f, 0.03f, 0.05f});
    // Two small status lights by the speaker.
    addGlow(image, 190, 33, 6, {0.1f, 1.0f, 0.3f});
    addGlow(image, 66, 33, 6, {1.0f, 0.5f, 0.1f});
    // The microphone at the bottom.
    for (int i = 0; i < 3; ++i)
        fillRect(image, 116 + i * 10, 492, 120 + i * 10, 496, {0.05f, 0.05f, 0.06f});
    return image;
}

Image keypadAtlas()
{
    Image image = makeImage(256, 256, {0.08f, 0.08f, 0.1f});
    static const char* const digits[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"};
    static const char* const letters[12] = {"", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV",
                                            "WXYZ", "", "+", ""};
    for (int key = 0; key < 12; ++key) {
        // Keys run left to right, then down: key 10, the "0", lands in column 1 of row 3.
        int column = key % 3, row = key / 3;
        // Multiplying before dividing keeps the columns close to true thirds: they start at 0, 85
        // and 170.
        int x0 = column * 256 / 3, y0 = row * 64;
        roundedBox(image, x0 + 3, y0 + 3, x0 + 256 / 3 - 3, y0 + 61, 10, {0.72f, 0.74f, 0.78f});
        // Inset 3 px further than the darker box beneath, which stays visible as a rim.
        roundedBox(image, x0 + 6, y0 + 6, x0 + 256 / 3 - 6, y0 + 58, 8, {0.85f, 0.87f, 0.9f});
        float cx = float(x0) + 256.0f / 6;
        // The digit sits left of the key's centre and the letters right of it, so both fit on one
        // line.
        drawCenteredText(image, digits[key], cx - 10, float(y0) + 44, 5.0f, 1.6f, {0.05f, 0.05f, 0.1f});
        drawCenteredText(image, letters[key], cx + 20, float(y0) + 40, 1.8f, 0.7f, {0.2f, 0.3f, 0.6f});
    }
    return image;
}

Image callKey(bool hangUp)
{
    Rgb base = hangUp ? Rgb{0.8f, 0.1f, 0.1f} : Rgb{0.1f, 0.7f, 0.2f};
    Image image = makeImage(64, 64, scaled(base, 0.6f));
    roundedBox(image, 4, 4, 60, 60, 10, base);
    // A handset: a thick arc, tilted down for hanging up.
    for (float a = 200; a <= 340; a += 2) {
        // y grows downwards, so these angles, whose sines are negative, trace the upper part of an
        // ellipse: untilted, 270 degrees is its top at y = 26. Steps of 2 degrees put the glows
        // well under a pixel apart, and their light adds up to a solid stroke.
        float r = a * 3.14159265f / 180;
        float tilt = hangUp ? 0.0f : 0.5f;
        float x = 32 + 16 * std::cos(r + tilt), y = 36 + 10 * std::sin(r + tilt);
        addGlow(image, x, y, 4.5f, {1, 1, 1});
    }
    return image;
}

Image brushedMetal()
{
    Random random{13};
    Image image = makeImage(128, 128);
    for (int y = 0; y < 128; ++y) {
        // One factor for the whole row makes the horizontal brushing; the smaller factor per pixel
        // only breaks it up.
        float streak = randomRange(random, 0.85f, 1.1f);
        for (int x = 0; x < 128; ++x)
            setPixel(image, x, y, scaled({0.45f, 0.47f, 0.52f}, streak * randomRange(random, 0.95f, 1.05f)));
    }
    return image;
}

Image navigationRing()
{
    Image image = makeImage(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32);
            // Brightest at 24 px from the centre and black 5 px to either side: 21.5 px gives 0.5.
            // Everything else stays black.
            float ring = std::max(0.0f, 1 - std::fabs(d - 24) / 5);
            setPixel(image, x, y, scaled({0.2f, 0.6f, 1.0f}, ring));
        }
    return image;
}

Image phoneLogo()
{
    Image image = makeImage(256, 64);
    // The wide dark strokes go first, so that the thin bright ones land on them and leave a halo.
    drawCenteredText(image, "ZELVANORE", 128, 44, 4.2f, 2.4f, {0.15f, 0.35f, 0.6f});
    drawCenteredText(image, "ZELVANORE", 128, 44, 4.2f, 1.0f, {0.7f, 0.9f, 1.0f});
    return image;
}

Image backdrop()
{
    // A tile that repeats across the wall: out-of-focus lights drawn across its edges too.
    Random random{31};
    Image image = makeImage(256, 256, {0.03f, 0.03f, 0.08f});
    const Rgb lights[] = {{1.0f, 0.3f, 0.6f}, {0.2f, 0.8f, 1.0f}, {1.0f, 0.6f, 0.2f}, {0.5f, 0.3f, 1.0f}};
    for (int i = 0; i < 70; ++i) {
        // Each light takes four random numbers: x, y, radius and brightness, in that order.
        float x = randomRange(random, 0, 256), y = randomRange(random, 0, 256);
        float radius = randomRange(random, 4, 12);
        Rgb c = scaled(lights[i % 4], randomRange(random, 0.06f, 0.16f));
        for (int py = int(y - radius); py <= int(y + radius); ++py)
            for (int px = int(x - radius); px <= int(x + radius); ++px) {
                // Uses the unwrapped px and py, so a disc that crosses an edge keeps its shape;
                // only the write below wraps. Column -3 goes to 253 and 258 to 2, and adding 256
                // first keeps the remainder from being negative.
                float d = std::hypot(px + 0.5f - x, py + 0.5f - y) / radius;
                if (d < 1)   // a brighter rim, as a lens draws it
                    addPixel(image, (px + 256) % 256, (py + 256) % 256, c, d > 0.8f ? 1.5f : 1.0f);
            }
    }
    return image;
}

Image screenPlaceholder()
{
    Image image = makeImage(256, 256, {0.05f, 0.1f, 0.2f});
    drawCenteredText(image, "NO SIGNAL", 128, 140, 5.0f, 1.4f, {0.6f, 0.8f, 1.0f});
    return image;
}

}  // namespace demo
