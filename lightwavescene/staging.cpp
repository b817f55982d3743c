// What the show takes of a scene beyond the items' matrices: the lights it sets (the GL has
// eight) and what it does not draw as the scene says, named once per scene.
#include "lightwavescene/reader.h"

#include <algorithm>
#include <cmath>

namespace lws {

double lightStrength(const Item& light, double t)
{
    double intensity = evaluateEnvelope(light.light.intensity, t);
    double brightest = std::max({light.light.color[0], light.light.color[1], light.light.color[2]});
    double strength = brightest * intensity;
    return std::isfinite(strength) ? std::fabs(strength) : 0.0;
}

std::vector<int> shownLights(const LightWaveScene& scene, double t, int most)
{
    std::vector<int> lights;
    for (int i = 0; i < static_cast<int>(scene.items.size()); ++i)
        if (scene.items[i].kind == ItemKind::Light)
            lights.push_back(i);
    if (static_cast<int>(lights.size()) <= most)
        return lights;
    std::vector<double> strength(scene.items.size(), 0.0);
    for (int i : lights)
        strength[i] = lightStrength(scene.items[i], t);
    // Stable: of equally strong lights the earlier in the file is kept.
    std::stable_sort(lights.begin(), lights.end(), [&](int a, int b) { return strength[a] > strength[b]; });
    lights.resize(std::max(most, 0));
    std::sort(lights.begin(), lights.end());
    return lights;
}

std::vector<std::string> stagingNotes(const LightWaveScene& scene, const std::vector<int>& shown)
{
    std::vector<std::string> notes;
    int lightCount = 0;
    for (const Item& item : scene.items) {
        if (item.kind != ItemKind::Light)
            continue;
        ++lightCount;
        if (item.light.type == LightType::Linear || item.light.type == LightType::Area)
            notes.push_back(itemLabel(item) + (item.light.type == LightType::Linear ? ": a linear" : ": an area") +
                            " light, drawn as a point light");
    }
    if (lightCount > static_cast<int>(shown.size()))
        notes.push_back(std::to_string(lightCount) + " lights: only the " + std::to_string(shown.size()) +
                        " strongest are set");
    if (scene.world.gradientBackdrop)
        notes.push_back("the gradient backdrop is not drawn; the backdrop colour stands behind everything");
    return notes;
}

}  // namespace lws
