// The LightWave surface mode's surface entries: GL material values from the surface's own
// colour, diffuse, luminosity, specularity, glossiness, transparency and sidedness, and the
// link from polygons to them.
#include "engine/internal.h"

#include <cmath>
#include <cstring>

namespace {

// LightWave's glossiness 0..1 as a specular exponent: 0.4 (its default) gives 64, and GL
// takes no more than 128.
constexpr float kMaxShininess = 128.0f;

// A finite value at or above 0 (LightWave allows more than 100% diffuse or luminosity).
float level(float v)
{
    return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}

void setColour(float (&target)[4], const float (&rgb)[3], float scale, float alpha)
{
    for (int c = 0; c < 3; ++c)
        target[c] = rgb[c] * scale;
    target[3] = alpha;
}

}  // namespace

void setLightWaveMaterial(SceneSurface& entry, const ModelSurface& surface, float imageOpacity)
{
    // An image layer takes the colour channel's place by its opacity; the texture then
    // modulates the lit colour.
    float image = clampToUnit(imageOpacity);
    float base[3];
    for (int c = 0; c < 3; ++c)
        base[c] = clampToUnit(surface.color[c]) * (1.0f - image) + image;
    float highlight[3];
    float tint = clampToUnit(surface.colorHighlights);
    for (int c = 0; c < 3; ++c)
        highlight[c] = (1.0f - tint) + tint * base[c];

    entry.opacity = 1.0f - clampToUnit(surface.transparency);
    float diffuse = level(surface.diffuse);
    setColour(entry.ambient, base, diffuse, 1.0f);
    setColour(entry.diffuse, base, diffuse, entry.opacity);
    setColour(entry.specular, highlight, level(surface.specularity), 1.0f);
    setColour(entry.emission, base, level(surface.luminosity), 1.0f);
    entry.shininess = std::fmin(kMaxShininess, std::exp2(10.0f * clampToUnit(surface.glossiness) + 2.0f));
    entry.doubleSided = surface.sidedness == 3;
}

const SceneSurface& lightwaveDefaultSurface()
{
    static const SceneSurface entry = [] {
        ModelSurface surface;
        std::memset(&surface, 0, sizeof surface);
        for (float& c : surface.color)
            c = 200.0f / 255.0f;
        surface.diffuse = 1.0f;
        surface.glossiness = 0.4f;
        surface.sidedness = 1;
        SceneSurface defaults;
        std::memset(&defaults, 0, sizeof defaults);
        setLightWaveMaterial(defaults, surface, 0.0f);
        return defaults;
    }();
    return entry;
}

void importLightWaveSurface(Scene& scene, SceneSurface& entry, const ModelSurface& surface, const Model& model,
                            ObjectImport& import)
{
    // The marks count for untextured surfaces too; an image load logs them again.
    entry.lighting = contains(surface.name, "light");
    entry.alphaZeroColor = entry.lighting || contains(surface.name, "blackbg");
    const ModelTexture* image = shownImageLayer(surface, SurfaceModel::LightWave);
    if (image)
        loadSurfaceTexture(scene, entry, surface, *image, model, import);
    setLightWaveMaterial(entry, surface, entry.textured ? image->opacity : 0.0f);
    warnUndrawnFeatures(surface);
}

// Every polygon is drawn with its own surface, textured or not; none only when the surface
// table was full.
SceneSurface* linkLightWaveSurface(Scene& scene, const ModelPolygon& polygon)
{
    return polygon.surface ? scene.findSurface(polygon.surface->name) : nullptr;
}
