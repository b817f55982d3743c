// lwinfo --lightwave-surfaces: what the show's LightWave surface mode draws of the object
// beyond its texture coordinates: per layer the triangles of tessellated and split polygons
// and the polygons of its subdivided SubPatch cage, and the surfaces with vertex colours.
#include "tools/lwinfo/lwinfo.h"

#include "engine/engine.h"

#include <string>

namespace {

// The level of an object shown without a scene file that gives one.
constexpr int kShownLevel = 3;

std::string layerLine(const ModelLayer& layer)
{
    LightWaveShapeCounts c = lightwaveShapeCounts(layer, kShownLevel);
    return "lightwave layer " + std::to_string(layer.index) + ": tessellated " +
           std::to_string(c.tessellatedPolygons) + " polygons into " + std::to_string(c.tessellatedTriangles) +
           " triangles, split " + std::to_string(c.splitPolygons) + " non-planar polygons into " +
           std::to_string(c.splitTriangles) + " triangles, subdivided " + std::to_string(c.cagePolygons) +
           " SubPatch polygons into " + std::to_string(c.subdividedPolygons) + " polygons at level " +
           std::to_string(kShownLevel) + "\n";
}

std::string surfaceLine(const ModelSurface& s)
{
    std::string type = idText(s.vertexColorType);
    type.erase(type.find_last_not_of(' ') + 1);  // "RGB " is padded to four characters
    return "lightwave surface \"" + std::string(s.name ? s.name : "") + "\": vertex colours from the " + type +
           " map \"" + s.vertexColorMap + "\" at " + number(s.vertexColorIntensity) + "\n";
}

}  // namespace

std::string lightwaveReport(const Model& model)
{
    std::string out;
    for (const ModelLayer* layer = model.layers; layer; layer = layer->next)
        out += layerLine(*layer);
    for (const ModelSurface* s = model.surfaces; s; s = s->next) {
        if (s->vertexColorMap)
            out += surfaceLine(*s);
    }
    return out;
}
