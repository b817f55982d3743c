// GL calls in the forms WebGL lacks, for the browser build's engine (through engine/gl.h).
#pragma once

#include <GL/gl.h>

// glReadPixels as GL 1.1 takes it: WebGL reads RGBA only; RGB is read as RGBA and packed here,
// rows aligned by GL_PACK_ALIGNMENT.
void webReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels);
#define glReadPixels webReadPixels
