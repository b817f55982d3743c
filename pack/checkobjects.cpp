// Object and scene files as Scene::loadFile reads them: the object reader's verdict, the entries
// they add (through the engine's own table functions), each surface's texture image found as the
// engine finds it, and what the LightWave surface mode does not draw. What the show logs is quoted
// from the engine's own texts.
#include "pack/checking.h"

#include "objreader/objreader.h"
#include "platform/platform.h"

#include <SDL_image.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pack {

namespace {

// Objects of 2 GiB or more are not read whole for the check: failPos, an int, could not name a
// place in them.
constexpr std::size_t kMostObjectBytes = (std::size_t(1) << 31) - 1;

std::string fourCharacters(std::uint32_t id)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = static_cast<char>((id >> shift) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

bool polygonsUse(const Model& model, const ModelSurface& surface)
{
    for (const ModelLayer* layer = model.layers; layer; layer = layer->next) {
        for (int p = 0; layer->polygons.items && p < layer->polygons.count; ++p) {
            if (layer->polygons.items[p].surface == &surface)
                return true;
        }
    }
    return false;
}

void noteUntextured(Checking& checking, const std::string& object, const ModelSurface& surface, const Model& model)
{
    if (checking.model != SurfaceModel::Design || !polygonsUse(model, surface))
        return;
    addFinding(checking, Severity::Warning, object,
               "surface '" + std::string(surface.name ? surface.name : "") +
                   "' has no image: the show's surfaces draw none of its polygons (<lightwave_surfaces> ON "
                   "draws them)");
}

void checkTexture(Checking& checking, const std::string& object, const std::string& objectFile,
                  const ModelSurface& surface, const std::string& written)
{
    std::string used;
    SDL_Surface* image = findTextureImage(written, objectFile, used);
    if (!image) {
        addFinding(checking, Severity::Error, written,
                   "texture image of surface '" + std::string(surface.name ? surface.name : "") + "' in " + object +
                       " not found or not readable: the show logs \"" + imageNotLoadedText(written) +
                       "\" and draws the surface without it");
        return;
    }
    SDL_FreeSurface(image);
    if (used == written) {
        addFile(checking, written, used);
    } else if (used == findPathIgnoringCase(written.c_str())) {
        lookUp(checking, written);
        addFile(checking, written, used);
    } else {
        addFinding(checking, Severity::Warning, written,
                   "not found as written (in " + object + "): the show falls back to '" + used + "'");
        addFile(checking, used, used);
    }
}

void checkSurface(Checking& checking, const std::string& object, const std::string& objectFile,
                  const ModelSurface& surface, const Model& model)
{
    // A surface name that the Scene already holds keeps the first one's texture.
    if (!addSceneSurface(*checking.phase, surface.name))
        return;
    if (checking.model == SurfaceModel::LightWave) {
        for (const std::string& line : undrawnFeatures(surface))
            addFinding(checking, Severity::Warning, object, line + " by the LightWave surface mode");
    }
    const ModelTexture* layer = shownImageLayer(surface, checking.model);
    std::optional<std::string> written = layer ? imageLayerFile(*layer, model) : std::nullopt;
    if (!written) {
        noteUntextured(checking, object, surface, model);
        return;
    }
    if (!grabsScreen(surface))
        checkTexture(checking, object, objectFile, surface, *written);
}

SceneObject* checkObject(Checking& checking, const std::string& path, const std::string& opened)
{
    std::vector<std::uint8_t> bytes;
    std::uint32_t failId = 0;
    int failPos = 0;
    Model* model = readWholeFile(opened, kMostObjectBytes, bytes) == WholeFile::Read
                       ? loadObjectFromMemory(bytes.data(), bytes.size(), &failId, &failPos,
                                              texCoordModeOf(checking.model))
                       : nullptr;
    if (!model) {
        addFinding(checking, Severity::Error, path,
                   "the object reader stops at failId " + fourCharacters(failId) + " failPos " +
                       std::to_string(failPos) + ": the show logs \"" + kObjectNotLoadableText +
                       "\" and shows nothing of it");
        return nullptr;
    }
    if (!model->layers) {
        freeModel(model);
        addFinding(checking, Severity::Error, path, std::string("no layer: the show logs \"") + kObjectWithoutLayerText + "\"");
        return nullptr;
    }
    for (const ModelWarning* warning = model->warnings; warning; warning = warning->next)
        addFinding(checking, Severity::Warning, path, warning->text);
    for (const ModelSurface* surface = model->surfaces; surface; surface = surface->next)
        checkSurface(checking, path, opened, *surface, *model);
    SceneObject* last = addLayerEntry(*checking.phase, objectEntryName(path, *model->layers).c_str(), *model->layers);
    for (const ModelLayer* layer = model->layers->next; layer && last; layer = layer->next)
        last = addLayerEntry(*checking.phase, layer->name, *layer);
    freeModel(model);
    if (!last)
        addFinding(checking, Severity::Error, path,
                   "the show's object table of " + std::to_string(kMaxSceneObjects) +
                       " entries is full: the show stops with the box \"" + kObjectTableFullText + "\"");
    return last;
}

// A scene file's objects go through the check's own loadFile.
bool loadFromSceneFile(void* context, const char* path)
{
    return checkContentFile(*static_cast<Checking*>(context), path) != nullptr;
}

SceneObject* checkSceneFile(Checking& checking, const std::string& path, const std::string& opened)
{
    SceneTables& tables = *checking.phase;
    SceneFileTarget target{&tables.previewFirstFrame, &tables.previewLastFrame, &tables.camera, loadFromSceneFile,
                           &checking, nullptr};
    SceneFileResult result = readSceneFile(opened.c_str(), target);
    if (result == SceneFileResult::CannotOpen) {
        addFinding(checking, Severity::Error, path, "cannot be read");
        return nullptr;
    }
    if (result == SceneFileResult::FrameTableFailed) {
        addFinding(checking, Severity::Error, path,
                   "its preview range asks for more than " + std::to_string(kMaxSceneFrames) +
                       " camera frames: the show stops with the box \"" + kFrameTableFailedText + "\"");
        return nullptr;
    }
    return tables.objects[tables.objectCount - 1];
}

// Scene files load scene files: at most kMaxSceneFileNesting deep, whichever way they are read.
SceneObject* checkNestedScene(Checking& checking, const std::string& path, const std::string& opened)
{
    if (checking.sceneNesting >= kMaxSceneFileNesting) {
        addFinding(checking, Severity::Error, path,
                   "scene files nest deeper than " + std::to_string(kMaxSceneFileNesting) +
                       ": the show logs \"" + sceneTooDeepText(path) + "\"");
        return nullptr;
    }
    ++checking.sceneNesting;
    SceneObject* last = checking.sceneFiles == SceneFileModel::LightWave ? checkLaidOutScene(checking, path, opened)
                                                                          : checkSceneFile(checking, path, opened);
    --checking.sceneNesting;
    return last;
}

}  // namespace

SceneObject* checkContentFile(Checking& checking, const std::string& written)
{
    std::string path = written;
    toForwardSlashes(path.data());
    ContentFile content = identifyContentFile(path);
    if (content.kind == ContentKind::Missing) {
        addFinding(checking, Severity::Error, path, "not found: the show logs \"" + missingFileText(path) + "\"");
        return nullptr;
    }
    lookUp(checking, path);
    if (content.kind == ContentKind::Unknown) {
        addFinding(checking, Severity::Error, path,
                   std::string("neither a LightWave object (FORM) nor a scene file (LWSC): the show logs \"") +
                       kUnknownFormatText + "\"");
        return nullptr;
    }
    addFile(checking, path, content.opened);
    if (content.kind == ContentKind::SceneFile)
        return checkNestedScene(checking, path, content.opened);
    return checkObject(checking, path, content.opened);
}

}  // namespace pack
