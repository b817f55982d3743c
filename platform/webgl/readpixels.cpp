// GL calls in the forms WebGL lacks (see readpixels.h).
#include "platform/webgl/readpixels.h"

#include <cstddef>
#include <cstring>
#include <vector>

#undef glReadPixels

// Takes over only non-empty RGB byte reads; other requests go to the GL unchanged, since the
// #undef above makes the name mean the GL's own call again.
void webReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels)
{
    if (format != GL_RGB || type != GL_UNSIGNED_BYTE || width <= 0 || height <= 0) {
        glReadPixels(x, y, width, height, format, type, pixels);
        return;
    }
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // The temporary rows are width * 4 bytes, so an alignment of 4 adds no padding. A caller's 8
    // would pad odd widths and overrun rgba.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    // Rounds up to the caller's alignment: width 5 gives 15 bytes and, aligned by 4, a pitch of
    // 16.
    const std::size_t pitch = alignment > 1 ? (rowBytes + alignment - 1) / alignment * alignment : rowBytes;
    auto* target = static_cast<unsigned char*>(pixels);
    for (GLsizei row = 0; row < height; ++row) {
        const unsigned char* source = &rgba[static_cast<std::size_t>(row) * width * 4];
        unsigned char* out = target + row * pitch;
        for (GLsizei i = 0; i < width; ++i)
            std::memcpy(out + i * 3, source + i * 4, 3);
    }
}
