// What the LightWave surface model leaves out of a surface, told once per surface and feature
// when the object is imported (never per polygon), so that a surface that looks plain in the
// show is not taken for a fault of the show.
#include "engine/internal.h"

#include <string>
#include <vector>

namespace {

// What the texture lists of one surface hold between them. The flags are only ever raised, while
// colour images are counted, because one alone earns no line and a second does.
struct Layers {
    bool procedural = false;
    bool gradient = false;
    bool otherChannelImage = false;
    int colourImages = 0;
};

// Adds to what earlier lists left in layers; a null head adds nothing. An enabled image in the
// bump list sets nothing here, because undrawnFeatures reports that list as a whole, but
// procedurals and gradients count in whichever list they sit.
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
    countLayers(s.bumpTextures, false, true, layers);
    return layers;
}

void note(std::vector<std::string>& lines, const ModelSurface& surface, const char* feature)
{
    // A std::string must not be built from a null pointer, so an unnamed surface is reported as
    // ''.
    std::string name = surface.name ? surface.name : "";
    lines.push_back("surface '" + name + "': " + feature + " not drawn");
}

}  // namespace

void warnUndrawnFeatures(const ModelSurface& surface)
{
    for (const std::string& line : undrawnFeatures(surface))
        Scene::logInfo(line.c_str());
}

std::vector<std::string> undrawnFeatures(const ModelSurface& s)
{
    std::vector<std::string> lines;
    Layers layers = layersOf(s);
    if (layers.procedural)
        note(lines, s, "procedural texture");
    if (layers.gradient)
        note(lines, s, "gradient");
    if (s.nodeShaders)
        note(lines, s, "node shader");
    if (s.shaderCount > 0)
        note(lines, s, "shader plug-in");
    if (s.bumpTextures)
        note(lines, s, "bump map");
    // An enabled image among the reflection textures gives two lines: this one and the one for
    // images outside the colour channel.
    if (s.reflection > 0.0f || s.reflectionTextures || s.reflectionImage > 0)
        note(lines, s, "reflection");
    // Both are needed: an opaque surface with index 1.5 gives no line, nor does a transparent one
    // with index 1.0.
    if (s.transparency > 0.0f && s.refractiveIndex != 1.0f)
        note(lines, s, "refraction");
    if (s.translucency > 0.0f)
        note(lines, s, "translucency");
    if (s.glow > 0.0f)
        note(lines, s, "glow");
    // Three enabled colour images make the count 3 and still give one line.
    if (layers.colourImages > 1)
        note(lines, s, "second colour image");
    if (layers.otherChannelImage)
        note(lines, s, "image map outside the colour channel");
    return lines;
}
