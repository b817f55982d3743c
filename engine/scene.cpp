// The Scene: construction with its default contents and GL state, destruction, the object
// and surface tables (SceneTables), the pose operations, the engine's messages and their texts.
#include "engine/internal.h"

#include "lightwavescene/lightwavescene.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Builds a Scene on the current SDL video surface and takes it apart again, with surface and scene
// file behaviour picked once through two operation tables. The object and surface tables are
// handled by free functions on SceneTables, and the Scene methods for them only forward.
// Construction clears the tables first, then obtains GL names, and last enters the Scene in
// liveScenes; destruction starts by leaving that list. The text functions at the end only word
// messages for their callers.
const char* const kUnallocatedSourcePath = "-xxx.Tarvelin3DV3-Unallocated.xxx-";

namespace {

// Shared by every Scene of the process: unnamed entries are numbered across Scenes.
int unnamedEntryCounter = 0;

// Goes up by one per constructed Scene, so a Scene built at a reused address still gets a
// different serial.
std::uint64_t nextSceneSerial = 1;
std::vector<const Scene*> liveScenes;

void zeroPose(ObjectPose& pose)
{
    std::memset(&pose, 0, sizeof pose);
}

void setInitialGLState()
{
    glEnable(GL_DEPTH_TEST);
    // Front faces are culled: the object files wind their faces the other way round.
    glCullFace(GL_FRONT);
    // glCullFace only chooses the side; nothing is culled until this is enabled.
    glEnable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
}

}  // namespace

bool sceneIsAlive(const Scene* scene, std::uint64_t serial)
{
    if (!scene)
        return false;
    // The address alone is not enough: a new Scene may be allocated where a destroyed one was.
    bool listed = std::find(liveScenes.begin(), liveScenes.end(), scene) != liveScenes.end();
    // The serial is read only after the pointer was found in the list, so a destroyed Scene is not
    // dereferenced. If a caller remembers serial 3 and a Scene with serial 4 now sits at that
    // address, the answer is false.
    return listed && scene->serial == serial;
}

namespace {

// Any value other than LightWave selects the design operations. The constructor keeps the address
// of the result, so the returned table must outlive the Scene.
const SurfaceModelOps& opsOf(SurfaceModel model)
{
    return model == SurfaceModel::LightWave ? lightwaveSurfaceModel() : designSurfaceModel();
}

const SceneFileOps& opsOf(SceneFileModel model)
{
    return model == SceneFileModel::LightWave ? lightwaveSceneFiles() : designSceneFiles();
}

}  // namespace

SurfaceModel surfaceModelFor(bool lightwaveSurfaces)
{
    return lightwaveSurfaces ? SurfaceModel::LightWave : SurfaceModel::Design;
}

SceneFileModel sceneFileModelFor(bool lightwaveScenes)
{
    return lightwaveScenes ? SceneFileModel::LightWave : SceneFileModel::Design;
}

TexCoordMode texCoordModeOf(SurfaceModel model)
{
    return opsOf(model).texCoords;
}

Scene::Scene(SurfaceModel model, SceneFileModel files)
    : surfaceModel(model), surfaceOps(&opsOf(model)), surfaceData(nullptr), sceneFileModel(files),
      sceneFileOps(&opsOf(files)), sceneFileData(nullptr), lightsFromScene(false)
{
    // Null until a video mode has been set, so the window must exist before a Scene is built.
    videoSurface = SDL_GetVideoSurface();
    if (!videoSurface)
        fatal(" Sortie Video indisponible ");
    sceneName = strdup("Solbraune, Tarvelin3DV3 Scene Par defaut");

    // The casts keep the fraction: 640 by 480 gives about 1.33, where integer division would give
    // 1.
    if (!startSceneTables(*this, static_cast<float>(videoSurface->w) / static_cast<float>(videoSurface->h)))
        fatal(kObjectTableFullText);

    std::memset(fontTextures, 0, sizeof fontTextures);
    std::memset(fontLists, 0, sizeof fontLists);
    // One block serves two uses: the first kMaxSceneSurfaces names go to the surfaces, the
    // following ones to the font slots. If the allocation fails, both keep texture name 0.
    textureNames = static_cast<GLuint*>(std::calloc(kSceneTextureCount, sizeof(GLuint)));
    if (textureNames) {
        glGenTextures(kSceneTextureCount, textureNames);
        // Has to follow startSceneTables, whose clearing of the surface table would wipe these
        // names.
        for (int i = 0; i < kMaxSceneSurfaces; ++i)
            surfaces[i].textureName = textureNames[i];
        for (int j = 0; j < kMaxFontSlots; ++j)
            fontTextures[j] = textureNames[kMaxSceneSurfaces + j];
    }

    listsBuilt = false;
    // Reserves one consecutive list name per possible object; listsBuilt stays false because
    // nothing is compiled into them yet.
    objectListBase = glGenLists(kMaxSceneObjects);
    fontCellSize = 0.0f;
    std::memset(fontSlotUsed, 0, sizeof fontSlotUsed);

    setInitialGLState();

    serial = nextSceneSerial++;
    liveScenes.push_back(this);
    logInfo(" est parmis nous ");
}

Scene::~Scene()
{
    logInfo(" nous quitte ");
    liveScenes.erase(std::remove(liveScenes.begin(), liveScenes.end(), this), liveScenes.end());

    std::free(sceneName);
    sceneName = nullptr;
    // The objects go first, so the release operations called by releaseGLResources find an empty
    // object table.
    releaseSceneTables(*this);
    releaseGLResources();
}

// Needs the GL context still current. Flags and pointers are reset as their resources go, so a
// repeated call does not delete the same lists or textures twice.
void Scene::releaseGLResources()
{
    // Object lists are given back only when they were compiled.
    if (listsBuilt) {
        glDeleteLists(objectListBase, kMaxSceneObjects);
        listsBuilt = false;
    }
    surfaceOps->release(*this);
    sceneFileOps->release(*this);
    for (int j = 0; j < kMaxFontSlots; ++j) {
        if (fontSlotUsed[j]) {
            fontSlotUsed[j] = false;
            glDeleteLists(fontLists[j], 256);
        }
    }
    if (textureNames) {
        glDeleteTextures(kSceneTextureCount, textureNames);
        std::free(textureNames);
        textureNames = nullptr;
    }
}

// Overwrites the object pointers without freeing them, so filled tables must pass through
// releaseSceneTables first. The camera becomes entry 0; false means it could not be added.
bool startSceneTables(SceneTables& tables, float pixelRatio)
{
    std::memset(tables.objects, 0, sizeof tables.objects);
    std::memset(tables.surfaces, 0, sizeof tables.surfaces);
    tables.objectCount = 0;
    tables.surfaceCount = 0;
    tables.previewFirstFrame = 0;
    tables.previewLastFrame = 0;
    tables.pixelRatio = pixelRatio;
    tables.camera = addSceneObject(tables, "camera");
    return tables.camera != nullptr;
}

void releaseSceneTables(SceneTables& tables)
{
    // The camera is one of the entries and is released with them.
    for (int i = 0; i < tables.objectCount; ++i) {
        freeSceneObject(tables.objects[i]);
        tables.objects[i] = nullptr;
    }
    tables.objectCount = 0;
    tables.camera = nullptr;
}

// Returns null, with the table unchanged, when it is full or memory runs out. Duplicate names are
// accepted, and findSceneObject then returns the earliest. The table owns the entry until
// releaseSceneTables.
SceneObject* addSceneObject(SceneTables& tables, const char* name)
{
    if (tables.objectCount >= kMaxSceneObjects)
        return nullptr;
    auto* entry = static_cast<SceneObject*>(std::calloc(1, sizeof(SceneObject)));
    if (!entry)
        return nullptr;

    if (!name)
        std::snprintf(entry->name, sizeof entry->name, "Empty %i", unnamedEntryCounter++);
    else
        std::snprintf(entry->name, sizeof entry->name, "%s", name);

    zeroPose(entry->pose);
    zeroPose(entry->fromPose);
    zeroPose(entry->toPose);
    // Points into the entry itself, so a bytewise copy of an entry would still refer to the
    // original's pose.
    entry->currentPose = &entry->pose;
    std::snprintf(entry->sourcePath, sizeof entry->sourcePath, "%s", kUnallocatedSourcePath);

    tables.objects[tables.objectCount++] = entry;
    return entry;
}

SceneObject* findSceneObject(SceneTables& tables, const char* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < tables.objectCount; ++i) {
        if (std::strcmp(tables.objects[i]->name, name) == 0)
            return tables.objects[i];
    }
    return nullptr;
}

SceneSurface* addSceneSurface(SceneTables& tables, const char* name)
{
    // A name already present yields null, not the existing entry, and nothing is logged.
    if (!name || findSceneSurface(tables, name))
        return nullptr;
    // Entry 511 is the last one that owns a texture name; entry 0 is never filled.
    if (tables.surfaceCount >= kMaxSceneSurfaces - 1) {
        Scene::logError(" MAXIMUM  de Surfaces depasse ");
        return nullptr;
    }
    // surfaceCount is also the index of the last filled entry: with a count of 0 the first surface
    // lands in entry 1. Only the name is written, so the textureName set by the constructor
    // survives.
    SceneSurface& entry = tables.surfaces[++tables.surfaceCount];
    std::snprintf(entry.name, sizeof entry.name, "%s", name);
    return &entry;
}

SceneSurface* findSceneSurface(SceneTables& tables, const char* name)
{
    if (!name)
        return nullptr;
    for (int i = 1; i <= tables.surfaceCount; ++i) {
        if (std::strcmp(tables.surfaces[i].name, name) == 0)
            return &tables.surfaces[i];
    }
    return nullptr;
}

SceneObject* Scene::addObject(const char* name)
{
    return addSceneObject(*this, name);
}

SceneObject* Scene::findObject(const char* name)
{
    return findSceneObject(*this, name);
}

SceneSurface* Scene::addSurface(const char* name)
{
    return addSceneSurface(*this, name);
}

SceneSurface* Scene::findSurface(const char* name)
{
    return findSceneSurface(*this, name);
}

// Writes through currentPose, so the values land in whichever pose it points at, which is the
// object's own pose after addSceneObject.
void Scene::setObjectPose(SceneObject* object, float x, float y, float z, float ax, float ay, float az)
{
    if (!object || !object->currentPose)
        return;
    ObjectPose& pose = *object->currentPose;
    pose.position[0] = x;
    pose.position[1] = y;
    pose.position[2] = z;
    pose.angles[0] = ax;
    pose.angles[1] = ay;
    pose.angles[2] = az;
    object->poseWritten = true;
}

// The target point is kept in toPose, replacing what was there; clearObjectTarget drops only the
// flag and leaves the point.
void Scene::setObjectTarget(SceneObject* object, float x, float y, float z)
{
    if (!object)
        return;
    object->toPose.position[0] = x;
    object->toPose.position[1] = y;
    object->toPose.position[2] = z;
    object->toPose.angles[0] = 0.0f;
    object->toPose.angles[1] = 0.0f;
    object->toPose.angles[2] = 0.0f;
    object->lookAt = true;
}

void Scene::clearObjectTarget(SceneObject* object)
{
    if (object)
        object->lookAt = false;
}

// Callers count on this not returning: the constructor reads videoSurface->w right after its null
// test.
void Scene::fatal(const char* message)
{
    reportFatal(message);
    showErrorBox("Tarvelin3D-V3.0:: Gros Bleme", message);
    endProcess(-1);
}

std::string missingFileText(const std::string& path)
{
    return " '" + path + "' Fichier Inexistant";
}

std::string imageNotLoadedText(const std::string& file)
{
    return "impossible de charger '" + file + "'";
}

std::string sceneTooDeepText(const std::string& path)
{
    return "Scene imbriquee trop profondement, '" + path + "' ignoree";
}

std::string sceneNotReadWholeText()
{
    // The shift turns bytes into whole MiB, dropping any fraction: 3145728 bytes would read as 3.
    return "cannot be read whole (at most " + std::to_string(lws::kMostSceneFileBytes >> 20) + " MiB)";
}

std::string itemNotLoadedText(const std::string& item)
{
    return item + " did not load; the item stands without it";
}

std::string itemLayerMissingText(const std::string& item)
{
    return item + ": the object has no such layer; the item stands without it";
}

std::string itemsLeftOutText(int count)
{
    return "the object table is full: " + std::to_string(count) + " object items are left out";
}

void Scene::logError(const char* message)
{
    writeLogLine(std::string("Tarvelin3DV3:: ") + message);
}

void Scene::logInfo(const char* message)
{
    writeLogLine(std::string("Tarvelin3DV3:: ") + message);
}
