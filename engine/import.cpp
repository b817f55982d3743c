// Scene::loadFile: dispatch on the file's magic, and the import of a LightWave object
// (layers into object entries, surfaces into surface entries with their textures).
#include "engine/engine.h"

#include "objreader/objreader.h"
#include "platform/platform.h"

#include <GL/glu.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A scene file may load scene files; deeper nesting than this (a scene that loads itself,
// directly or through others) is refused instead of recursing without end.
constexpr int kMaxSceneFileNesting = 8;
int sceneFileNesting = 0;

constexpr int kGrabSize = 256;  // side of a screen-grab texture

bool contains(const char* text, const char* mark)
{
    return text && std::strstr(text, mark) != nullptr;
}

std::string textOrEmpty(const char* text)
{
    return text ? std::string(text) : std::string();
}

// Pixel layout of uploaded images: bytes red, green, blue (and alpha) in memory order.
SDL_PixelFormat uploadFormat(bool withAlpha)
{
    SDL_PixelFormat format;
    std::memset(&format, 0, sizeof format);
    format.BitsPerPixel = withAlpha ? 32 : 24;
    format.BytesPerPixel = withAlpha ? 4 : 3;
    format.Rmask = 0x000000FF;
    format.Gmask = 0x0000FF00;
    format.Bmask = 0x00FF0000;
    format.Amask = withAlpha ? 0xFF000000 : 0;
    format.Rshift = 0;
    format.Gshift = 8;
    format.Bshift = 16;
    format.Ashift = withAlpha ? 24 : 0;
    return format;
}

// The clip's file name; Model keeps it in the field of the clip's source kind.
const char* clipFileName(const ModelClip& clip)
{
    if (clip.type == modelId("ISEQ"))
        return clip.seqPrefix;
    if (clip.type == modelId("ANIM"))
        return clip.animName;
    if (clip.type == modelId("XREF"))
        return clip.xrefName;
    if (clip.type == modelId("STCC"))
        return clip.cycleName;
    return clip.stillName;
}

// The back buffer as it stands, bottom row first, in the frame's true colours.
SDL_Surface* grabFrameBuffer(const SDL_Surface* display)
{
    int w = display->w;
    int h = display->h;
    SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0x000000FF, 0x0000FF00, 0x00FF0000, 0);
    if (!image)
        return nullptr;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Row by row, so the surface's own row pitch is respected.
    auto* pixels = static_cast<unsigned char*>(image->pixels);
    for (int row = 0; row < h; ++row)
        glReadPixels(0, row, w, 1, GL_RGB, GL_UNSIGNED_BYTE, pixels + row * image->pitch);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return image;
}

// Black texels get full alpha and all others none; the alpha test then drops the black ones.
void markBlackTexels(SDL_Surface* image)
{
    auto* pixels = static_cast<unsigned char*>(image->pixels);
    for (int y = 0; y < image->h; ++y) {
        unsigned char* p = pixels + y * image->pitch;
        for (int x = 0; x < image->w; ++x, p += 4)
            p[3] = (p[0] == 0 && p[1] == 0 && p[2] == 0) ? 255 : 0;
    }
}

// 256 x 256 RGB reduction of a screen grab: every (w div 256)-th column of every
// (h div 256)-th row, from the first row of the image.
SDL_Surface* reduceGrab(const SDL_Surface* image)
{
    SDL_Surface* reduced = SDL_CreateRGBSurface(SDL_SWSURFACE, kGrabSize, kGrabSize, 24, 0x000000FF, 0x0000FF00,
                                                0x00FF0000, 0);
    if (!reduced)
        return nullptr;
    float sx = static_cast<float>(image->w / kGrabSize);
    float sy = static_cast<float>(image->h / kGrabSize);
    const auto* source = static_cast<const unsigned char*>(image->pixels);
    auto* target = static_cast<unsigned char*>(reduced->pixels);
    float fy = 0.0f;
    for (int r = 0; r < kGrabSize; ++r, fy += sy) {
        float fx = 0.0f;
        const unsigned char* sourceRow = source + static_cast<int>(fy) * image->pitch;
        unsigned char* targetRow = target + r * reduced->pitch;
        for (int k = 0; k < kGrabSize; ++k, fx += sx)
            std::memcpy(targetRow + k * 3, sourceRow + static_cast<int>(fx) * 3, 3);
    }
    return reduced;
}

void uploadTexture(const SceneSurface& entry, const SDL_Surface* image)
{
    glBindTexture(GL_TEXTURE_2D, entry.textureName);
    if (entry.alphaZeroColor)
        gluBuild2DMipmaps(GL_TEXTURE_2D, 4, image->w, image->h, GL_RGBA, GL_UNSIGNED_BYTE, image->pixels);
    else
        gluBuild2DMipmaps(GL_TEXTURE_2D, 3, image->w, image->h, GL_RGB, GL_UNSIGNED_BYTE, image->pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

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

// Converts, prepares and uploads a surface's image; false when the conversion fails.
bool uploadSurfaceImage(SceneSurface& entry, SDL_Surface* image, bool screenGrab, int& width, int& height)
{
    SDL_PixelFormat format = uploadFormat(entry.alphaZeroColor);
    SDL_Surface* converted = SDL_ConvertSurface(image, &format, SDL_SWSURFACE);
    if (!converted)
        return false;
    if (entry.alphaZeroColor) {
        markBlackTexels(converted);
    } else if (screenGrab) {
        SDL_Surface* reduced = reduceGrab(converted);
        SDL_FreeSurface(converted);
        if (!reduced)
            return false;
        converted = reduced;
    }
    uploadTexture(entry, converted);
    width = converted->w;
    height = converted->h;
    SDL_FreeSurface(converted);
    return true;
}

// Reads (or grabs) the image of a surface's first colour texture and uploads it.
void loadSurfaceTexture(Scene& scene, SceneSurface& entry, const ModelSurface& surface, const Model& model)
{
    const ModelTexture* texture = surface.colorTextures;
    if (texture->type != modelId("IMAP"))
        return;
    const ModelClip* clip = findClip(model.clips, texture->clipIndex);
    if (!clip)
        return;
    std::string file = textOrEmpty(clipFileName(*clip));
    toForwardSlashes(file.data());

    bool screenGrab = contains(surface.name, "screenshoot");
    SDL_Surface* image = screenGrab ? nullptr : IMG_Load(file.c_str());
    setSurfaceModes(entry, surface.name, file);
    if (screenGrab)
        image = grabFrameBuffer(scene.videoSurface);
    if (!image) {
        Scene::logError(("impossible de charger '" + file + "'").c_str());
        return;
    }
    entry.hasImage = true;
    int width = 0;
    int height = 0;
    bool uploaded = uploadSurfaceImage(entry, image, screenGrab, width, height);
    SDL_FreeSurface(image);
    entry.textured = uploaded;
    if (uploaded)
        Scene::logInfo(("Chargement surface '" + file + "' w=" + std::to_string(width) + " h=" +
                        std::to_string(height)).c_str());
}

void importSurface(Scene& scene, const ModelSurface& surface, const Model& model)
{
    // An existing entry of that name keeps its texture and modes.
    SceneSurface* entry = scene.addSurface(surface.name);
    if (!entry)
        return;
    setMaterial(*entry, surface);
    if (!surface.colorTextures) {
        entry->textured = false;
        return;
    }
    loadSurfaceTexture(scene, *entry, surface, model);
}

// A polygon's surface entry, when it has one whose image was read.
SceneSurface* linkSurface(Scene& scene, const ModelPolygon& polygon)
{
    if (!polygon.surface)
        return nullptr;
    SceneSurface* entry = scene.findSurface(polygon.surface->name);
    if (entry && entry->hasImage)
        return entry;
    Scene::logError(("Attention echec lors de la recherche d'une surface, '" + textOrEmpty(polygon.surface->name) +
                     "' non trouve").c_str());
    return nullptr;
}

bool cornersInRange(const ModelPolygon& polygon, int pointCount)
{
    for (int j = 0; j < polygon.cornerCount; ++j) {
        if (polygon.corners[j].point < 0 || polygon.corners[j].point >= pointCount)
            return false;
    }
    return true;
}

// Copies one polygon. A polygon without corners, or whose corners name points the layer
// does not have, stays an empty record.
void importPolygon(Scene& scene, ScenePolygon& record, const ModelPolygon& polygon, int pointCount)
{
    if (polygon.cornerCount <= 0 || !polygon.corners || !cornersInRange(polygon, pointCount))
        return;
    int n = polygon.cornerCount;
    record.vertexRefs = static_cast<int*>(std::calloc(n, sizeof(int)));
    record.vertexNormals = static_cast<float(*)[3]>(std::calloc(n, sizeof(float[3])));
    if (!record.vertexRefs || !record.vertexNormals) {
        std::free(record.vertexRefs);
        std::free(record.vertexNormals);
        record.vertexRefs = nullptr;
        record.vertexNormals = nullptr;
        return;
    }
    record.vertexCount = n;
    record.surface = linkSurface(scene, polygon);
    if (record.surface && polygon.texCoords)
        record.vertexUVs = static_cast<float(*)[2]>(std::calloc(n, sizeof(float[2])));
    for (int j = 0; j < n; ++j) {
        const ModelCorner& corner = polygon.corners[j];
        record.vertexRefs[j] = corner.point;
        std::memcpy(record.vertexNormals[j], corner.normal, sizeof(float[3]));
        if (record.vertexUVs) {
            record.vertexUVs[j][0] = polygon.texCoords[2 * j];
            record.vertexUVs[j][1] = polygon.texCoords[2 * j + 1];
        }
    }
}

void importLayer(Scene& scene, SceneObject& entry, const ModelLayer& layer)
{
    int pointCount = layer.points.items ? layer.points.count : 0;
    if (pointCount > 0) {
        entry.points = static_cast<float(*)[3]>(std::calloc(pointCount, sizeof(float[3])));
        if (entry.points) {
            entry.pointCount = pointCount;
            for (int i = 0; i < pointCount; ++i)
                std::memcpy(entry.points[i], layer.points.items[i].pos, sizeof(float[3]));
        }
    }
    int polygonCount = layer.polygons.items ? layer.polygons.count : 0;
    if (polygonCount > 0) {
        entry.polygons = static_cast<ScenePolygon*>(std::calloc(polygonCount, sizeof(ScenePolygon)));
        if (entry.polygons) {
            entry.polygonCount = polygonCount;
            for (int p = 0; p < polygonCount; ++p)
                importPolygon(scene, entry.polygons[p], layer.polygons.items[p], entry.pointCount);
        }
    }
}

std::string entryNameFor(const std::string& path, const ModelLayer& firstLayer)
{
    std::size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return textOrEmpty(firstLayer.name) + base;
}

bool importObject(Scene& scene, const std::string& path)
{
    Scene::logInfo("Chargement d'un Objet en cours");
    Model* model = loadObject(path.c_str(), nullptr, nullptr);
    if (!model) {
        Scene::logError("Probleme de chargement, lwobj is not chargeable");
        return false;
    }
    if (!model->layers) {
        freeModel(model);
        Scene::logError("Probleme de chargement, lwobj Aucun Layer");
        return false;
    }
    std::string name = entryNameFor(path, *model->layers);
    SceneObject* entry = scene.addObject(name.c_str());
    if (entry)
        std::snprintf(entry->sourcePath, sizeof entry->sourcePath, "%s", path.c_str());
    Scene::logInfo((name + " Chargement ok").c_str());
    if (!entry)
        Scene::fatal("Saturation d'allocation d'objets");
    entry->hasGeometry = true;

    for (const ModelSurface* s = model->surfaces; s; s = s->next)
        importSurface(scene, *s, *model);
    for (const ModelLayer* layer = model->layers; layer; layer = layer->next) {
        importLayer(scene, *entry, *layer);
        if (!layer->next)
            break;
        entry = scene.addObject(layer->next->name);
        if (!entry)
            Scene::fatal("Saturation d'allocation d'objets");
        entry->hasGeometry = true;
    }
    freeModel(model);
    Scene::logInfo("fin de chargement");
    return true;
}

bool loadObjectFromSceneFile(void* context, const char* path)
{
    return static_cast<Scene*>(context)->loadFile(path);
}

bool readScene(Scene& scene, const std::string& path)
{
    if (sceneFileNesting >= kMaxSceneFileNesting) {
        Scene::logError(("Scene imbriquee trop profondement, '" + path + "' ignoree").c_str());
        return false;
    }
    SceneFileTarget target{&scene.previewFirstFrame, &scene.previewLastFrame, &scene.camera,
                           loadObjectFromSceneFile, &scene};
    ++sceneFileNesting;
    SceneFileResult result = readSceneFile(path.c_str(), target);
    --sceneFileNesting;
    if (result == SceneFileResult::FrameTableFailed)
        Scene::fatal("Probleme a la reallocation d'une table de positions");
    return result == SceneFileResult::Read;
}

// The first four bytes of the file (fewer when it is shorter or has a line end first).
bool readMagic(const std::string& path, char (&magic)[5])
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    if (!std::fgets(magic, sizeof magic, file))
        magic[0] = '\0';
    std::fclose(file);
    return true;
}

}  // namespace

bool Scene::loadFile(const char* pathText)
{
    if (!pathText) {
        logError(" Pointeur nom fichier foireux ");
        return false;
    }
    std::string path(pathText);
    toForwardSlashes(path.data());
    char magic[5] = {};
    if (!readMagic(path, magic)) {
        logError((" '" + path + "' Fichier Inexistant").c_str());
        return false;
    }
    logInfo(magic);
    if (std::strcmp(magic, "LWSC") == 0)
        return readScene(*this, path);
    if (std::strcmp(magic, "FORM") == 0)
        return importObject(*this, path);
    logInfo("Format inconnu");
    return false;
}
