// Small helpers for building the show's LightWave objects with the project's LWO writer.
#pragma once

#include <string>
#include <vector>

#include "camerapath.h"
#include "makedemo.h"

namespace demo {

// A polygon over new points, its corners ordered so that its face normal points along
// `outward` (the side the show draws: it culls the other one).
void addFacingPolygon(lwo::Layer& layer, std::vector<Vec3> corners, Vec3 outward, uint32_t tag);

// The same over points already in the layer (shared points smooth together).
void addFacingPolygonOnPoints(lwo::Layer& layer, std::vector<uint32_t> corners, Vec3 outward,
                              uint32_t tag);

// A rectangle from `corner` spanned by the edges a and b, facing `outward`.
void addPanel(lwo::Layer& layer, Vec3 corner, Vec3 a, Vec3 b, Vec3 outward, uint32_t tag);

// One wall of an open box from height `bottom` up to its top: axis 0 for the walls facing -x or
// +x, 2 for those facing -z or +z; facing -1 or +1.
void addBlockWall(lwo::Layer& layer, Vec3 min, Vec3 max, int axis, int facing, float bottom, uint32_t tag);
// The top of an open box.
void addBlockTop(lwo::Layer& layer, Vec3 min, Vec3 max, uint32_t tag);

// Writes the image as a BMP file of the show and adds a still clip naming it; returns the
// clip's index.
uint32_t addImageClip(lwo::Object& object, ShowFiles& files, const std::string& path,
                      const Image& image);

// A surface whose colour comes from an image clip, and the tag polygons use to name it.
uint32_t addMappedSurface(lwo::Object& object, const std::string& name, uint32_t clip,
                          uint16_t projection, uint16_t axis, Vec3 center, Vec3 size,
                          float smoothingRadians = 0);

int polygonCount(const lwo::Object& object);

}  // namespace demo
