/* GLU's GL calls fitted to WebGL: included into every C file of GLU when tools/build-web.sh builds
   it for the browser. */
#include <GL/gl.h>

/* WebGL lacks GL 1.1's pixel-store modes but the alignment: GLU reads them as their defaults (0)
   and sets none of them (it sets them back to what it read). */
static inline int webIsGL11PixelStore(GLenum name)
{
    switch (name) {
    case GL_UNPACK_ROW_LENGTH: case GL_UNPACK_SKIP_ROWS: case GL_UNPACK_SKIP_PIXELS: case GL_UNPACK_SWAP_BYTES:
    case GL_UNPACK_LSB_FIRST: case GL_PACK_ROW_LENGTH: case GL_PACK_SKIP_ROWS: case GL_PACK_SKIP_PIXELS:
    case GL_PACK_SWAP_BYTES: case GL_PACK_LSB_FIRST: case 0x806D /* GL_UNPACK_SKIP_IMAGES */:
    case 0x806E /* GL_UNPACK_IMAGE_HEIGHT */: case 0x806B /* GL_PACK_SKIP_IMAGES */:
    case 0x806C /* GL_PACK_IMAGE_HEIGHT */:
        return 1;
    default:
        return 0;
    }
}

static inline void webGetIntegerv(GLenum name, GLint* values)
{
    if (webIsGL11PixelStore(name))
        *values = 0;
    else
        glGetIntegerv(name, values);
}

static inline void webPixelStorei(GLenum name, GLint value)
{
    if (!webIsGL11PixelStore(name))
        glPixelStorei(name, value);
}

/* WebGL takes the internal format by name only, not as GL 1.0's count of components. */
static inline void webTexImage2D(GLenum target, GLint level, GLint components, GLsizei width, GLsizei height,
                                 GLint border, GLenum format, GLenum type, const GLvoid* pixels)
{
    static const GLint named[5] = {0, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
    glTexImage2D(target, level, components >= 1 && components <= 4 ? named[components] : components, width, height,
                 border, format, type, pixels);
}

#define glGetIntegerv webGetIntegerv
#define glPixelStorei webPixelStorei
#define glTexImage2D webTexImage2D
