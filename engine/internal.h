// What the engine's files share beside the public engine.h: where content made elsewhere
// keeps its files, the image pipeline, and the LightWave surface mode.
#pragma once

#include "engine/engine.h"
#include "objreader/objreader.h"

#include <map>
#include <string>
#include <vector>

// ---- Content paths (contentpaths.cpp) ----

// The folder part of path ("" when it has none).
std::string folderOf(const std::string& path);

// The places to try, in order, for a path written in a file of folder (both with forward
// slashes) that does not exist as written: the path without drive prefix and leading
// slashes; each tail of it (leading folders dropped one at a time) under folder, then under
// each parent of folder up to the working directory; and, with imagesFolder, the file name
// under "IMAGES/". A fixed, bounded list that never leaves the working directory's tree.
std::vector<std::string> contentCandidates(const std::string& written, const std::string& folder,
                                           bool imagesFolder);

// The first of contentCandidates(written, folder, false) that exists (also in other letter
// cases), as listed; empty when none does.
std::string findContentFile(const std::string& written, const std::string& folder);

// ---- Image pipeline (images.cpp) ----

// What one import has found of its images: path as written -> path used ("" when none).
struct ImageSearch {
    std::map<std::string, std::string> found;
};

// 24 bits (3 bytes) or 32 bits (4 bytes) per pixel, bytes in memory order red, green, blue
// (and alpha); alphaMask is the layout's alpha mask.
SDL_PixelFormat rgbLayout(int bytesPerPixel, Uint32 alphaMask);

// The clip's file name; Model keeps it in the field of the clip's source kind.
const char* clipFileName(const ModelClip& clip);

// The image of a clip named written in the object file at objectPath: the path as written,
// then in other letter cases, then the candidate places. A substitution is logged once per
// image and import. Null when every place fails (nothing is logged then).
SDL_Surface* readTextureImage(const std::string& written, const std::string& objectPath, ImageSearch& search);

// The back buffer as it stands, bottom row first, in the frame's true colours.
SDL_Surface* grabFrameBuffer(const SDL_Surface* display);

// The image halved (each side rounded up, texels averaged) until neither side exceeds limit;
// takes the image, returns it or its reduction (null when memory runs out). Images in the
// 3- or 4-byte upload layout.
SDL_Surface* fitTextureLimit(SDL_Surface* image, int limit);

// Converts the image to the upload layout of entry's mode (marking black texels, reducing a
// screen grab, halving an image larger than GL takes) and uploads it into entry's texture.
// False when the conversion fails; width and height receive the uploaded size.
bool uploadSurfaceImage(SceneSurface& entry, SDL_Surface* image, bool screenGrab, int& width, int& height);

// ---- Surface models (designmodel.cpp, lightwave/model.cpp) ----

// What one object import works with besides the Scene and the Model.
struct ObjectImport {
    const std::string& path;  // as written: entry names and messages
    const std::string& file;  // as opened: candidate places of its images
    ImageSearch images;
};

// The code of one surface model: what the import, the list building and the rendering ask
// of it. A Scene takes one of these when it is made (Scene::surfaceOps).
struct SurfaceModelOps {
    TexCoordMode texCoords;
    // Fills a new surface entry from the object's surface (material, modes, texture).
    void (*importSurface)(Scene& scene, SceneSurface& entry, const ModelSurface& surface, const Model& model,
                          ObjectImport& import);
    // The entry a polygon is drawn with; null when it has none.
    SceneSurface* (*linkSurface)(Scene& scene, const ModelPolygon& polygon);
    // What the model keeps of a polygon beyond points, normals and UVs (record is filled).
    void (*importCorners)(ScenePolygon& record, const ModelPolygon& polygon, const ModelLayer& layer);
    void (*buildLists)(Scene& scene);
    // Draws every object entry under the view already set; lists are built.
    void (*drawObjects)(Scene& scene);
    // Gives back the lists and memory of Scene::surfaceData.
    void (*release)(Scene& scene);
};

const SurfaceModelOps& designSurfaceModel();
const SurfaceModelOps& lightwaveSurfaceModel();

// ---- Shared by both models (import.cpp, render.cpp) ----

// How a layer's polygons meet a surface model: with a scene, each gets its surface entry (and its
// texture coordinates when it has one); importCorners keeps what the model keeps of corners.
struct LayerImport {
    Scene* scene;  // null: no surface entries
    SceneSurface* (*linkSurface)(Scene& scene, const ModelPolygon& polygon);
    void (*importCorners)(ScenePolygon& record, const ModelPolygon& polygon, const ModelLayer& layer);
};

// Copies a layer into an object entry as the show keeps it (entrygeometry.cpp): its points, and each
// polygon whose corners all name points of the layer (any other stays an empty record), with its
// corner normals. The arrays are malloc'd and owned by the entry (freeSceneObject releases them).
void importLayer(const LayerImport& how, SceneObject& entry, const ModelLayer& layer);

bool contains(const char* text, const char* mark);

// Reads (or grabs) the image of a surface's image-map layer and uploads it into entry.
void loadSurfaceTexture(Scene& scene, SceneSurface& entry, const ModelSurface& surface, const ModelTexture& texture,
                        const Model& model, ObjectImport& import);

// Moves the current matrix to an entry's pose (null: stays).
void applyPose(const ObjectPose* pose);

// Moves the current matrix to where the entry stands this frame: its placement, else its pose.
void placeObject(const SceneObject& object);

// Around an entry's drawing: a partly dissolved entry leaves out that share of its pixels.
void beginDissolve(const SceneObject& object);
void endDissolve(const SceneObject& object);

// All lists of a block, in slot order, each under its entry's pose.
void callObjectLists(const Scene& scene, GLuint base);

// ---- The design's model (import.cpp, displaylists.cpp) ----

void importDesignSurface(Scene& scene, SceneSurface& entry, const ModelSurface& surface, const Model& model,
                         ObjectImport& import);
SceneSurface* linkDesignSurface(Scene& scene, const ModelPolygon& polygon);
void buildDesignLists(Scene& scene);

// ---- The LightWave model (lightwave/surfaces.cpp, lightwave/colours.cpp, lightwave/warnings.cpp,
// lightwave/lists.cpp, lightwave/transparency.cpp) ----

// A value of the file (a colour, a share) as GL takes it: clamped to 0 .. 1, NaN as 0
// (lightwave/colours.cpp).
float clampToUnit(float v);

// Sets entry's material from the surface's own values. imageOpacity is the opacity of the
// image layer the entry shows (0 when it shows none).
void setLightWaveMaterial(SceneSurface& entry, const ModelSurface& surface, float imageOpacity);

// LightWave's default surface (grey 200/255, diffuse 1.0), for polygons without a surface.
const SceneSurface& lightwaveDefaultSurface();

void importLightWaveSurface(Scene& scene, SceneSurface& entry, const ModelSurface& surface, const Model& model,
                            ObjectImport& import);
SceneSurface* linkLightWaveSurface(Scene& scene, const ModelPolygon& polygon);

// The corner colours of a polygon whose surface names a vertex-colour map (VCOL), and the
// SubPatch mark of PTCH polygons.
void importLightWaveCorners(ScenePolygon& record, const ModelPolygon& polygon, const ModelLayer& layer);

// One line per surface and feature that the model does not draw.
void warnUndrawnFeatures(const ModelSurface& surface);

void buildLightWaveLists(Scene& scene);
void drawLightWaveObjects(Scene& scene);
void releaseLightWaveData(Scene& scene);

// ---- Scene-file models (import.cpp: the design's; lightwave/scenefile.cpp and
// lightwave/sceneframe.cpp: LightWave's layout) ----

// The code of one scene-file model. A Scene takes one of these when it is made (Scene::sceneFileOps).
struct SceneFileOps {
    // Reads the scene file ("LWSC") at file; path as written, for messages. True when it was read.
    bool (*read)(Scene& scene, const std::string& path, const std::string& file);
    // The vertical field of view, in degrees, of the phase's view at the time of the frame
    // (seconds on the phase's clock); 0: the design's projection.
    double (*lensHeight)(const Scene& scene, double seconds);
    // Once per drawn frame, with the view set and before the objects are drawn: the scene files'
    // items and lights at that time.
    void (*beginFrame)(Scene& scene, double seconds);
    // Gives back Scene::sceneFileData and the GL state it set (called again, does nothing).
    void (*release)(Scene& scene);
};

const SceneFileOps& designSceneFiles();
const SceneFileOps& lightwaveSceneFiles();
