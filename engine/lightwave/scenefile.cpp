// LightWave scene files played as laid out (SceneFileModel::LightWave): the scene read with the
// scene library; each object item loaded through Scene::loadFile into entries of its own (an
// item of LoadObjectLayer keeps only the layer it names, with that layer's pivot unless the
// scene gives one); the lights the show sets and the backdrop colour; one line for everything
// that is not taken as written. A scene file played once per Scene, and the camera whose lens
// views the phase (playSceneFile, viewThroughSceneCamera).
#include "engine/lightwave/sceneplay.h"

#include "platform/platform.h"

#include <cstdio>
#include <new>
#include <string>

namespace {

// Loads one object item into entries of its own; none when it does not load.
void loadItem(Scene& scene, PlayedScene& played, int index, const std::string& path, const std::string& file)
{
    lws::Item& item = played.scene.items[index];
    SceneFileData& data = *scene.sceneFileData;
    const int first = scene.objectCount;
    const std::size_t scenesBefore = data.scenes.size();
    if (!scene.loadFile(sceneObjectPath(item.name, file).c_str())) {
        logSceneNote(path, itemNotLoadedText(lws::itemLabel(item)));
        return;
    }
    // A scene file loaded as an object places its own items.
    if (data.scenes.size() != scenesBefore || scene.objectCount == first)
        return;
    if (item.layer > 0) {
        SceneObject* keep = keepSceneLayerEntry(scene, first, item.layer);
        if (!keep) {
            logSceneNote(path, itemLayerMissingText(lws::itemLabel(item)));
            return;
        }
        std::snprintf(keep->sourcePath, sizeof keep->sourcePath, "%s", item.name.c_str());
        if (!item.hasPivot)
            for (int c = 0; c < 3; ++c)
                item.pivot[c] = keep->layerPivot[c];
    }
    PlayedItem entries{index, {}};
    for (int i = first; i < scene.objectCount; ++i) {
        SceneObject* entry = scene.objects[i];
        entry->hasSubPatchLevel = true;
        entry->subPatchLevel = item.subPatchLevel[0];
        entries.entries.push_back(entry);
    }
    played.objects.push_back(std::move(entries));
}

// The backdrop stands behind everything from the next cleared frame on; lights and backdrop
// belong to the lit surface model.
void stageWorld(Scene& scene, PlayedScene& played)
{
    played.lights = lws::shownLights(played.scene, played.start);
    if (scene.surfaceModel != SurfaceModel::LightWave)
        return;
    SceneFileData& data = *scene.sceneFileData;
    const double* backdrop = played.scene.world.backdropColor;
    glClearColor(static_cast<GLfloat>(clampToUnit(static_cast<float>(backdrop[0]))),
                 static_cast<GLfloat>(clampToUnit(static_cast<float>(backdrop[1]))),
                 static_cast<GLfloat>(clampToUnit(static_cast<float>(backdrop[2]))), 0.0f);
    data.clearColourSet = true;
    if (!played.lights.empty())
        scene.lightsFromScene = true;
    // Items may be scaled: their normals are made unit length again for the lighting.
    glEnable(GL_NORMALIZE);
    data.normalizing = true;
}

bool readLightWaveSceneFile(Scene& scene, const std::string& path, const std::string& file)
{
    Scene::logInfo("Chargement d'une scene en cours");
    std::string text;
    if (readWholeFile(file, lws::kMostSceneFileBytes, text) != WholeFile::Read) {
        logSceneNote(path, sceneNotReadWholeText());
        return false;
    }
    SceneFileData* data = playedScenes(scene);
    PlayedScene played;
    std::string error;
    if (!data || !lws::readLightWaveScene(text, played.scene, error)) {
        logSceneNote(path, data ? error : "out of memory");
        return false;
    }
    text = std::string();
    for (const lws::SceneWarning& warning : played.scene.warnings)
        logSceneNote(path, warning.text);
    played.file = file;
    lws::sceneTimeSpan(played.scene, played.start, played.end);

    int leftOut = 0;
    for (int i = 0; i < static_cast<int>(played.scene.items.size()); ++i) {
        if (played.scene.items[i].kind != lws::ItemKind::Object)
            continue;
        // A full object table ends the show (the design's rule for objects): the items that
        // would overflow it are left out instead.
        if (scene.objectCount >= kMaxSceneObjects)
            ++leftOut;
        else
            loadItem(scene, played, i, path, file);
    }
    if (leftOut > 0)
        logSceneNote(path, itemsLeftOutText(leftOut));
    stageWorld(scene, played);
    for (const std::string& line : lws::stagingNotes(played.scene, played.lights))
        logSceneNote(path, line);
    played.matrices.assign(played.scene.items.size(), lws::identityMatrix());
    data->scenes.push_back(std::move(played));
    Scene::logInfo("fin de chargement");
    return true;
}

}  // namespace

SceneFileData* playedScenes(Scene& scene)
{
    if (!scene.sceneFileData)
        scene.sceneFileData = new (std::nothrow) SceneFileData;
    return scene.sceneFileData;
}

void logSceneNote(const std::string& path, const std::string& text)
{
    Scene::logError(("scene '" + path + "': " + text).c_str());
}

namespace {

// The played scene read from the file opened as file; -1 when there is none.
int playedIndex(const Scene& scene, const std::string& file)
{
    const SceneFileData* data = scene.sceneFileData;
    if (!data || file.empty())
        return -1;
    for (std::size_t i = 0; i < data->scenes.size(); ++i)
        if (data->scenes[i].file == file)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

PlayedSceneFile playSceneFile(Scene& scene, const char* pathText)
{
    PlayedSceneFile result;
    if (scene.sceneFileModel != SceneFileModel::LightWave || !pathText)
        return result;
    std::string path(pathText);
    toForwardSlashes(path.data());
    const ContentFile content = identifyContentFile(path);
    if (content.kind != ContentKind::SceneFile)
        return result;
    int index = playedIndex(scene, content.opened);
    if (index < 0 && scene.loadFile(path.c_str()))
        index = playedIndex(scene, content.opened);
    if (index < 0)
        return result;
    const PlayedScene& played = scene.sceneFileData->scenes[index];
    result.index = index;
    result.scene = &played.scene;
    result.start = played.start;
    result.end = played.end;
    return result;
}

void viewThroughSceneCamera(Scene& scene, int index, int camera)
{
    SceneFileData* data = scene.sceneFileData;
    if (!data)
        return;
    const bool known = index >= 0 && index < static_cast<int>(data->scenes.size()) && camera >= 0 &&
                       camera < static_cast<int>(data->scenes[index].scene.items.size());
    data->lensScene = known ? index : -1;
    data->lensCamera = known ? camera : -1;
}

const SceneFileOps& lightwaveSceneFiles()
{
    static const SceneFileOps ops = {readLightWaveSceneFile, lightwaveLensHeight, playLightWaveScenes,
                                     releaseLightWaveScenes};
    return ops;
}
