// Scene engine: the Scene with its object and surface tables, object import, LightWave
// scene files, display lists, frame rendering and the bitmap font.
#pragma once

#include "platform/platform.h"
#include "engine/gl.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr int kMaxSceneObjects = 1024;
constexpr int kMaxSceneSurfaces = 512;
constexpr int kMaxFontSlots = 64;
constexpr int kSceneTextureCount = kMaxSceneSurfaces + kMaxFontSlots;
constexpr int kObjectNameSize = 32;   // 31 characters and the terminator
constexpr int kSurfaceNameSize = 64;  // 63 characters and the terminator
constexpr int kSourcePathSize = 128;  // 127 characters and the terminator

// The renderer's fixed projection: the vertical field of view in degrees, the near and far planes.
constexpr double kViewHeightDegrees = 45.0;
constexpr float kNearPlane = 0.1f;  // single precision: the renderer widens it to double
constexpr double kFarPlane = 1024.0;

// The sourcePath of every entry that did not come from an object file.
extern const char* const kUnallocatedSourcePath;

// A position and three angles in degrees (about X, then Y, then Z).
struct ObjectPose {
    float position[3];
    float unused[3];
    float angles[3];
};

struct SceneSurface {
    bool textured;
    bool lighting;        // drawn in the additive pass
    bool alphaZeroColor;  // black texels are transparent
    GLuint textureName;
    char name[kSurfaceNameSize];
    bool hasImage;
    float ambient[4];
    float diffuse[4];
    float specular[4];
    // Used only by the LightWave surface model (SurfaceModel::LightWave).
    float emission[4];
    float shininess;   // GL specular exponent, from the glossiness
    float opacity;     // 1 - transparency; below 1 the surface is blended
    bool doubleSided;  // drawn from both sides
};

// One polygon; every array has vertexCount entries (vertexUVs may be null).
// Arrays are owned and allocated with malloc.
struct ScenePolygon {
    int* vertexRefs;        // index into the owning entry's points
    float (*vertexUVs)[2];
    float (*vertexNormals)[3];
    int vertexCount;
    SceneSurface* surface;  // an entry of the same Scene's surface table, or null
    // Used only by the LightWave surface model: per corner, what the surface's diffuse colour
    // is multiplied by (vertex colours, RGBA; null when none), and a SubPatch cage polygon.
    float (*vertexColors)[4];
    bool subPatch;
};

// One entry of the object table: the camera or one layer of a loaded object.
// Arrays are owned and allocated with malloc.
struct SceneObject {
    bool hasGeometry;
    ScenePolygon* polygons;
    int polygonCount;
    float (*points)[3];
    int pointCount;
    ObjectPose pose;
    ObjectPose fromPose;
    bool lookAt;
    ObjectPose toPose;         // its position is the look-at target
    ObjectPose* currentPose;   // the pose rendering and setObjectPose use: &pose
    ObjectPose* frameTable;    // camera poses sampled from a scene file
    int frameCount;
    char name[kObjectNameSize];
    char sourcePath[kSourcePathSize];
    // The display level of its SubPatch cages when a scene file gives one (SubPatchLevel).
    bool hasSubPatchLevel;
    int subPatchLevel;
    // The layer of its object file the entry holds: the file's number for it, and its pivot.
    int layerNumber;
    float layerPivot[3];
    // Set by setObjectPose: a .zof record wrote the entry's pose for the coming frame.
    bool poseWritten;
    // Placed this frame by a LightWave scene's item (placement, column-major, in the object
    // files' frame) instead of by its pose; dissolve: 0 drawn whole, 1 not drawn, between drawn
    // with that share of its pixels left out.
    bool placed;
    float dissolve;
    float placement[16];
};

// How a Scene draws the surfaces of the objects it imports, chosen when it is made.
enum class SurfaceModel {
    Design,     // the design's surfaces: textured polygons in two passes
    LightWave,  // the surfaces' own LightWave model: lit, every surface, UV maps, blending
};

struct SurfaceModelOps;   // the chosen model's code
struct SurfaceModelData;  // what the chosen model keeps between frames

// The model that <lightwave_surfaces> ON (true) or the design's way (false) chooses.
SurfaceModel surfaceModelFor(bool lightwaveSurfaces);

enum class TexCoordMode;  // objreader.h

// The texture coordinates the object reader computes for a surface model's import.
TexCoordMode texCoordModeOf(SurfaceModel model);

// How a Scene plays the LightWave scene files it loads, chosen when it is made.
enum class SceneFileModel {
    Design,     // the design's loader: the objects as their files have them, the camera motion sampled
    LightWave,  // LightWave's layout: items placed, parented, pivoted, moving and lit as the scene says
};

struct SceneFileOps;   // the chosen model's code
struct SceneFileData;  // what it keeps of the scene files read

// The model that <lightwave_scenes> ON (true) or the design's way (false) chooses.
SceneFileModel sceneFileModelFor(bool lightwaveScenes);

struct ModelLayer;

namespace lws {
struct LightWaveScene;  // lightwavescene/lightwavescene.h
}

// ---- The tables the readers fill, without GL ----

// What the readers of object, scene and animation files fill in a Scene: the object table (the
// camera is one of its entries), the surface table, a scene file's preview range and an animation
// file's pixel ratio. A Scene is made of one; a tool that reads a show folder as the show would
// fills one of its own (value-initialised) through the same functions. textureNames and sceneName
// are the Scene's own, null in a tool's tables: they stand here to keep the Scene's field order.
struct SceneTables {
    SceneObject* camera;
    SceneObject* objects[kMaxSceneObjects];
    SceneSurface surfaces[kMaxSceneSurfaces];
    GLuint* textureNames;
    int surfaceCount;  // filled surface entries are 1 .. surfaceCount
    int objectCount;
    char* sceneName;
    int previewLastFrame;
    int previewFirstFrame;
    float pixelRatio;
};

// Empties the object and surface tables and the preview range of tables that hold no entry, sets
// pixelRatio and adds the camera entry, "camera". False when the camera cannot be allocated.
bool startSceneTables(SceneTables& tables, float pixelRatio);

// Frees every entry, the camera's among them; the object table is empty afterwards.
void releaseSceneTables(SceneTables& tables);

SceneObject* addSceneObject(SceneTables& tables, const char* name);  // null name: "Empty %i"; null when full
SceneObject* findSceneObject(SceneTables& tables, const char* name);
SceneSurface* addSceneSurface(SceneTables& tables, const char* name);  // null when the name exists or the table is full
SceneSurface* findSceneSurface(SceneTables& tables, const char* name);

// The entry an import adds for a layer of an object file: named name (see objectEntryName), with
// geometry, the layer's number and pivot. Null when the object table is full.
SceneObject* addLayerEntry(SceneTables& tables, const char* name, const ModelLayer& layer);

// Of the entries from slot first on (those one object file gave a LightWave scene's LoadObjectLayer
// item), keeps the one of the layer the item names (counted from 1; the file counts from 0), in
// slot first, and frees the others. Returns the kept entry, or null (every entry freed) when the
// object has no such layer.
SceneObject* keepSceneLayerEntry(SceneTables& tables, int first, int sceneLayer);

class Scene : public SceneTables {
public:
    // Needs an open SDL display with a current GL context; ends the program without one.
    explicit Scene(SurfaceModel model = SurfaceModel::Design, SceneFileModel files = SceneFileModel::Design);
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    SDL_Surface* videoSurface;
    bool listsBuilt;
    GLuint objectListBase;
    float fontCellSize;
    GLuint fontLists[kMaxFontSlots];
    GLuint fontTextures[kMaxFontSlots];
    bool fontSlotUsed[kMaxFontSlots];
    // Process-unique number of this Scene, so a holder of a Scene pointer can tell
    // whether the Scene it was given still exists (see sceneIsAlive).
    std::uint64_t serial;
    const SurfaceModel surfaceModel;    // chosen when the Scene is made
    const SurfaceModelOps* surfaceOps;  // the code of surfaceModel
    SurfaceModelData* surfaceData;      // owned by surfaceOps; null until lists are built
    const SceneFileModel sceneFileModel;  // chosen when the Scene is made
    const SceneFileOps* sceneFileOps;     // the code of sceneFileModel
    SceneFileData* sceneFileData;         // owned by sceneFileOps; null until a scene file is read
    // The lights of a LightWave scene stand in for the LightWave surface model's own lamp.
    bool lightsFromScene;

    // Table operations (the functions of SceneTables above).
    SceneObject* addObject(const char* name);  // null name: "Empty %i"; null when full
    SceneObject* findObject(const char* name);
    SceneSurface* addSurface(const char* name); // null when the name exists or the table is full
    SceneSurface* findSurface(const char* name);
    void setObjectPose(SceneObject* object, float x, float y, float z, float ax, float ay, float az);
    void setObjectTarget(SceneObject* object, float x, float y, float z);
    void clearObjectTarget(SceneObject* object);
    void releaseGLResources();

    // Reads an object file ("FORM") or a LightWave scene file ("LWSC"). True when an object
    // was imported or a scene file read to its end.
    bool loadFile(const char* path);

    // Compiles one display list per object entry as the surface model draws it (the design's:
    // opaque pass, then additive pass).
    void buildDisplayLists();

    // Draws the frame over what the frame buffer holds (clearing is the caller's) at the time
    // `seconds` of its LightWave scenes (since the clock of the Scene's phase started: each scene
    // stands at its first frame's time plus seconds): sets projection and view from the camera
    // entry (the projection from a scene camera's lens at that time, when the phase's animation
    // is a LightWave scene), does the frame's work of the scene-file model and calls every object
    // list. It keeps no time of its own: drawn twice at the same seconds, a Scene gives the same
    // frame. Besides the pixels it changes:
    // - the GL's texture, projection and modelview matrices (the view is left set), shade model,
    //   current colour and blend function, and whatever state the lists leave behind (texturing,
    //   blending, lighting, materials);
    // - with LightWave scenes: every item's entries (placement and dissolve at that time;
    //   poseWritten, the mark of a .zof pose, is cleared) and the GL lights when the scene has
    //   its own;
    // - with LightWave surfaces: the order and view matrices of the transparent polygons kept in
    //   surfaceData, sorted anew each frame.
    // Nothing is drawn of the objects before the lists are built; the view and the scene-file
    // work happen all the same.
    void render(double seconds);

    // Bitmap font: n is the slot, the cells per row and column, and the glyph size in pixels.
    SDL_Surface* loadImage(const char* path);  // caller frees the result
    void loadFont(const char* path, int n, float advance);
    void drawText(int x, int y, int n, const char* text);

    // Message box (body: message), then exit status -1.
    [[noreturn]] static void fatal(const char* message);
    static void logError(const char* message);
    static void logInfo(const char* message);
};

// True while the Scene with that address and serial has not been destroyed.
bool sceneIsAlive(const Scene* scene, std::uint64_t serial);

// ---- What the engine logs ----
// The texts the engine logs (after "Tarvelin3DV3:: ") or shows in its box, defined once for the
// engine and for the tools that tell beforehand what the show will say (the pack's check).

constexpr char kObjectNotLoadableText[] = "Probleme de chargement, lwobj is not chargeable";
constexpr char kObjectWithoutLayerText[] = "Probleme de chargement, lwobj Aucun Layer";
constexpr char kObjectTableFullText[] = "Saturation d'allocation d'objets";
constexpr char kFrameTableFailedText[] = "Probleme a la reallocation d'une table de positions";
constexpr char kUnknownFormatText[] = "Format inconnu";
constexpr char kFontNotLoadedText[] = "Impossible de charger la Texture de la font";
std::string missingFileText(const std::string& path);     // " 'PATH' Fichier Inexistant"
std::string imageNotLoadedText(const std::string& file);  // "impossible de charger 'FILE'"
std::string sceneTooDeepText(const std::string& path);    // "Scene imbriquee trop profondement, 'PATH' ignoree"

// What the show logs of a LightWave scene file played as laid out, after "scene 'PATH': ".
std::string sceneNotReadWholeText();
std::string itemNotLoadedText(const std::string& item);     // item: the scene library's itemLabel
std::string itemLayerMissingText(const std::string& item);  // a LoadObjectLayer item's object lacks it
std::string itemsLeftOutText(int count);                    // object items a full table leaves out

// One line of the log about a LightWave scene file played as laid out: "scene 'PATH': TEXT".
void logSceneNote(const std::string& path, const std::string& text);

// ---- A LightWave scene as the phase's animation (SceneFileModel::LightWave) ----

// A scene file as a Scene plays it. scene stays valid until the Scene reads another scene file.
struct PlayedSceneFile {
    int index = -1;  // among the scene files the Scene plays; -1: none
    const lws::LightWaveScene* scene = nullptr;
    double start = 0;  // the scene's time, seconds, when the clock of the Scene's phase reads 0
    double end = 0;    // the time of its last frame
};

// The scene file at path (slashes either way) as the Scene plays it: read now through
// Scene::loadFile unless the Scene already plays that file (the file opened is the same), so that a
// scene named as a phase's object and as its animation is read once. None (index -1) when the
// Scene does not play LightWave scenes as laid out or the file is no scene file that reads.
PlayedSceneFile playSceneFile(Scene& scene, const char* path);

// The projection of the frames to come: from the lens of item `camera` of played scene `index`
// (render evaluates its ZoomFactor at the time it is given; where there is none, or it is not
// above 0, the design's projection stands in); index -1 gives the design's projection again.
void viewThroughSceneCamera(Scene& scene, int index, int camera);

// ---- LightWave scene files, without GL ----

// What a scene-file read writes into. Scene::loadFile fills it from its own fields; it can
// also be used on its own (tests, fuzzing).
struct SceneFileTarget {
    int* previewFirstFrame;
    int* previewLastFrame;
    SceneObject** camera;  // the entry that receives the sampled camera motion
    bool (*loadObject)(void* context, const char* path);
    void* context;
    // "SubPatchLevel": the display level for the object loaded last; may be null.
    void (*setSubPatchLevel)(void* context, int level);
};

enum class SceneFileResult { Read, CannotOpen, FrameTableFailed };

// Longest frame table a scene file may ask for (about 4.8 hours at 60 frames a second).
constexpr int kMaxSceneFrames = 1 << 20;

// Reads the scene file at path (after its "LWSC" magic was checked) into target.
SceneFileResult readSceneFile(const char* path, const SceneFileTarget& target);

// Frees the arrays of one entry and the entry itself (entries are malloc'ed).
void freeSceneObject(SceneObject* object);

// ---- What the LightWave surface model makes of a layer's polygons, without GL ----

struct LightWaveShapeCounts {
    int tessellatedPolygons;  // concave or holed polygons...
    int tessellatedTriangles; // ...and the triangles drawn for them
    int splitPolygons;        // non-planar convex polygons...
    int splitTriangles;       // ...and the triangles drawn for them
    int cagePolygons;         // SubPatch (PTCH) polygons...
    int subdividedPolygons;   // ...and the quads drawn for them at the level
};

// The counts for a layer of a loaded object at the given SubPatch display level.
LightWaveShapeCounts lightwaveShapeCounts(const ModelLayer& layer, int subPatchLevel);

// ---- What the loaders find in a show folder, without GL ----
// The show's own lookups and choices, for tools that check a folder as the show would read it.

struct Model;
struct ModelSurface;
struct ModelTexture;

// Scene files that load scene files nest at most this deep; a deeper one is refused.
constexpr int kMaxSceneFileNesting = 8;

enum class ContentKind { Missing, Object, SceneFile, Unknown };

// What Scene::loadFile finds at path (slashes forward): the file opened (as written, else in
// other letter cases; empty when Missing), its first characters (at most four, up to a line
// end) and the kind they make it.
struct ContentFile {
    ContentKind kind;
    std::string opened;
    std::string magic;
};
ContentFile identifyContentFile(const std::string& path);

// The path a scene file's object is loaded by: as the scene writes it (slashes forward) when the
// working directory holds it, else the first candidate place relative to the scene file's folder.
std::string sceneObjectPath(std::string written, const std::string& sceneFile);

// The name of the entry an import gives the first layer of the object file at path (later
// layers are named after themselves).
std::string objectEntryName(const std::string& path, const ModelLayer& firstLayer);

// The layer whose image the surface model reads for a surface, or null.
const ModelTexture* shownImageLayer(const ModelSurface& surface, SurfaceModel model);

// The image file an image-map layer names, slashes forward; nothing when the layer is not an
// image map or names no clip of the model.
std::optional<std::string> imageLayerFile(const ModelTexture& texture, const Model& model);

// A surface whose texture is grabbed from the screen ("screenshoot") reads no image.
bool grabsScreen(const ModelSurface& surface);

// The image the show reads for a texture named written (slashes forward) in the object file
// opened as objectFile: as written, else in other letter cases, else at the places where content
// made elsewhere keeps it; the first that decodes. used receives the path read. Null when none
// decodes; the caller frees the image.
SDL_Surface* findTextureImage(const std::string& written, const std::string& objectFile, std::string& used);

// IMG_Load of path as written, else of the path found in other letter cases (the font's road).
// Null when both fail.
SDL_Surface* loadImageFile(const std::string& path);

// What the LightWave surface model does not draw of a surface, one line per feature
// ("surface 'NAME': FEATURE not drawn"); the import logs the same lines.
std::vector<std::string> undrawnFeatures(const ModelSurface& surface);
