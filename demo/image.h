// Plain RGB images drawn by the generator, and their BMP writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct Rgb {
    float r = 0, g = 0, b = 0;   // 0..1, clamped when stored
};

// Rows top first, three bytes per pixel in red, green, blue order.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

Image makeImage(int width, int height, Rgb fill = {});
Rgb pixelAt(const Image& image, int x, int y);
// Writes one pixel; coordinates outside the image are ignored.
void setPixel(Image& image, int x, int y, Rgb c);
// Adds light to one pixel (saturating), for glows and neon.
void addPixel(Image& image, int x, int y, Rgb c, float amount);
// Blends towards a colour by `amount` (0 keeps, 1 replaces).
void blendPixel(Image& image, int x, int y, Rgb c, float amount);
void fillRect(Image& image, int x0, int y0, int x1, int y1, Rgb c);   // x1, y1 excluded
// A soft round glow added around a point.
void addGlow(Image& image, float cx, float cy, float radius, Rgb c);

Rgb mix(Rgb a, Rgb b, float t);
Rgb scaled(Rgb c, float k);

// A small deterministic random generator (the same numbers on every platform).
struct Random {
    uint32_t state = 1;
};
uint32_t nextRandom(Random& random);
float randomUnit(Random& random);                 // [0, 1)
float randomRange(Random& random, float lo, float hi);
int randomInt(Random& random, int lo, int hi);    // lo..hi inclusive

// 24-bit uncompressed BMP, bottom row first as the format stores it.
std::vector<uint8_t> bmpBytes(const Image& image);

}  // namespace demo
