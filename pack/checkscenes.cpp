// Scene files as the show reads them with <lightwave_scenes> ON: the scene library's reading (each
// thing it does not take as written is a warning, as the show logs it), every object item checked
// as Scene::loadFile reads it, a LoadObjectLayer item keeping only its layer, and the lights and
// backdrop the show does not draw as the scene says.
#include "pack/checking.h"

#include "lightwavescene/lightwavescene.h"
#include "platform/platform.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace pack {

namespace {

// The show's own limit on a scene file read whole.
constexpr std::size_t kMostSceneFileBytes = std::size_t(64) << 20;

void noteScene(Checking& checking, const std::string& path, const std::string& text)
{
    addFinding(checking, Severity::Warning, path, text);
}

// The entries the item added from slot first on, but the one of its layer, as the show keeps
// them; false when the object has no such layer.
bool keepLayer(PhaseTable& table, std::size_t first, int layer)
{
    SceneObject* keep =
        keepSceneLayerEntry(table.entries.data() + first, static_cast<int>(table.entries.size() - first), layer);
    table.entries.resize(first);
    if (keep)
        table.entries.push_back(keep);
    return keep != nullptr;
}

void checkItem(Checking& checking, const std::string& path, const std::string& opened, const lws::Item& item)
{
    PhaseTable& table = *checking.phase;
    const std::size_t first = table.entries.size();
    if (!checkContentFile(checking, sceneObjectPath(item.name, opened))) {
        noteScene(checking, path, lws::itemLabel(item) + " does not load: the item stands without it");
        return;
    }
    if (item.layer > 0 && table.entries.size() > first && !keepLayer(table, first, item.layer))
        noteScene(checking, path, lws::itemLabel(item) + ": the object has no such layer; the item stands without it");
}

}  // namespace

SceneObject* checkLaidOutScene(Checking& checking, const std::string& path, const std::string& opened)
{
    std::string text;
    if (readWholeFile(opened, kMostSceneFileBytes, text) != WholeFile::Read) {
        addFinding(checking, Severity::Error, path, "cannot be read whole (at most 64 MiB)");
        return nullptr;
    }
    lws::LightWaveScene scene;
    std::string error;
    if (!lws::readLightWaveScene(text, scene, error)) {
        addFinding(checking, Severity::Error, path, error + ": the show places none of its items");
        return nullptr;
    }
    for (const lws::SceneWarning& warning : scene.warnings)
        noteScene(checking, path, warning.text);
    for (const lws::Item& item : scene.items)
        if (item.kind == lws::ItemKind::Object)
            checkItem(checking, path, opened, item);
    if (checking.model == SurfaceModel::LightWave) {
        double start = 0, end = 0;
        lws::sceneTimeSpan(scene, start, end);
        for (const std::string& line : lws::stagingNotes(scene, lws::shownLights(scene, start)))
            noteScene(checking, path, line);
    }
    return checking.phase->entries.back();
}

}  // namespace pack
