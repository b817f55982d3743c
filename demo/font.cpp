// The show's bitmap font: 16 x 16 cells of 16 pixels, white glyphs on black, cell k - 32 for code k.
#include "makedemo.h"

#include "glyphs.h"

namespace demo {

namespace {

constexpr int kCellSize = 16;
constexpr int kCellsPerRow = 16;

// Capitals with their accents reach 12 pixels above the baseline, descenders 3 below it.
PenPlacement cellPen(int cell)
{
    PenPlacement pen;
    pen.left = float((cell % kCellsPerRow) * kCellSize) + 1.0f;
    pen.baseline = float((cell / kCellsPerRow) * kCellSize) + 12.6f;
    pen.scaleX = 1.5f;
    pen.scaleY = 1.45f;
    pen.radius = 0.72f;
    return pen;
}

}  // namespace

Image fontImage()
{
    Image image = makeImage(kCellSize * kCellsPerRow, kCellSize * kCellsPerRow);
    for (int code = 32; code <= 255; ++code)
        drawStrokes(image, glyphStrokes(code), cellPen(code - 32), {1, 1, 1});
    return image;
}

}  // namespace demo
