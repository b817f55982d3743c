// Bitmap font: a square grid of 256 glyph cells in one texture, one display list per cell,
// and text drawn in a projection of the window's pixels.
#include "engine/internal.h"
#include "engine/gl.h"

#include "platform/platform.h"

#include <cstring>
#include <string>

namespace {

constexpr int kFirstDrawnCode = 32;  // code 32 draws cell 0

void compileGlyphList(GLuint list, int cell, int n, float cellSize, float advance)
{
    float step = 1.0f / cellSize;
    float s = static_cast<float>(cell % n) / cellSize;
    float t = static_cast<float>(cell / n) / cellSize;
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    // Image row 0 is the top of the picture and the quad's y points up: t goes to the top edge.
    glTexCoord2f(s, t + step);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(s + step, t + step);
    glVertex2f(cellSize, 0.0f);
    glTexCoord2f(s + step, t);
    glVertex2f(cellSize, cellSize);
    glTexCoord2f(s, t);
    glVertex2f(0.0f, cellSize);
    glEnd();
    glTranslatef(advance, 0.0f, 0.0f);
    glEndList();
}

// Codes below 32 would name lists outside the font's block: they draw nothing and do not
// move the pen. Each run of drawable codes goes to GL in one call.
void callGlyphLists(const unsigned char* text)
{
    const unsigned char* run = text;
    for (const unsigned char* c = text;; ++c) {
        if (*c >= kFirstDrawnCode)
            continue;
        if (c > run)
            glCallLists(static_cast<GLsizei>(c - run), GL_UNSIGNED_BYTE, run);
        if (*c == 0)
            return;
        run = c + 1;
    }
}

}  // namespace

SDL_Surface* Scene::loadImage(const char* path)
{
    if (!path)
        return nullptr;
    std::string file(path);
    toForwardSlashes(file.data());
    SDL_Surface* loaded = loadImageFile(file);
    if (!loaded) {
        logError(imageNotLoadedText(file).c_str());
        return nullptr;
    }
    // 24 bits with an alpha mask beyond them: the font's own layout, alpha dropped.
    SDL_PixelFormat format = rgbLayout(3, 0xFF000000);
    SDL_Surface* converted = SDL_ConvertSurface(loaded, &format, SDL_HWSURFACE);
    if (converted) {
        std::string line = "Chargement Image '" + file + "' w=" + std::to_string(converted->w) +
                           " h=" + std::to_string(converted->h) + " reussi";
        logInfo(line.c_str());
    }
    SDL_FreeSurface(loaded);
    return converted;
}

void Scene::loadFont(const char* path, int n, float advance)
{
    // 0 would give an empty grid; 64 and above are not slots.
    if (n < 1 || n >= kMaxFontSlots)
        return;
    SDL_Surface* image = loadImage(path);
    if (!image) {
        logError(kFontNotLoadedText);
        return;
    }
    // Reloading a slot gives its old lists back first.
    if (fontSlotUsed[n])
        glDeleteLists(fontLists[n], 256);
    fontLists[n] = glGenLists(256);
    fontSlotUsed[n] = true;
    fontCellSize = static_cast<float>(n);

    glBindTexture(GL_TEXTURE_2D, fontTextures[n]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, image->w, image->h, GL_RGB, GL_UNSIGNED_BYTE, image->pixels);
    SDL_FreeSurface(image);

    glBindTexture(GL_TEXTURE_2D, fontTextures[n]);
    for (int cell = 0; cell < 256; ++cell)
        compileGlyphList(fontLists[n] + cell, cell, n, fontCellSize, advance);
}

void Scene::drawText(int x, int y, int n, const char* text)
{
    if (n < 0 || n >= kMaxFontSlots || !fontSlotUsed[n])
        return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Additive blending hides the black background of the glyph squares.
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_BLEND);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, kWindowWidth, 0.0, kWindowHeight, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // The object lists may have left texturing off (an untextured surface last): glyphs are
    // always drawn textured, and the enable state is given back as it was.
    GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, fontTextures[n]);
    glTranslatef(static_cast<float>(x), static_cast<float>(kWindowHeight) - static_cast<float>(y), 0.0f);
    glListBase(fontLists[n] - kFirstDrawnCode);
    if (text)
        callGlyphLists(reinterpret_cast<const unsigned char*>(text));
    if (!textured)
        glDisable(GL_TEXTURE_2D);

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}
