// Scene::loadFile: dispatch on the file's magic, and the import of a LightWave object
// (layers into object entries, surfaces into surface entries with their textures).
#include "engine/internal.h"

#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A scene file may load scene files; deeper nesting (a scene that loads itself, directly or
// through others) is refused instead of recursing without end.
int sceneFileNesting = 0;

// Names in a Model may be null, and building a std::string from a null pointer is undefined, so
// those handled as strings here pass through this first.
std::string textOrEmpty(const char* text)
{
    return text ? std::string(text) : std::string();
}

// Ambient takes the surface colour unscaled, while diffuse and specular are that colour times the
// surface's share: a red of 0.5 with diffuse 0.8 gives ambient 0.5 and diffuse 0.4. Nothing is
// clamped here.
void setMaterial(SceneSurface& entry, const ModelSurface& surface)
{
    for (int c = 0; c < 3; ++c) {
        entry.ambient[c] = surface.color[c];
        entry.diffuse[c] = surface.diffuse * surface.color[c];
        entry.specular[c] = surface.specularity * surface.color[c];
    }
    // Not given by the object file; opaque, as GL's own material defaults are.
    entry.ambient[3] = 1.0f;
    entry.diffuse[3] = 1.0f;
    entry.specular[3] = 1.0f;
}

// Sets the drawing modes from the marks in the surface name and logs them.
void setSurfaceModes(SceneSurface& entry, const char* name, const std::string& file)
{
    // Both modes are cleared first, so they follow from the name alone. "light" switches on both
    // modes, "blackbg" only the alpha one; a name holding both marks logs two lines.
    entry.lighting = false;
    entry.alphaZeroColor = false;
    if (contains(name, "light")) {
        Scene::logInfo(("Chargement surface '" + file + "', en mode Lighting et AlphaZeroColor").c_str());
        entry.lighting = true;
        entry.alphaZeroColor = true;
    }
    if (contains(name, "blackbg")) {
        Scene::logInfo(("Chargement surface '" + file + "', en mode AlphaZeroColor").c_str());
        entry.alphaZeroColor = true;
    }
}

void importSurface(Scene& scene, const ModelSurface& surface, const Model& model, ObjectImport& import)
{
    // An existing entry of that name keeps its texture and modes.
    SceneSurface* entry = scene.addSurface(surface.name);
    if (entry)
        scene.surfaceOps->importSurface(scene, *entry, surface, model, import);
}

// path as written (entry names, messages), file as opened.
bool importObject(Scene& scene, const std::string& path, const std::string& file)
{
    Scene::logInfo("Chargement d'un Objet en cours");
    ObjectLoadOptions options;
    options.texCoords = scene.surfaceOps->texCoords;
    options.openPath = file.c_str();
    Model* model = loadObject(path.c_str(), nullptr, nullptr, options);
    if (!model) {
        Scene::logError(kObjectNotLoadableText);
        return false;
    }
    // The first layer is dereferenced below to name the entry, so an object without layers has to
    // be turned away here.
    if (!model->layers) {
        freeModel(model);
        Scene::logError(kObjectWithoutLayerText);
        return false;
    }
    // Holds references to path and file, so it must not outlive this call. All surfaces of the
    // object share its image search, which lets a name already looked up skip the candidate
    // places.
    ObjectImport import{path, file, {}};
    std::string name = objectEntryName(path, *model->layers);
    SceneObject* entry = addLayerEntry(scene, name.c_str(), *model->layers);
    // Only the first layer's entry records the path; a path longer than the field is cut off and
    // still terminated.
    if (entry)
        std::snprintf(entry->sourcePath, sizeof entry->sourcePath, "%s", path.c_str());
    Scene::logInfo((name + " Chargement ok").c_str());
    if (!entry)
        Scene::fatal(kObjectTableFullText);

    // Surfaces go in before layers: importLayer links polygons through linkSurface, and the
    // design's version looks entries up by name and wants their image already read.
    for (const ModelSurface* s = model->surfaces; s; s = s->next)
        importSurface(scene, *s, *model, import);
    // The entry for the next layer is made at the end of each turn, so at the top entry belongs to
    // layer. Later entries carry the bare layer name, without the file name.
    for (const ModelLayer* layer = model->layers; layer; layer = layer->next) {
        importLayer({&scene, scene.surfaceOps->linkSurface, scene.surfaceOps->importCorners}, *entry, *layer);
        if (!layer->next)
            break;
        entry = addLayerEntry(scene, layer->next->name, *layer->next);
        if (!entry)
            Scene::fatal(kObjectTableFullText);
    }
    // Pointers into the model (surfaces, clips, layers, names) are dead from here on; whatever the
    // entries need must have been copied by now.
    freeModel(model);
    Scene::logInfo("fin de chargement");
    return true;
}

// A scene file's reading: its Scene and the first entry of the object it loaded last.
struct SceneFileImport {
    Scene& scene;
    int lastObject;
};

// The entry count is noted before loading, so lastObject up to objectCount spans what this load
// added. With 5 entries and a three-layer object, lastObject is 5 and the count becomes 8.
bool loadObjectFromSceneFile(void* context, const char* path)
{
    auto* read = static_cast<SceneFileImport*>(context);
    read->lastObject = read->scene.objectCount;
    return read->scene.loadFile(path);
}

// Applies to every entry of the last load, all layers included: in the range 5 to 8 that is
// entries 5, 6 and 7. A negative level is stored as 0.
void setSubPatchLevel(void* context, int level)
{
    auto* read = static_cast<SceneFileImport*>(context);
    for (int i = read->lastObject; i < read->scene.objectCount; ++i) {
        read->scene.objects[i]->hasSubPatchLevel = true;
        read->scene.objects[i]->subPatchLevel = level < 0 ? 0 : level;
    }
}

// The design's loader, on the file as opened.
bool readScene(Scene& scene, const std::string&, const std::string& file)
{
    // Starting at the current count makes the range empty, so a level that arrives before any
    // object leaves entries of earlier files alone.
    SceneFileImport read{scene, scene.objectCount};
    SceneFileTarget target{&scene.previewFirstFrame, &scene.previewLastFrame, &scene.camera,
                           loadObjectFromSceneFile, &read, setSubPatchLevel};
    SceneFileResult result = readSceneFile(file.c_str(), target);
    if (result == SceneFileResult::FrameTableFailed)
        Scene::fatal(kFrameTableFailedText);
    return result == SceneFileResult::Read;
}

double designLens(const Scene&, double)
{
    return 0.0;
}

// Nothing to do per frame or at release, but the table still gets real functions so that it holds
// no null pointer.
void noFrameWork(Scene&, double) {}

void noRelease(Scene&) {}

const SceneFileOps kDesignSceneFiles = {readScene, designLens, noFrameWork, noRelease};

// path as written (messages), file as opened.
bool readNestedScene(Scene& scene, const std::string& path, const std::string& file)
{
    // Tested before counting up: with a limit of 2, two scene files can be open inside each other
    // and a third is refused. The counter is shared by all Scenes.
    if (sceneFileNesting >= kMaxSceneFileNesting) {
        Scene::logError(sceneTooDeepText(path).c_str());
        return false;
    }
    ++sceneFileNesting;
    bool read = scene.sceneFileOps->read(scene, path, file);
    --sceneFileNesting;
    return read;
}

// The first four bytes of the file (fewer when it is shorter or has a line end first).
bool readMagic(const std::string& path, char (&magic)[5])
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // fgets stores at most four characters plus the terminator in the five-byte array. An empty
    // file yields no characters and counts as an empty magic, not as a failure: only a file that
    // cannot be opened returns false.
    if (!std::fgets(magic, sizeof magic, file))
        magic[0] = '\0';
    std::fclose(file);
    return true;
}

}  // namespace

// Returns null when no entry could be added; callers must check before using it.
SceneObject* addLayerEntry(SceneTables& tables, const char* name, const ModelLayer& layer)
{
    SceneObject* entry = addSceneObject(tables, name);
    if (!entry)
        return nullptr;
    entry->hasGeometry = true;
    entry->layerNumber = layer.index;
    std::memcpy(entry->layerPivot, layer.pivot, sizeof entry->layerPivot);
    return entry;
}

// The layer name is put straight before the file name: layer "Hull" in "objects/ship.lwo" gives
// "Hullship.lwo", an unnamed layer just "ship.lwo". Only forward slashes separate folders here.
std::string objectEntryName(const std::string& path, const ModelLayer& firstLayer)
{
    std::size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return textOrEmpty(firstLayer.name) + base;
}

ContentFile identifyContentFile(const std::string& path)
{
    // The path as written first; only when it cannot be opened, in other letter cases.
    ContentFile content{ContentKind::Missing, path, ""};
    char magic[5] = {};
    if (!readMagic(path, magic)) {
        content.opened = findPathIgnoringCase(path.c_str());
        // A search that returns the same path again would only repeat the failed open. Missing
        // leaves opened empty; for the other kinds it is the path that really opened.
        if (content.opened.empty() || content.opened == path || !readMagic(content.opened, magic)) {
            content.opened.clear();
            return content;
        }
    }
    content.magic = magic;
    if (content.magic == "LWSC")
        content.kind = ContentKind::SceneFile;
    else if (content.magic == "FORM")
        content.kind = ContentKind::Object;
    else
        content.kind = ContentKind::Unknown;
    return content;
}

// The design takes colorTextures as it stands, whatever its type; imageLayerFile later turns away
// a layer that is not an image map. May be null.
const ModelTexture* shownImageLayer(const ModelSurface& surface, SurfaceModel model)
{
    return model == SurfaceModel::LightWave ? surfaceImageMap(&surface) : surface.colorTextures;
}

// No value means no image map or no clip. A clip without a file name gives an empty string
// instead, so the caller still goes on to set the modes and try the load.
std::optional<std::string> imageLayerFile(const ModelTexture& texture, const Model& model)
{
    if (texture.type != modelId("IMAP"))
        return std::nullopt;
    const ModelClip* clip = findClip(model.clips, texture.clipIndex);
    if (!clip)
        return std::nullopt;
    std::string file = textOrEmpty(clipFileName(*clip));
    toForwardSlashes(file.data());
    return file;
}

bool grabsScreen(const ModelSurface& surface)
{
    return contains(surface.name, "screenshoot");
}

const SceneFileOps& designSceneFiles()
{
    return kDesignSceneFiles;
}

// Case-sensitive, and matches anywhere in the text: "daylight" contains "light". Null text
// contains nothing; mark must not be null.
bool contains(const char* text, const char* mark)
{
    return text && std::strstr(text, mark) != nullptr;
}

void loadSurfaceTexture(Scene& scene, SceneSurface& entry, const ModelSurface& surface, const ModelTexture& texture,
                        const Model& model, ObjectImport& import)
{
    std::optional<std::string> named = imageLayerFile(texture, model);
    if (!named)
        return;
    const std::string& file = *named;
    bool screenGrab = grabsScreen(surface);
    SDL_Surface* image = screenGrab ? nullptr : readTextureImage(file, import.file, import.images);
    // Must come before the upload, which picks the 3- or 4-byte layout from alphaZeroColor. The
    // modes are set even when the image turns out to be unreadable.
    setSurfaceModes(entry, surface.name, file);
    if (screenGrab)
        image = grabFrameBuffer(scene.videoSurface);
    if (!image) {
        Scene::logError(imageNotLoadedText(file).c_str());
        return;
    }
    // hasImage records that an image was read or grabbed, textured that it reached GL.
    // linkDesignSurface asks only for hasImage, so a failed upload still leaves the entry
    // linkable.
    entry.hasImage = true;
    int width = 0;
    int height = 0;
    bool uploaded = uploadSurfaceImage(entry, image, screenGrab, width, height);
    // The upload works on a converted copy, so the image is still owned here and is freed whether
    // or not it succeeded.
    SDL_FreeSurface(image);
    entry.textured = uploaded;
    if (uploaded)
        Scene::logInfo(("Chargement surface '" + file + "' w=" + std::to_string(width) + " h=" +
                        std::to_string(height)).c_str());
}

void importDesignSurface(Scene& scene, SceneSurface& entry, const ModelSurface& surface, const Model& model,
                         ObjectImport& import)
{
    // The material is set before the texture is looked at, so untextured surfaces get their
    // colours too.
    setMaterial(entry, surface);
    const ModelTexture* layer = shownImageLayer(surface, SurfaceModel::Design);
    if (!layer) {
        entry.textured = false;
        return;
    }
    loadSurfaceTexture(scene, entry, surface, *layer, model, import);
}

// A polygon's surface entry, when it has one whose image was read.
SceneSurface* linkDesignSurface(Scene& scene, const ModelPolygon& polygon)
{
    if (!polygon.surface)
        return nullptr;
    SceneSurface* entry = scene.findSurface(polygon.surface->name);
    // An entry without an image is treated like a missing one: the polygon gets null and a log
    // line, even when the surface simply has no texture.
    if (entry && entry->hasImage)
        return entry;
    Scene::logError(("Attention echec lors de la recherche d'une surface, '" + textOrEmpty(polygon.surface->name) +
                     "' non trouve").c_str());
    return nullptr;
}

// Also the way back in for scene files, whose objects are loaded through this same function.
// Slashes are changed in a private copy; pathText stays untouched. False covers null, missing and
// unknown files as well as failed imports.
bool Scene::loadFile(const char* pathText)
{
    if (!pathText) {
        logError(" Pointeur nom fichier foireux ");
        return false;
    }
    std::string path(pathText);
    toForwardSlashes(path.data());
    ContentFile content = identifyContentFile(path);
    if (content.kind == ContentKind::Missing) {
        logError(missingFileText(path).c_str());
        return false;
    }
    logInfo(content.magic.c_str());
    if (content.kind == ContentKind::SceneFile)
        return readNestedScene(*this, path, content.opened);
    if (content.kind == ContentKind::Object)
        return importObject(*this, path, content.opened);
    logInfo(kUnknownFormatText);
    return false;
}
