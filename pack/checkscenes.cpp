// Scene files as the show reads them with <lightwave_scenes> ON: the scene library's reading (each
// thing it does not take as written is a warning, as the show logs it), every object item checked
// as Scene::loadFile reads it, a LoadObjectLayer item keeping only its layer, and the lights and
// backdrop the show does not draw as the scene says; a scene named as a phase's animation, seen
// through its camera.
#include "pack/checking.h"

#include "lightwavescene/lightwavescene.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace pack {

namespace {

void noteScene(Checking& checking, const std::string& path, const std::string& text)
{
    addFinding(checking, Severity::Warning, path, text);
}

void checkItem(Checking& checking, const std::string& path, const std::string& opened, const lws::Item& item)
{
    SceneTables& tables = *checking.phase;
    const int first = tables.objectCount;
    const std::string object = sceneObjectPath(item.name, opened);
    if (!checkContentFile(checking, object)) {
        noteScene(checking, path, itemNotLoadedText(lws::itemLabel(item)));
        return;
    }
    // A scene file loaded as an item places its own items: no layer of it is kept alone.
    if (identifyContentFile(object).kind == ContentKind::SceneFile)
        return;
    if (item.layer > 0 && tables.objectCount > first && !keepSceneLayerEntry(tables, first, item.layer))
        noteScene(checking, path, itemLayerMissingText(lws::itemLabel(item)));
}

}  // namespace

SceneObject* checkLaidOutScene(Checking& checking, const std::string& path, const std::string& opened)
{
    std::string text;
    if (readWholeFile(opened, lws::kMostSceneFileBytes, text) != WholeFile::Read) {
        addFinding(checking, Severity::Error, path, sceneNotReadWholeText());
        return nullptr;
    }
    lws::LightWaveScene scene;
    std::string error;
    if (!lws::readLightWaveScene(text, scene, error)) {
        addFinding(checking, Severity::Error, path, error + ": the show places none of its items");
        return nullptr;
    }
    checking.phaseScenes.push_back(opened);
    for (const lws::SceneWarning& warning : scene.warnings)
        noteScene(checking, path, warning.text);
    // A full object table leaves the remaining object items out, as the show does.
    int leftOut = 0;
    for (const lws::Item& item : scene.items) {
        if (item.kind != lws::ItemKind::Object)
            continue;
        if (checking.phase->objectCount >= kMaxSceneObjects)
            ++leftOut;
        else
            checkItem(checking, path, opened, item);
    }
    if (leftOut > 0)
        noteScene(checking, path, itemsLeftOutText(leftOut));
    if (checking.model == SurfaceModel::LightWave) {
        double start = 0, end = 0;
        lws::sceneTimeSpan(scene, start, end);
        for (const std::string& line : lws::stagingNotes(scene, lws::shownLights(scene, start)))
            noteScene(checking, path, line);
    }
    const SceneTables& tables = *checking.phase;
    return tables.objects[tables.objectCount - 1];
}

void checkSceneAnimation(Checking& checking, const std::string& configured, const std::string& opened)
{
    std::string path = configured;
    toForwardSlashes(path.data());
    const std::vector<std::string>& read = checking.phaseScenes;
    if (std::find(read.begin(), read.end(), opened) != read.end())
        lookUp(checking, path);
    else if (!checkContentFile(checking, path))
        return;
    addFile(checking, path, opened);
    std::string text, error;
    lws::LightWaveScene scene;
    if (readWholeFile(opened, lws::kMostSceneFileBytes, text) != WholeFile::Read ||
        !lws::readLightWaveScene(text, scene, error))
        return;  // named when it was laid out
    double start = 0, end = 0;
    int frames = 0;
    lws::sceneTimeSpan(scene, start, end);
    if (!sceneFrameCount(start, end, kSceneAnimSpeed, frames, error)) {
        addFinding(checking, Severity::Error, path, error + ": the phase has no camera animation of its own");
        return;
    }
    for (const std::string& line : lws::cameraNotes(scene, start, frames, kSceneAnimSpeed))
        noteScene(checking, path, line);
}

}  // namespace pack
