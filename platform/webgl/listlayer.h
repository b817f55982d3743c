// Display lists and the fixed pipeline where the GL has neither (WebGL): the engine's list calls,
// and every call that may stand inside a list, are taken by this layer. A list keeps its state
// changes as calls and its begin/end blocks as triangle arrays in a buffer of the GL; calling it
// replays them. Blocks drawn outside lists are drawn the same way. The layer keeps the fixed
// pipeline's state itself (matrices, lighting, colour material, alpha test, stipple: fixedstate.h)
// and draws through a shader path of its own that follows it (shaderpath.h); the GL keeps the
// rest. engine/gl.h includes it in the browser build (with poison.h, which stops every call the
// layer does not take); elsewhere the GL's own lists are called.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

GLuint layerGenLists(GLsizei range);
void layerDeleteLists(GLuint list, GLsizei range);
void layerNewList(GLuint list, GLenum mode);
void layerEndList();
void layerCallList(GLuint list);
void layerCallLists(GLsizei n, GLenum type, const GLvoid* lists);
void layerListBase(GLuint base);

void layerBegin(GLenum mode);
void layerEnd();
void layerVertex3f(GLfloat x, GLfloat y, GLfloat z);
void layerNormal3f(GLfloat x, GLfloat y, GLfloat z);
void layerTexCoord2f(GLfloat s, GLfloat t);
void layerColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);

void layerEnable(GLenum cap);
void layerDisable(GLenum cap);
void layerBindTexture(GLenum target, GLuint texture);
void layerBlendFunc(GLenum source, GLenum destination);
void layerAlphaFunc(GLenum func, GLclampf ref);
void layerDepthMask(GLboolean flag);
void layerCullFace(GLenum mode);
void layerFrontFace(GLenum mode);
void layerMaterialfv(GLenum face, GLenum name, const GLfloat* values);
void layerMaterialf(GLenum face, GLenum name, GLfloat value);
void layerLightfv(GLenum light, GLenum name, const GLfloat* values);
void layerLightModelfv(GLenum name, const GLfloat* values);
void layerLightModeli(GLenum name, GLint value);
void layerColorMaterial(GLenum face, GLenum mode);
void layerTranslatef(GLfloat x, GLfloat y, GLfloat z);
void layerPushMatrix();
void layerPopMatrix();
void layerLoadIdentity();
void layerLoadMatrixf(const GLfloat* matrix);
void layerMultMatrixf(const GLfloat* matrix);
void layerClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void layerRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void layerPolygonStipple(const GLubyte* mask);
// The layer's own state where it keeps it, the GL's otherwise.
GLboolean layerIsEnabled(GLenum cap);
void layerGetFloatv(GLenum name, GLfloat* values);
void layerMatrixMode(GLenum mode);
void layerOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar);
void layerShadeModel(GLenum mode);
void layerTexParameteri(GLenum target, GLenum name, GLint value);
void layerPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
void layerLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY, GLdouble centreZ,
                 GLdouble upX, GLdouble upY, GLdouble upZ);
GLint layerBuild2DMipmaps(GLenum target, GLint components, GLsizei width, GLsizei height, GLenum format, GLenum type,
                          const void* pixels);

// The GL's names stand for the layer's, unless the includer calls both by their own names.
#ifndef ZELVA_LIST_LAYER_BY_OWN_NAMES
#define glGenLists layerGenLists
#define glDeleteLists layerDeleteLists
#define glNewList layerNewList
#define glEndList layerEndList
#define glCallList layerCallList
#define glCallLists layerCallLists
#define glListBase layerListBase
#define glBegin layerBegin
#define glEnd layerEnd
#define glVertex2f(x, y) layerVertex3f((x), (y), 0.0f)
#define glVertex3f layerVertex3f
#define glVertex3fv(v) layerVertex3f((v)[0], (v)[1], (v)[2])
#define glNormal3f layerNormal3f
#define glNormal3fv(v) layerNormal3f((v)[0], (v)[1], (v)[2])
#define glTexCoord2f layerTexCoord2f
#define glTexCoord2fv(v) layerTexCoord2f((v)[0], (v)[1])
#define glColor4f layerColor4f
#define glColor4fv(v) layerColor4f((v)[0], (v)[1], (v)[2], (v)[3])
#define glEnable layerEnable
#define glDisable layerDisable
#define glBindTexture layerBindTexture
#define glBlendFunc layerBlendFunc
#define glAlphaFunc layerAlphaFunc
#define glDepthMask layerDepthMask
#define glCullFace layerCullFace
#define glFrontFace layerFrontFace
#define glMaterialfv layerMaterialfv
#define glMaterialf layerMaterialf
#define glLightfv layerLightfv
#define glLightModelfv layerLightModelfv
#define glLightModeli layerLightModeli
#define glColorMaterial layerColorMaterial
#define glTranslatef layerTranslatef
#define glPushMatrix layerPushMatrix
#define glPopMatrix layerPopMatrix
#define glLoadIdentity layerLoadIdentity
#define glLoadMatrixf layerLoadMatrixf
#define glMultMatrixf layerMultMatrixf
#define glClearColor layerClearColor
#define glRotatef layerRotatef
#define glPolygonStipple layerPolygonStipple
#define glIsEnabled layerIsEnabled
#define glGetFloatv layerGetFloatv
#define glMatrixMode layerMatrixMode
#define glOrtho layerOrtho
#define glShadeModel layerShadeModel
#define glTexParameteri layerTexParameteri
#define gluPerspective layerPerspective
#define gluLookAt layerLookAt
#define gluBuild2DMipmaps layerBuild2DMipmaps
#endif
