// What the LightWave surface model leaves out of a surface, told once per surface and feature
// when the object is imported (never per polygon), so that a surface that looks plain in the
// show is not taken for a fault of the show.
#include "engine/internal.h"

#include <string>

namespace {

// Tally for one surface, filled list by list and then read by warnUndrawnFeatures. It must start
// from these zero values, since countLayers never resets anything.
struct Layers {
    bool procedural = false;
    bool gradient = false;
    bool otherChannelImage = false;
    int colourImages = 0;
};

// A layer that is not enabled leaves no trace, whatever its type. The colour flag is tested before
// the bump flag, so an image is counted in one place at most.
void countLayers(const ModelTexture* list, bool colour, bool bump, Layers& layers)
{
    for (const ModelTexture* t = list; t; t = t->next) {
        if (!t->enabled)
            continue;
        if (t->type == modelId("PROC"))
            layers.procedural = true;
        else if (t->type == modelId("GRAD"))
            layers.gradient = true;
        else if (t->type == modelId("IMAP") && colour)
            ++layers.colourImages;
        else if (t->type == modelId("IMAP") && !bump)
            layers.otherChannelImage = true;
    }
}

Layers layersOf(const ModelSurface& s)
{
    Layers layers;
    countLayers(s.colorTextures, true, false, layers);
    for (const ModelTexture* list : {s.luminosityTextures, s.diffuseTextures, s.specularityTextures,
                                     s.glossinessTextures, s.reflectionTextures, s.transparencyTextures,
                                     s.refractiveIndexTextures, s.translucencyTextures})
        countLayers(list, false, false, layers);
    // Passed as bump so that an image here is not also reported as one outside the colour channel;
    // the bump map warning already covers it.
    countLayers(s.bumpTextures, false, true, layers);
    return layers;
}

void warn(const ModelSurface& surface, const char* feature)
{
    std::string name = surface.name ? surface.name : "";
    // The joined string is a temporary that lives until the call returns, so its pointer is good
    // for the length of the call only.
    Scene::logInfo(("surface '" + name + "': " + feature + " not drawn").c_str());
}

}  // namespace

// Logs at most one line per feature, in the order of the tests. Nothing is remembered between
// calls, so a second call for the same surface logs its lines again.
void warnUndrawnFeatures(const ModelSurface& s)
{
    Layers layers = layersOf(s);
    if (layers.procedural)
        warn(s, "procedural texture");
    if (layers.gradient)
        warn(s, "gradient");
    if (s.nodeShaders)
        warn(s, "node shader");
    if (s.shaderCount > 0)
        warn(s, "shader plug-in");
    if (s.bumpTextures)
        warn(s, "bump map");
    if (s.reflection > 0.0f || s.reflectionTextures || s.reflectionImage > 0)
        warn(s, "reflection");
    if (s.transparency > 0.0f && s.refractiveIndex != 1.0f)
        warn(s, "refraction");
    if (s.translucency > 0.0f)
        warn(s, "translucency");
    if (s.glow > 0.0f)
        warn(s, "glow");
    if (layers.colourImages > 1)
        warn(s, "second colour image");
    if (layers.otherChannelImage)
        warn(s, "image map outside the colour channel");
}
