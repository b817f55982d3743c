// The road of a texture: finding a clip's image (as written, by letter case, then at the
// places content made elsewhere keeps it), reading it, grabbing the frame for screen
// surfaces, converting to the upload layout and uploading it as a mipmapped texture.
#include "engine/internal.h"
#include "engine/gl.h"

#include "platform/platform.h"

#include <SDL_image.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kGrabSize = 256;  // side of a screen-grab texture

// IMG_Load of a path that exists as written, or else in other letter cases.
SDL_Surface* loadFoundImage(const std::string& path)
{
    std::string found = existingPath(path.c_str());
    return found.empty() ? nullptr : IMG_Load(found.c_str());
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

// Half the size (each side rounded up), each texel the mean of the up to four it covers.
SDL_Surface* halved(const SDL_Surface* image)
{
    int bytes = image->format->BytesPerPixel;
    int w = (image->w + 1) / 2;
    int h = (image->h + 1) / 2;
    SDL_Surface* half = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bytes * 8, image->format->Rmask,
                                             image->format->Gmask, image->format->Bmask, image->format->Amask);
    if (!half)
        return nullptr;
    const auto* source = static_cast<const unsigned char*>(image->pixels);
    auto* target = static_cast<unsigned char*>(half->pixels);
    for (int y = 0; y < h; ++y) {
        int y0 = 2 * y;
        int y1 = y0 + 1 < image->h ? y0 + 1 : y0;
        for (int x = 0; x < w; ++x) {
            int x0 = 2 * x;
            int x1 = x0 + 1 < image->w ? x0 + 1 : x0;
            for (int c = 0; c < bytes; ++c) {
                int sum = source[y0 * image->pitch + x0 * bytes + c] + source[y0 * image->pitch + x1 * bytes + c] +
                          source[y1 * image->pitch + x0 * bytes + c] + source[y1 * image->pitch + x1 * bytes + c];
                target[y * half->pitch + x * bytes + c] = static_cast<unsigned char>((sum + 2) / 4);
            }
        }
    }
    return half;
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

// The first place that holds a readable image, or null: the path as written in other letter
// cases, then the candidate places (each also in other letter cases).
SDL_Surface* loadFromCandidates(const std::string& written, const std::string& objectPath, std::string& used)
{
    std::vector<std::string> places = {written};
    std::vector<std::string> candidates = contentCandidates(written, folderOf(objectPath), true);
    places.insert(places.end(), candidates.begin(), candidates.end());
    for (const std::string& place : places) {
        std::string found = place == written ? findPathIgnoringCase(written.c_str()) : existingPath(place.c_str());
        if (found.empty() || found == written)
            continue;
        if (SDL_Surface* image = IMG_Load(found.c_str())) {
            used = found;
            return image;
        }
    }
    return nullptr;
}

}  // namespace

SDL_Surface* fitTextureLimit(SDL_Surface* image, int limit)
{
    while (limit > 0 && image && (image->w > limit || image->h > limit)) {
        SDL_Surface* half = halved(image);
        SDL_FreeSurface(image);
        image = half;
    }
    return image;
}

SDL_PixelFormat rgbLayout(int bytesPerPixel, Uint32 alphaMask)
{
    SDL_PixelFormat format;
    std::memset(&format, 0, sizeof format);
    format.BitsPerPixel = static_cast<Uint8>(bytesPerPixel * 8);
    format.BytesPerPixel = static_cast<Uint8>(bytesPerPixel);
    format.Rmask = 0x000000FF;
    format.Gmask = 0x0000FF00;
    format.Bmask = 0x00FF0000;
    format.Amask = alphaMask;
    format.Rshift = 0;
    format.Gshift = 8;
    format.Bshift = 16;
    format.Ashift = alphaMask ? 24 : 0;
    return format;
}

SDL_Surface* loadImageFile(const std::string& path)
{
    if (SDL_Surface* image = IMG_Load(path.c_str()))
        return image;
    std::string found = findPathIgnoringCase(path.c_str());
    return found.empty() || found == path ? nullptr : IMG_Load(found.c_str());
}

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

SDL_Surface* findTextureImage(const std::string& written, const std::string& objectFile, std::string& used)
{
    if (SDL_Surface* image = IMG_Load(written.c_str())) {
        used = written;
        return image;
    }
    return loadFromCandidates(written, objectFile, used);
}

SDL_Surface* readTextureImage(const std::string& written, const std::string& objectPath, ImageSearch& search)
{
    if (SDL_Surface* image = IMG_Load(written.c_str()))
        return image;
    auto known = search.found.find(written);
    if (known != search.found.end())
        return known->second.empty() ? nullptr : loadFoundImage(known->second);
    std::string used;
    SDL_Surface* image = loadFromCandidates(written, objectPath, used);
    search.found[written] = used;
    if (image)
        Scene::logInfo(("Image '" + written + "' trouvee sous '" + used + "'").c_str());
    return image;
}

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

bool uploadSurfaceImage(SceneSurface& entry, SDL_Surface* image, bool screenGrab, int& width, int& height)
{
    SDL_PixelFormat format = rgbLayout(entry.alphaZeroColor ? 4 : 3, entry.alphaZeroColor ? 0xFF000000 : 0);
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
    // The upload must not depend on how GLU copes with an image larger than GL takes.
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    converted = fitTextureLimit(converted, limit);
    if (!converted)
        return false;
    uploadTexture(entry, converted);
    width = converted->w;
    height = converted->h;
    SDL_FreeSurface(converted);
    return true;
}
