// The browser's drawing: triangles drawn by a GL program of our own that does per vertex what GL
// 1.1's fixed pipeline does for the state the list layer keeps (lighting with colour material,
// eight distant, point and spot lights, two-sided lighting, texture modulation, the alpha test
// and the polygon stipple), instead of the fixed-pipeline emulation WebGL needs otherwise.
// Blending, depth, culling and the bound texture stay the GL's own.
#pragma once

#include "platform/webgl/fixedstate.h"

#include <GL/gl.h>

#include <cstddef>

// One vertex as the buffers hold it.
struct LayerVertex {
    GLfloat position[3];
    GLfloat normal[3];
    GLfloat texCoord[2];
    GLfloat colour[4];
};

// A GL buffer holding count vertices, drawn from for as long as it lives; 0 when count is 0.
GLuint uploadVertices(const LayerVertex* vertices, std::size_t count);
void deleteVertices(GLuint buffer);

// A run of draws that no other GL user comes between: the first draw of a run sets up the
// program and buffers, the others set only what changed. Every draw belongs to a run.
void beginDrawRun();

// Triangles (three vertices each) from first in buffer, drawn with the state. Without coloured,
// every vertex takes the state's current colour instead of its own.
void drawTriangles(const FixedState& state, GLuint buffer, std::size_t first, std::size_t count, bool coloured);
// The same from vertices in memory, which the GL copies.
void drawTrianglesFrom(const FixedState& state, const LayerVertex* vertices, std::size_t count, bool coloured);
