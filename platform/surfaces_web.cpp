// Image surfaces in plain memory for the browser build: emscripten's SDL keeps a surface's
// pixels in a canvas and converts through it, which neither leaves the bytes where the show reads
// them nor keeps them exact. Images are read with stb_image (from Debian's libstb-dev).
#include "platform/sdl.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

#include <cstdlib>
#include <cstring>
#include <unordered_set>

// The display surface goes to SDL's own.
#undef SDL_FreeSurface

namespace {

// The surfaces made here; any other (the display surface) is SDL's own.
std::unordered_set<SDL_Surface*>& ownSurfaces()
{
    static std::unordered_set<SDL_Surface*> surfaces;
    return surfaces;
}

int shiftOf(Uint32 mask)
{
    int shift = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

Uint32 readPixel(const unsigned char* p, int bytes)
{
    Uint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<Uint32>(p[i]) << (8 * i);
    return value;
}

void writePixel(unsigned char* p, int bytes, Uint32 value)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}

// One channel of a layout: where its bits lie in a pixel.
struct Channel {
    Uint32 mask;
    int shift;
};

Channel channelOf(Uint32 mask)
{
    return Channel{mask, shiftOf(mask)};
}

Uint8 take(Uint32 pixel, Channel c)
{
    return static_cast<Uint8>((pixel & c.mask) >> c.shift);
}

Uint32 place(Uint8 value, Channel c)
{
    return (static_cast<Uint32>(value) << c.shift) & c.mask;
}

}  // namespace

SDL_Surface* webCreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 rmask, Uint32 gmask,
                                 Uint32 bmask, Uint32 amask)
{
    if (width <= 0 || height <= 0 || (depth != 24 && depth != 32))
        return nullptr;
    auto* surface = static_cast<SDL_Surface*>(std::calloc(1, sizeof(SDL_Surface)));
    auto* format = static_cast<SDL_PixelFormat*>(std::calloc(1, sizeof(SDL_PixelFormat)));
    const int bytes = depth / 8;
    // Rows padded to four bytes, as SDL lays them out.
    const int pitch = (width * bytes + 3) & ~3;
    void* pixels = std::calloc(static_cast<size_t>(pitch), static_cast<size_t>(height));
    if (!surface || !format || !pixels) {
        std::free(surface);
        std::free(format);
        std::free(pixels);
        return nullptr;
    }
    format->BitsPerPixel = static_cast<Uint8>(depth);
    format->BytesPerPixel = static_cast<Uint8>(bytes);
    format->Rmask = rmask;
    format->Gmask = gmask;
    format->Bmask = bmask;
    format->Amask = amask;
    format->Rshift = static_cast<Uint8>(shiftOf(rmask));
    format->Gshift = static_cast<Uint8>(shiftOf(gmask));
    format->Bshift = static_cast<Uint8>(shiftOf(bmask));
    format->Ashift = static_cast<Uint8>(shiftOf(amask));
    surface->flags = flags;
    surface->format = format;
    surface->w = width;
    surface->h = height;
    surface->pitch = pitch;
    surface->pixels = pixels;
    ownSurfaces().insert(surface);
    return surface;
}

// Each pixel's channels moved to the masks of format; a source without alpha gives full alpha,
// and a 24-bit layout keeps no alpha (the font's has its mask beyond its bytes).
SDL_Surface* webConvertSurface(SDL_Surface* surface, const SDL_PixelFormat* format, Uint32 flags)
{
    if (!surface || !format || !ownSurfaces().count(surface))
        return nullptr;
    SDL_Surface* converted = webCreateRGBSurface(flags, surface->w, surface->h, format->BitsPerPixel, format->Rmask,
                                                 format->Gmask, format->Bmask, format->Amask);
    if (!converted)
        return nullptr;
    const SDL_PixelFormat& from = *surface->format;
    const int fromBytes = from.BytesPerPixel;
    const int toBytes = format->BytesPerPixel;
    const Channel fromR = channelOf(from.Rmask), fromG = channelOf(from.Gmask), fromB = channelOf(from.Bmask);
    const Channel fromA = channelOf(from.Amask);
    const Channel toR = channelOf(format->Rmask), toG = channelOf(format->Gmask), toB = channelOf(format->Bmask);
    const Channel toA = channelOf(format->Amask);
    for (int y = 0; y < surface->h; ++y) {
        const auto* source = static_cast<const unsigned char*>(surface->pixels) + y * surface->pitch;
        auto* target = static_cast<unsigned char*>(converted->pixels) + y * converted->pitch;
        for (int x = 0; x < surface->w; ++x, source += fromBytes, target += toBytes) {
            const Uint32 pixel = readPixel(source, fromBytes);
            const Uint8 alpha = fromA.mask ? take(pixel, fromA) : 255;
            const Uint32 value = place(take(pixel, fromR), toR) | place(take(pixel, fromG), toG) |
                                 place(take(pixel, fromB), toB) | place(alpha, toA);
            writePixel(target, toBytes, value);
        }
    }
    return converted;
}

void webFreeSurface(SDL_Surface* surface)
{
    if (!surface)
        return;
    if (!ownSurfaces().erase(surface)) {
        SDL_FreeSurface(surface);
        return;
    }
    std::free(surface->pixels);
    std::free(surface->format);
    std::free(surface);
}

SDL_Surface* webLoadImage(const char* path)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!path || !stbi_info(path, &width, &height, &channels))
        return nullptr;
    // Grey becomes RGB; an image with alpha (or a transparent colour) keeps it.
    const int wanted = (channels == 2 || channels == 4) ? 4 : 3;
    unsigned char* decoded = stbi_load(path, &width, &height, &channels, wanted);
    if (!decoded)
        return nullptr;
    SDL_Surface* surface = webCreateRGBSurface(0, width, height, wanted * 8, 0x000000FF, 0x0000FF00, 0x00FF0000,
                                               wanted == 4 ? 0xFF000000 : 0);
    if (surface) {
        const size_t row = static_cast<size_t>(width) * static_cast<size_t>(wanted);
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<unsigned char*>(surface->pixels) + y * surface->pitch, decoded + y * row, row);
    }
    stbi_image_free(decoded);
    return surface;
}
