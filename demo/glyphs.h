// The generator's own stroke font: every glyph is a few polylines, drawn anti-aliased.
#pragma once

#include <string>
#include <vector>

#include "image.h"

namespace demo {

struct StrokePoint {
    float x = 0, y = 0;
};

// Glyph space: x from 0 to 4, baseline at y 0, x-height 4, capitals 6, descenders to -2.
using Polyline = std::vector<StrokePoint>;

// Parses a stroke text: "x,y" points continue the current polyline, "|" starts a new one,
// "@cx,cy,rx,ry,a0,a1" appends an elliptic arc from angle a0 to a1 (degrees, may run backwards).
std::vector<Polyline> parseStrokes(const std::string& text);

// The polylines of character code `code` (Latin-1); empty for blanks and codes without a glyph.
std::vector<Polyline> glyphStrokes(int code);

struct PenPlacement {
    float left = 0;        // pixel x of glyph x 0
    float baseline = 0;    // pixel y of glyph y 0 (pixel rows grow downwards)
    float scaleX = 1;
    float scaleY = 1;
    float radius = 0.75f;  // half the stroke width, in pixels
};

// Draws polylines into the image, blending the colour in by the pen's coverage of each pixel.
void drawStrokes(Image& image, const std::vector<Polyline>& strokes, const PenPlacement& pen,
                 Rgb color);

// Draws a text with the stroke font at a given glyph size (advance 5.5 glyph units per character).
void drawStrokeText(Image& image, const std::string& latin1, PenPlacement pen, Rgb color);

}  // namespace demo
