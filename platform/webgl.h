// GL calls in the forms WebGL lacks, for the browser build: the build includes this header in
// every engine source there (and nowhere else).
#pragma once

#include <GL/gl.h>

// glReadPixels as GL 1.1 takes it: WebGL reads RGBA only; RGB is read as RGBA and packed here,
// rows aligned by GL_PACK_ALIGNMENT.
void webReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels);
#define glReadPixels webReadPixels
