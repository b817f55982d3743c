// What the LightWave surface model's list building and its per-frame transparent pass share:
// the passes, the writer that emits polygons with their surfaces' state, and the data the
// model keeps between frames.
#pragma once

#include "engine/lightwave/mesh.h"

#include <array>
#include <vector>

enum class LightWavePass { Opaque, Transparent, Additive };

// The pass a polygon is drawn in: its surface's, or the transparent one when its vertex
// colours carry alpha.
LightWavePass passOf(const MeshPolygon& polygon, const LightWaveMesh& mesh);

// What one list (or the transparent pass of a frame) has emitted so far.
struct ListWriter {
    bool started = false;  // the model's own state is set
    const SceneSurface* current = nullptr;
    GLenum open = 0;             // a primitive begun and not ended; 0 when none
    bool colorMaterial = false;  // glColor sets the ambient and diffuse colour
    bool ownLamp = true;         // sets the model's own lamp (not when a scene file's lights are set)
};

void closePrimitive(ListWriter& writer);
void selectLightWaveSurface(ListWriter& writer, const SceneSurface& surface, LightWavePass pass);
// Triangles and quads of one surface share one begin/end; other polygons get their own.
void emitPolygon(ListWriter& writer, const LightWaveMesh& mesh, const MeshPolygon& polygon, LightWavePass pass);
// Gives back the state the Scene keeps between lists.
void finishList(ListWriter& writer);

// One transparent polygon of one object entry, in the order of a frame.
struct DepthOrder {
    float depth;  // eye-space z of its centre: the most negative is the farthest
    int object;
    int polygon;
};

struct TransparentObject {
    LightWaveMesh mesh;          // only its transparent polygons
    std::vector<float> centres;  // 3 per polygon, in the entry's own coordinates
};

struct SurfaceModelData {
    GLuint glowListBase = 0;  // per entry: its additive polygons; 0 until compiled
    std::vector<bool> glowing;  // per entry: its glow list draws something
    std::vector<TransparentObject> transparent;  // per entry
    std::vector<DepthOrder> order;               // room for every transparent polygon
    std::vector<std::array<GLfloat, 16>> matrices;  // per entry, filled each frame
};

// Keeps the transparent polygons of mesh for drawing each frame, and makes room to sort them.
void keepTransparentPolygons(SurfaceModelData& data, int object, const LightWaveMesh& mesh);

// Draws every kept transparent polygon, back to front, blended, over what is drawn.
void drawTransparentPolygons(const Scene& scene, SurfaceModelData& data);
