// Pixel drawing on plain RGB images and the 24-bit BMP encoding the show reads back.
#include "image.h"

#include <algorithm>
#include <cmath>

namespace demo {

namespace {

// Holds colours as floats while drawing and as bytes in one flat, row-by-row array: reading
// divides by 255, storing clamps and rounds here. The drawing calls reach the array through
// pixelAt and setPixel, which do the bounds checks, so shapes may hang over an edge. The random
// helpers all advance the single state word of the Random they are given, so the order of calls
// decides the numbers. bmpBytes turns a finished image into a file in memory, low byte first.
uint8_t toByte(float v)
{
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void putLe16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void putLe32(std::vector<uint8_t>& out, uint32_t v)
{
    putLe16(out, v & 0xFFFF);
    putLe16(out, v >> 16);
}

}  // namespace

Image makeImage(int width, int height, Rgb fill)
{
    Image image;
    image.width = width;
    image.height = height;
    // The casts come before the multiplication so that the product is formed in size_t, not int.
    image.pixels.resize(size_t(width) * size_t(height) * 3);
    fillRect(image, 0, 0, width, height, fill);
    return image;
}

Rgb pixelAt(const Image& image, int x, int y)
{
    // Outside the image reads as black, so addPixel and blendPixel need no check of their own:
    // setPixel drops their result.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return {};
    const uint8_t* p = &image.pixels[(size_t(y) * image.width + x) * 3];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

void setPixel(Image& image, int x, int y, Rgb c)
{
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return;
    uint8_t* p = &image.pixels[(size_t(y) * image.width + x) * 3];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
}

void addPixel(Image& image, int x, int y, Rgb c, float amount)
{
    // The sum is rounded back to bytes on each call, so very faint light is lost: 100/255 plus
    // 0.001 is 100.26 in bytes and is stored as 100 again.
    Rgb old = pixelAt(image, x, y);
    setPixel(image, x, y, {old.r + c.r * amount, old.g + c.g * amount, old.b + c.b * amount});
}

void blendPixel(Image& image, int x, int y, Rgb c, float amount)
{
    setPixel(image, x, y, mix(pixelAt(image, x, y), c, amount));
}

void fillRect(Image& image, int x0, int y0, int x1, int y1, Rgb c)
{
    for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x)
            setPixel(image, x, y, c);
}

void addGlow(Image& image, float cx, float cy, float radius, Rgb c)
{
    int x0 = int(std::floor(cx - radius)), x1 = int(std::ceil(cx + radius));
    int y0 = int(std::floor(cy - radius)), y1 = int(std::ceil(cy + radius));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Distance is taken from the pixel's centre, as a fraction of the radius. The squared
            // falloff gives full light at the middle and a quarter halfway out. A zero radius
            // yields infinity or NaN here, which fails the test below, so nothing is drawn.
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            if (d < 1.0f)
                addPixel(image, x, y, c, (1.0f - d) * (1.0f - d));
        }
}

Rgb mix(Rgb a, Rgb b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scaled(Rgb c, float k)
{
    return {c.r * k, c.g * k, c.b * k};
}

// Shifts and xors can never leave zero, so a zero state is swapped for a fixed nonzero one first.
uint32_t nextRandom(Random& random)
{
    // xorshift32: tiny, and the same sequence everywhere, which keeps the output byte-stable.
    uint32_t x = random.state ? random.state : 0x9E3779B9u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    random.state = x;
    return x;
}

float randomUnit(Random& random)
{
    // Dropping 8 bits leaves 24, which a float holds exactly; the largest result is therefore just
    // below 1 and cannot round up to it.
    return float(nextRandom(random) >> 8) / float(1u << 24);
}

float randomRange(Random& random, float lo, float hi)
{
    return lo + (hi - lo) * randomUnit(random);
}

int randomInt(Random& random, int lo, int hi)
{
    // Needs hi >= lo. For 2..5 the modulus is 4, giving 2, 3, 4 or 5.
    return lo + int(nextRandom(random) % uint32_t(hi - lo + 1));
}

std::vector<uint8_t> bmpBytes(const Image& image)
{
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    const uint32_t rowBytes = (uint32_t(image.width) * 3 + 3) & ~3u;
    const uint32_t dataSize = rowBytes * uint32_t(image.height);
    std::vector<uint8_t> out;
    out.reserve(54 + dataSize);
    out.push_back('B');
    out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header, and so also the offset of the
    // pixels.
    putLe32(out, 54 + dataSize);
    putLe32(out, 0);
    putLe32(out, 54);
    putLe32(out, 40);
    putLe32(out, uint32_t(image.width));
    // A positive height tells readers that the bottom row comes first, which the loop below must
    // match.
    putLe32(out, uint32_t(image.height));
    putLe16(out, 1);
    putLe16(out, 24);
    putLe32(out, 0);
    putLe32(out, dataSize);
    putLe32(out, 2835);   // 72 dpi
    putLe32(out, 2835);
    putLe32(out, 0);
    putLe32(out, 0);
    for (int y = image.height - 1; y >= 0; --y) {
        const uint8_t* row = &image.pixels[size_t(y) * image.width * 3];
        for (int x = 0; x < image.width; ++x) {
            out.push_back(row[x * 3 + 2]);   // BMP stores blue, green, red
            out.push_back(row[x * 3 + 1]);
            out.push_back(row[x * 3 + 0]);
        }
        for (uint32_t pad = uint32_t(image.width) * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return out;
}

}  // namespace demo
