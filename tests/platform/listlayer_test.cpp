// The display-list layer of the browser build, run here on the desktop GL: what a list recorded by
// the layer draws when called, through the layer's own shader path, must match what the GL's own
// list of the same calls draws with its fixed pipeline, lighting included (the layer splits quads
// and polygons into triangles of its own, so pixels on a shared edge may differ by rounding:
// almost none may differ by more than a few levels).
#define ZELVA_LIST_LAYER_BY_OWN_NAMES  // the GL and the layer side by side
#define GL_GLEXT_PROTOTYPES
#include "platform/webgl/listlayer.h"
#include "tests/engine/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// The calls a case makes, through the GL or through the layer.
struct Calls {
    GLuint (*genLists)(GLsizei);
    void (*deleteLists)(GLuint, GLsizei);
    void (*newList)(GLuint, GLenum);
    void (*endList)();
    void (*callList)(GLuint);
    void (*callLists)(GLsizei, GLenum, const GLvoid*);
    void (*listBase)(GLuint);
    void (*begin)(GLenum);
    void (*end)();
    void (*vertex)(GLfloat, GLfloat, GLfloat);
    void (*normal)(GLfloat, GLfloat, GLfloat);
    void (*texCoord)(GLfloat, GLfloat);
    void (*colour)(GLfloat, GLfloat, GLfloat, GLfloat);
    void (*enable)(GLenum);
    void (*disable)(GLenum);
    void (*bindTexture)(GLenum, GLuint);
    void (*blendFunc)(GLenum, GLenum);
    void (*alphaFunc)(GLenum, GLclampf);
    void (*translate)(GLfloat, GLfloat, GLfloat);
    void (*multMatrix)(const GLfloat*);
    void (*clearColour)(GLclampf, GLclampf, GLclampf, GLclampf);
    void (*rotate)(GLfloat, GLfloat, GLfloat, GLfloat);
    void (*matrixMode)(GLenum);
    void (*loadIdentity)();
    void (*ortho)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble);
    void (*perspective)(GLdouble, GLdouble, GLdouble, GLdouble);
    void (*lookAt)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble);
    void (*shadeModel)(GLenum);
    void (*material)(GLenum, GLenum, const GLfloat*);
    void (*materialf)(GLenum, GLenum, GLfloat);
    void (*light)(GLenum, GLenum, const GLfloat*);
    void (*lightModel)(GLenum, const GLfloat*);
    void (*lightModeli)(GLenum, GLint);
    void (*colorMaterial)(GLenum, GLenum);
    void (*polygonStipple)(const GLubyte*);
    void (*pushMatrix)();
    void (*popMatrix)();
    void (*frontFace)(GLenum);
    void (*cullFace)(GLenum);
    GLboolean (*isEnabled)(GLenum);
    void (*getFloatv)(GLenum, GLfloat*);
};

const Calls kGL = {glGenLists, glDeleteLists, glNewList, glEndList, glCallList, glCallLists, glListBase, glBegin, glEnd,
                   glVertex3f, glNormal3f, glTexCoord2f, glColor4f, glEnable, glDisable, glBindTexture, glBlendFunc,
                   glAlphaFunc, glTranslatef, glMultMatrixf, glClearColor, glRotatef, glMatrixMode, glLoadIdentity,
                   glOrtho, gluPerspective, gluLookAt, glShadeModel, glMaterialfv, glMaterialf, glLightfv,
                   glLightModelfv, glLightModeli, glColorMaterial, glPolygonStipple, glPushMatrix, glPopMatrix,
                   glFrontFace, glCullFace, glIsEnabled, glGetFloatv};
const Calls kLayer = {layerGenLists, layerDeleteLists, layerNewList, layerEndList, layerCallList, layerCallLists,
                      layerListBase, layerBegin, layerEnd, layerVertex3f, layerNormal3f, layerTexCoord2f,
                      layerColor4f, layerEnable, layerDisable, layerBindTexture, layerBlendFunc, layerAlphaFunc,
                      layerTranslatef, layerMultMatrixf, layerClearColor, layerRotatef, layerMatrixMode,
                      layerLoadIdentity, layerOrtho, layerPerspective, layerLookAt, layerShadeModel,
                      layerMaterialfv, layerMaterialf, layerLightfv, layerLightModelfv, layerLightModeli,
                      layerColorMaterial, layerPolygonStipple, layerPushMatrix, layerPopMatrix, layerFrontFace,
                      layerCullFace, layerIsEnabled, layerGetFloatv};

// A checkerboard texture with black cells (which the alpha test of the design drops).
GLuint checkerTexture()
{
    static GLuint name = 0;
    if (name)
        return name;
    std::vector<std::uint8_t> texels(16 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* t = &texels[(y * 16 + x) * 4];
            const bool black = ((x / 4) + (y / 4)) % 2 == 0;
            t[0] = black ? 0 : 250;
            t[1] = black ? 0 : static_cast<std::uint8_t>(x * 16);
            t[2] = black ? 0 : static_cast<std::uint8_t>(y * 16);
            t[3] = black ? 255 : 0;
        }
    }
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return name;
}

// n corners on a circle around (cx, cy), each with its own colour and texture coordinate. Both are
// affine in the corner's place: the GL does not say how it splits a quad or polygon, and any split
// then gives the same colours inside.
void polygonCorners(const Calls& gl, int n, float cx, float cy, float radius, bool coloured)
{
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n) + 0.3f;
        const float x = std::cos(a);
        const float y = std::sin(a);
        if (coloured)
            gl.colour(0.5f + 0.5f * x, 0.5f + 0.5f * y, 0.5f - 0.25f * x + 0.25f * y, 1.0f);
        gl.texCoord(0.5f + 0.5f * x, 0.5f + 0.5f * y);
        gl.normal(0.0f, 0.0f, 1.0f);
        gl.vertex(cx + radius * x, cy + radius * y, 0.0f);
    }
}

// Each case records its lists (with gl) and draws the frame by calling them.
struct LayerCase {
    const char* name;
    std::function<void(const Calls& gl)> draw;
};

void shapesOfEveryPrimitive(const Calls& gl)
{
    const GLuint list = gl.genLists(1);
    gl.newList(list, GL_COMPILE);
    gl.begin(GL_TRIANGLES);
    polygonCorners(gl, 3, -0.7f, 0.6f, 0.25f, true);
    polygonCorners(gl, 3, -0.2f, 0.6f, 0.25f, true);
    gl.end();
    gl.begin(GL_QUADS);
    polygonCorners(gl, 4, 0.3f, 0.6f, 0.25f, true);
    polygonCorners(gl, 4, 0.75f, 0.6f, 0.2f, true);
    gl.end();
    gl.begin(GL_POLYGON);
    polygonCorners(gl, 5, -0.7f, 0.0f, 0.28f, true);
    gl.end();
    gl.begin(GL_POLYGON);
    polygonCorners(gl, 9, -0.1f, 0.0f, 0.28f, true);
    gl.end();
    gl.begin(GL_TRIANGLE_FAN);
    polygonCorners(gl, 7, 0.5f, 0.0f, 0.28f, true);
    gl.end();
    gl.begin(GL_TRIANGLE_STRIP);
    for (int i = 0; i < 8; ++i) {
        gl.colour(0.1f * static_cast<float>(i), 1.0f - 0.1f * static_cast<float>(i), 0.5f, 1.0f);
        gl.vertex(-0.9f + 0.22f * static_cast<float>(i), -0.5f + (i % 2 ? 0.2f : 0.0f), 0.0f);
    }
    gl.end();
    gl.begin(GL_QUAD_STRIP);
    for (int i = 0; i < 8; ++i) {
        const float step = static_cast<float>(i / 2);
        gl.colour(1.0f, 0.24f * step, i % 2 ? 0.6f : 0.2f, 1.0f);
        gl.vertex(-0.9f + 0.44f * step, -0.85f + (i % 2 ? 0.2f : 0.0f), 0.0f);
    }
    gl.end();
    // A last primitive left incomplete is dropped.
    gl.begin(GL_TRIANGLES);
    polygonCorners(gl, 5, 0.6f, -0.6f, 0.2f, true);
    gl.end();
    gl.endList();
    gl.callList(list);
    gl.deleteLists(list, 1);
}

// The design's lists: texture, alpha test and blending switched inside the list, a colour set
// once outside a block for the blocks after it, a translation.
void texturedWithStateChanges(const Calls& gl)
{
    const GLuint texture = checkerTexture();
    const GLuint list = gl.genLists(1);
    gl.newList(list, GL_COMPILE);
    gl.enable(GL_TEXTURE_2D);
    gl.bindTexture(GL_TEXTURE_2D, texture);
    gl.enable(GL_ALPHA_TEST);
    gl.alphaFunc(GL_LESS, 0.8f);
    gl.begin(GL_QUADS);
    polygonCorners(gl, 4, -0.5f, 0.4f, 0.45f, false);
    gl.end();
    gl.disable(GL_ALPHA_TEST);
    gl.colour(0.6f, 0.9f, 0.3f, 1.0f);
    gl.translate(0.9f, 0.0f, 0.0f);
    gl.begin(GL_POLYGON);
    polygonCorners(gl, 6, -0.5f, 0.4f, 0.4f, false);
    gl.end();
    gl.blendFunc(GL_ONE, GL_ONE);
    gl.enable(GL_BLEND);
    gl.begin(GL_TRIANGLES);
    polygonCorners(gl, 3, -0.7f, -0.4f, 0.5f, false);
    gl.end();
    gl.disable(GL_BLEND);
    gl.disable(GL_TEXTURE_2D);
    gl.endList();
    gl.colour(1.0f, 1.0f, 1.0f, 1.0f);
    gl.callList(list);
    gl.callList(list);  // a second call starts from the state the first left
    gl.deleteLists(list, 1);
}

// The font's way: one list per character, each translating for the next, called by byte codes
// through a list base; and a list that calls another.
void listsCalledByCodes(const Calls& gl)
{
    const GLuint base = gl.genLists(4);
    for (GLuint i = 0; i < 3; ++i) {
        gl.newList(base + i, GL_COMPILE);
        gl.begin(GL_QUADS);
        gl.colour(0.3f * static_cast<float>(i + 1), 0.2f, 1.0f - 0.3f * static_cast<float>(i), 1.0f);
        gl.vertex(0.0f, 0.0f, 0.0f);
        gl.vertex(0.2f, 0.0f, 0.0f);
        gl.vertex(0.2f, 0.1f * static_cast<float>(i + 1), 0.0f);
        gl.vertex(0.0f, 0.1f * static_cast<float>(i + 1), 0.0f);
        gl.end();
        gl.translate(0.25f, 0.0f, 0.0f);
        gl.endList();
    }
    gl.newList(base + 3, GL_COMPILE);
    gl.callList(base);
    gl.callList(base + 2);
    gl.endList();
    gl.matrixMode(GL_MODELVIEW);
    gl.loadIdentity();
    gl.translate(-0.9f, 0.3f, 0.0f);
    const GLubyte codes[] = {'b', 'a', 'c', 'c', 'b'};
    gl.listBase(base - 'a');
    gl.callLists(5, GL_UNSIGNED_BYTE, codes);
    gl.loadIdentity();
    gl.translate(-0.9f, -0.4f, 0.0f);
    gl.callList(base + 3);
    gl.loadIdentity();
    gl.deleteLists(base, 4);
}

// A matrix multiplied inside a list moves what the list draws after it; a clear colour set
// inside a list clears the frame once the list has run.
void matrixAndClearColour(const Calls& gl)
{
    const GLuint list = gl.genLists(1);
    const GLfloat turnAndMove[16] = {0.5f, 0.5f, 0, 0, -0.5f, 0.5f, 0, 0, 0, 0, 1, 0, -0.2f, 0.1f, 0, 1};
    gl.newList(list, GL_COMPILE);
    gl.clearColour(0.2f, 0.5f, 0.3f, 1.0f);
    gl.multMatrix(turnAndMove);
    gl.begin(GL_QUADS);
    gl.colour(0.9f, 0.8f, 0.1f, 1.0f);
    gl.vertex(0.0f, 0.0f, 0.0f);
    gl.vertex(0.8f, 0.0f, 0.0f);
    gl.vertex(0.8f, 0.4f, 0.0f);
    gl.vertex(0.0f, 0.4f, 0.0f);
    gl.end();
    gl.endList();
    gl.callList(list);
    glClear(GL_COLOR_BUFFER_BIT);
    gl.loadIdentity();
    gl.callList(list);
    gl.loadIdentity();
    gl.deleteLists(list, 1);
}

// Rotations, projections, a camera and the shade model set inside lists: each takes effect where the
// list runs, not once when it is recorded.
void projectionsAndRotationsInsideLists(const Calls& gl)
{
    const GLuint lists = gl.genLists(2);
    gl.newList(lists, GL_COMPILE);
    gl.matrixMode(GL_PROJECTION);
    gl.loadIdentity();
    gl.perspective(60.0, 4.0 / 3.0, 0.5, 10.0);
    gl.matrixMode(GL_MODELVIEW);
    gl.loadIdentity();
    gl.lookAt(0.4, 0.3, 3.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    gl.shadeModel(GL_FLAT);
    gl.rotate(35.0f, 0.2f, 0.3f, 1.0f);
    gl.begin(GL_TRIANGLES);
    polygonCorners(gl, 3, -0.6f, 0.2f, 0.9f, true);
    gl.end();
    gl.shadeModel(GL_SMOOTH);
    gl.endList();
    gl.newList(lists + 1, GL_COMPILE);
    gl.matrixMode(GL_PROJECTION);
    gl.loadIdentity();
    gl.ortho(-2.0, 2.0, -1.5, 1.5, -1.0, 1.0);
    gl.matrixMode(GL_MODELVIEW);
    gl.loadIdentity();
    gl.rotate(-25.0f, 0.0f, 0.0f, 1.0f);
    gl.begin(GL_QUADS);
    polygonCorners(gl, 4, 1.0f, -0.5f, 0.6f, true);
    gl.end();
    gl.endList();
    gl.callList(lists);
    gl.callList(lists + 1);
    gl.deleteLists(lists, 2);
    gl.matrixMode(GL_MODELVIEW);
}

// ---- Lighting ----

constexpr float kPi = 3.14159265f;

// A grid of n x n quads facing +z (or -z), from (x0, y0) over size; with colours that are not
// affine across it, so that where the layer splits a quad would show.
void litGrid(const Calls& gl, int n, float x0, float y0, float size, float z, bool coloured, float facing = 1.0f)
{
    auto corner = [&](int i, int j) {
        const float u = static_cast<float>(i) / static_cast<float>(n);
        const float v = static_cast<float>(j) / static_cast<float>(n);
        if (coloured)
            gl.colour(u, v * v, 1.0f - u * v, 0.3f + 0.7f * u * v);
        gl.texCoord(u, v);
        gl.normal(0.0f, 0.0f, facing);
        gl.vertex(x0 + size * u, y0 + size * v, z);
    };
    gl.begin(GL_QUADS);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            corner(i, j);
            corner(i + 1, j);
            corner(i + 1, j + 1);
            corner(i, j + 1);
        }
    }
    gl.end();
}

// A sphere of quads about (cx, cy, cz), its normals pointing out.
void litSphere(const Calls& gl, float cx, float cy, float cz, float radius)
{
    constexpr int kSlices = 32, kStacks = 16;
    auto corner = [&](int i, int j) {
        const float a = 2.0f * kPi * static_cast<float>(i) / kSlices;
        const float b = kPi * static_cast<float>(j) / kStacks - kPi / 2.0f;
        const float n[3] = {std::cos(b) * std::cos(a), std::sin(b), std::cos(b) * std::sin(a)};
        gl.texCoord(static_cast<float>(i) / kSlices * 4.0f, static_cast<float>(j) / kStacks * 2.0f);
        gl.normal(n[0], n[1], n[2]);
        gl.vertex(cx + radius * n[0], cy + radius * n[1], cz + radius * n[2]);
    };
    gl.begin(GL_QUADS);
    for (int j = 0; j < kStacks; ++j) {
        for (int i = 0; i < kSlices; ++i) {
            corner(i, j);
            corner(i, j + 1);
            corner(i + 1, j + 1);
            corner(i + 1, j);
        }
    }
    gl.end();
}

void perspectiveView(const Calls& gl)
{
    gl.matrixMode(GL_PROJECTION);
    gl.loadIdentity();
    gl.perspective(50.0, 4.0 / 3.0, 0.5, 20.0);
    gl.matrixMode(GL_MODELVIEW);
    gl.loadIdentity();
    gl.translate(0.0f, 0.0f, -4.0f);
    gl.enable(GL_DEPTH_TEST);
}

void setMaterial(const Calls& gl, GLenum face, std::vector<GLfloat> ambient, std::vector<GLfloat> diffuse,
                 std::vector<GLfloat> specular, std::vector<GLfloat> emission, GLfloat shininess)
{
    gl.material(face, GL_AMBIENT, ambient.data());
    gl.material(face, GL_DIFFUSE, diffuse.data());
    gl.material(face, GL_SPECULAR, specular.data());
    gl.material(face, GL_EMISSION, emission.data());
    gl.materialf(face, GL_SHININESS, shininess);
}

struct LightSetting {
    std::vector<GLfloat> position, diffuse, specular;
    std::vector<GLfloat> spotDirection;  // with a cut-off and exponent when given
    GLfloat cutoff, exponent;
    GLfloat constant, linear, quadratic;
};

void setLight(const Calls& gl, GLenum light, const LightSetting& l)
{
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const GLfloat straight = 180.0f;
    gl.light(light, GL_AMBIENT, black);
    gl.light(light, GL_DIFFUSE, l.diffuse.data());
    gl.light(light, GL_SPECULAR, l.specular.data());
    gl.light(light, GL_POSITION, l.position.data());
    if (l.spotDirection.empty()) {
        gl.light(light, GL_SPOT_CUTOFF, &straight);
    } else {
        gl.light(light, GL_SPOT_DIRECTION, l.spotDirection.data());
        gl.light(light, GL_SPOT_CUTOFF, &l.cutoff);
        gl.light(light, GL_SPOT_EXPONENT, &l.exponent);
    }
    gl.light(light, GL_CONSTANT_ATTENUATION, &l.constant);
    gl.light(light, GL_LINEAR_ATTENUATION, &l.linear);
    gl.light(light, GL_QUADRATIC_ATTENUATION, &l.quadratic);
    gl.enable(light);
}

// Everything a lit case switches on, off again, in both pipelines.
void lightingOff(const Calls& gl)
{
    for (GLenum light = GL_LIGHT0; light < GL_LIGHT0 + 8; ++light)
        gl.disable(light);
    gl.disable(GL_LIGHTING);
    gl.disable(GL_COLOR_MATERIAL);
    gl.disable(GL_NORMALIZE);
    gl.disable(GL_DEPTH_TEST);
    gl.disable(GL_POLYGON_STIPPLE);
    gl.disable(GL_TEXTURE_2D);
    gl.disable(GL_ALPHA_TEST);
    gl.disable(GL_BLEND);
    gl.disable(GL_CULL_FACE);
    gl.lightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    gl.lightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE);
    gl.frontFace(GL_CCW);
    gl.colour(1.0f, 1.0f, 1.0f, 1.0f);
}

// Records the drawing into a list, calls it and deletes it.
void throughList(const Calls& gl, const std::function<void()>& draw)
{
    const GLuint list = gl.genLists(1);
    gl.newList(list, GL_COMPILE);
    draw();
    gl.endList();
    gl.callList(list);
    gl.deleteLists(list, 1);
}

// A distant light in blue, a red point light fading with distance and a green spot light with a
// soft edge, set under the view (outside the list, as the scene's lights are), on a floor and a
// shiny ball.
void pointSpotAndColouredLights(const Calls& gl)
{
    perspectiveView(gl);
    setLight(gl, GL_LIGHT0, {{-1.0f, 1.0f, 2.0f, 0.0f}, {0.2f, 0.3f, 0.9f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}, {}, 0, 0, 1, 0, 0});
    setLight(gl, GL_LIGHT1, {{1.0f, 0.6f, 0.6f, 1.0f}, {1.0f, 0.15f, 0.1f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {}, 0, 0,
                             0.5f, 0.4f, 0.3f});
    setLight(gl, GL_LIGHT2, {{-0.8f, -0.2f, 1.5f, 1.0f}, {0.1f, 1.0f, 0.2f, 1.0f}, {0.2f, 0.8f, 0.2f, 1.0f},
                             {0.3f, -0.3f, -1.0f}, 25.0f, 12.0f, 1, 0, 0});
    const GLfloat ambient[4] = {0.15f, 0.1f, 0.1f, 1.0f};
    gl.lightModel(GL_LIGHT_MODEL_AMBIENT, ambient);
    throughList(gl, [&] {
        gl.enable(GL_LIGHTING);
        setMaterial(gl, GL_FRONT_AND_BACK, {0.3f, 0.3f, 0.3f, 1.0f}, {0.8f, 0.8f, 0.7f, 1.0f},
                    {0.6f, 0.6f, 0.6f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 20.0f);
        litGrid(gl, 40, -2.2f, -1.7f, 4.4f, -1.0f, false);
        setMaterial(gl, GL_FRONT_AND_BACK, {0.2f, 0.2f, 0.3f, 1.0f}, {0.9f, 0.9f, 0.9f, 1.0f},
                    {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 60.0f);
        litSphere(gl, 0.7f, 0.2f, 0.0f, 0.6f);
    });
    lightingOff(gl);
}

// Eight lights of every kind at once, set under a modelview turned and pushed as the engine's
// own lamp is, with the viewer local to the scene.
void eightLightsAndALocalViewer(const Calls& gl)
{
    perspectiveView(gl);
    gl.pushMatrix();
    gl.rotate(30.0f, 0.3f, 1.0f, 0.2f);
    for (int i = 0; i < 8; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / 8.0f;
        const float r = 0.5f + 0.5f * static_cast<float>(i % 2);
        const float g = 0.3f + 0.1f * static_cast<float>(i % 4);
        const float b = 0.9f - 0.1f * static_cast<float>(i);
        LightSetting light{{1.5f * std::cos(a), 1.2f * std::sin(a), 1.0f, i % 3 == 0 ? 0.0f : 1.0f},
                           {r * 0.4f, g * 0.4f, b * 0.4f, 1.0f},
                           {0.3f, 0.3f, 0.3f, 1.0f},
                           {},
                           0,
                           0,
                           1.0f,
                           0.1f * static_cast<float>(i % 3),
                           0.05f * static_cast<float>(i % 2)};
        if (i % 3 == 2) {
            light.spotDirection = {-std::cos(a), -std::sin(a), -1.0f};
            light.cutoff = 35.0f;
            light.exponent = 4.0f;
        }
        setLight(gl, GL_LIGHT0 + i, light);
    }
    gl.popMatrix();
    gl.lightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    throughList(gl, [&] {
        gl.enable(GL_LIGHTING);
        setMaterial(gl, GL_FRONT_AND_BACK, {0.2f, 0.2f, 0.2f, 1.0f}, {0.9f, 0.9f, 0.9f, 1.0f},
                    {0.8f, 0.8f, 0.8f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 30.0f);
        litGrid(gl, 30, -2.2f, -1.7f, 4.4f, -1.0f, false);
        litSphere(gl, -0.5f, 0.0f, 0.0f, 0.8f);
    });
    lightingOff(gl);
}

// Vertex colours standing for the material, in the engine's mode inside a list and in every
// mode outside one; the material that the last colour leaves once colour material is off. (The
// desktop GL's list compiler leaves out a glMaterial that repeats the list's previous one, even
// where colour material has changed the material in between: the modes are drawn outside lists,
// where it keeps to the GL's rules, as the layer does everywhere.)
void vertexColoursUnderLight(const Calls& gl)
{
    perspectiveView(gl);
    setLight(gl, GL_LIGHT0, {{-0.5f, 1.0f, 1.0f, 0.0f}, {0.9f, 0.9f, 0.9f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {}, 0, 0, 1, 0, 0});
    setLight(gl, GL_LIGHT1, {{0.0f, 0.0f, 0.5f, 1.0f}, {0.4f, 0.4f, 0.2f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {}, 0, 0, 1, 0, 0});
    auto material = [&gl] {
        setMaterial(gl, GL_FRONT_AND_BACK, {0.3f, 0.2f, 0.2f, 1.0f}, {0.5f, 0.5f, 0.8f, 1.0f},
                    {0.5f, 0.5f, 0.5f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 10.0f);
    };
    gl.enable(GL_LIGHTING);
    throughList(gl, [&] {
        material();
        gl.colorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        gl.enable(GL_COLOR_MATERIAL);
        litGrid(gl, 12, -2.2f, 0.0f, 1.4f, -1.0f, true);
        gl.disable(GL_COLOR_MATERIAL);
    });
    const struct {
        GLenum face, mode;
        float x, y;
    } modes[] = {{GL_FRONT, GL_DIFFUSE, -0.7f, 0.0f}, {GL_FRONT_AND_BACK, GL_AMBIENT, 0.8f, 0.0f},
                 {GL_FRONT, GL_EMISSION, -2.2f, -1.6f}, {GL_FRONT_AND_BACK, GL_SPECULAR, -0.7f, -1.6f},
                 {GL_BACK, GL_DIFFUSE, 0.8f, -1.6f}};
    for (const auto& m : modes) {
        material();
        gl.colorMaterial(m.face, m.mode);
        gl.enable(GL_COLOR_MATERIAL);
        litGrid(gl, 12, m.x, m.y, 1.4f, -1.0f, true);
        gl.disable(GL_COLOR_MATERIAL);
    }
    // Switched on, colour material takes the current colour, and follows it until switched off.
    gl.colorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    gl.enable(GL_COLOR_MATERIAL);
    gl.colour(0.9f, 0.6f, 0.1f, 1.0f);
    gl.disable(GL_COLOR_MATERIAL);
    gl.colour(0.1f, 0.1f, 0.9f, 1.0f);
    litSphere(gl, 1.6f, 1.1f, -0.5f, 0.5f);
    lightingOff(gl);
}

// A luminous surface (emission) and a transparent one, whose alpha is the diffuse material's,
// blended over it; a texture modulating the lit colour.
void luminousTransparentAndTextured(const Calls& gl)
{
    perspectiveView(gl);
    setLight(gl, GL_LIGHT0, {{1.0f, 1.0f, 1.0f, 0.0f}, {0.6f, 0.6f, 0.6f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}, {}, 0, 0, 1, 0, 0});
    const GLuint texture = checkerTexture();
    throughList(gl, [&] {
        gl.enable(GL_LIGHTING);
        setMaterial(gl, GL_FRONT_AND_BACK, {0.1f, 0.1f, 0.1f, 1.0f}, {0.2f, 0.2f, 0.2f, 1.0f},
                    {0.0f, 0.0f, 0.0f, 1.0f}, {0.8f, 0.5f, 0.1f, 1.0f}, 0.0f);
        litSphere(gl, -1.0f, 0.3f, 0.0f, 0.7f);
        gl.enable(GL_TEXTURE_2D);
        gl.bindTexture(GL_TEXTURE_2D, texture);
        setMaterial(gl, GL_FRONT_AND_BACK, {0.2f, 0.2f, 0.2f, 1.0f}, {0.9f, 0.9f, 0.9f, 1.0f},
                    {0.3f, 0.3f, 0.3f, 1.0f}, {0.1f, 0.0f, 0.0f, 1.0f}, 8.0f);
        litSphere(gl, 1.1f, 0.3f, 0.0f, 0.7f);
        gl.disable(GL_TEXTURE_2D);
        gl.enable(GL_BLEND);
        gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        setMaterial(gl, GL_FRONT_AND_BACK, {0.2f, 0.3f, 0.2f, 1.0f}, {0.3f, 0.9f, 0.4f, 0.4f},
                    {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
        litGrid(gl, 8, -1.8f, -1.2f, 2.4f, 0.9f, false);
        gl.disable(GL_BLEND);
        gl.blendFunc(GL_ONE, GL_ONE);
    });
    lightingOff(gl);
}

// Two-sided lighting: the backs of surfaces turned away are lit with their own material and
// the normal reversed; without it, a back is lit as its front. The engine's faces: clockwise.
void twoSidedSeenFromBehind(const Calls& gl)
{
    perspectiveView(gl);
    setLight(gl, GL_LIGHT0, {{0.3f, 0.5f, 1.0f, 0.0f}, {0.9f, 0.9f, 0.8f, 1.0f}, {0.7f, 0.7f, 0.7f, 1.0f}, {}, 0, 0, 1, 0, 0});
    setLight(gl, GL_LIGHT1, {{0.0f, 0.0f, -3.0f, 1.0f}, {0.5f, 0.2f, 0.2f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {}, 0, 0, 1, 0, 0});
    throughList(gl, [&] {
        gl.frontFace(GL_CW);
        gl.enable(GL_LIGHTING);
        setMaterial(gl, GL_FRONT, {0.2f, 0.1f, 0.1f, 1.0f}, {0.9f, 0.3f, 0.2f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f},
                    {0.0f, 0.0f, 0.0f, 1.0f}, 16.0f);
        setMaterial(gl, GL_BACK, {0.1f, 0.2f, 0.1f, 1.0f}, {0.2f, 0.8f, 0.3f, 1.0f}, {0.2f, 0.2f, 0.9f, 1.0f},
                    {0.05f, 0.0f, 0.1f, 1.0f}, 4.0f);
        gl.lightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        litGrid(gl, 20, -2.2f, -1.6f, 2.1f, -0.5f, false, -1.0f);
        litSphere(gl, 1.2f, 0.9f, -0.5f, 0.6f);
        gl.lightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
        litGrid(gl, 20, 0.1f, -1.6f, 2.1f, -0.5f, false, -1.0f);
    });
    lightingOff(gl);
}

// The engine's dissolve: an ordered 8 x 8 screen that leaves out half of an item's pixels.
void halfDissolvedThroughTheStipple(const Calls& gl)
{
    static const int kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26},
                                     {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
                                     {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
                                     {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};
    GLubyte pattern[128] = {};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (kBayer[y % 8][x % 8] < 32 - (x / 16) * 20)
                pattern[y * 4 + x / 8] |= static_cast<GLubyte>(0x80 >> (x % 8));
    perspectiveView(gl);
    setLight(gl, GL_LIGHT0, {{0.3f, 0.5f, 1.0f, 0.0f}, {0.9f, 0.9f, 0.8f, 1.0f}, {0.7f, 0.7f, 0.7f, 1.0f}, {}, 0, 0, 1, 0, 0});
    gl.polygonStipple(pattern);
    gl.enable(GL_POLYGON_STIPPLE);
    throughList(gl, [&] {
        gl.enable(GL_LIGHTING);
        setMaterial(gl, GL_FRONT_AND_BACK, {0.2f, 0.2f, 0.2f, 1.0f}, {0.3f, 0.6f, 0.9f, 1.0f},
                    {0.5f, 0.5f, 0.5f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 16.0f);
        litSphere(gl, 0.0f, 0.0f, 0.0f, 1.2f);
        gl.disable(GL_LIGHTING);
        litGrid(gl, 4, -2.2f, -1.7f, 1.2f, 0.5f, true);
    });
    gl.disable(GL_POLYGON_STIPPLE);
    lightingOff(gl);
}

// A scaled object: its normals lose their length unless GL_NORMALIZE makes them unit again.
void normalsOfAScaledObject(const Calls& gl)
{
    perspectiveView(gl);
    setLight(gl, GL_LIGHT0, {{0.3f, 0.5f, 1.0f, 0.0f}, {0.7f, 0.7f, 0.7f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f}, {}, 0, 0, 1, 0, 0});
    const GLfloat squash[16] = {1.6f, 0, 0, 0, 0, 0.6f, 0, 0, 0, 0, 0.8f, 0, 0, 0, 0, 1};
    throughList(gl, [&] {
        gl.enable(GL_LIGHTING);
        setMaterial(gl, GL_FRONT_AND_BACK, {0.2f, 0.2f, 0.2f, 1.0f}, {0.8f, 0.7f, 0.5f, 1.0f},
                    {0.5f, 0.5f, 0.5f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 12.0f);
        gl.pushMatrix();
        gl.multMatrix(squash);
        litSphere(gl, -0.6f, 0.0f, 0.0f, 1.0f);
        gl.enable(GL_NORMALIZE);
        litSphere(gl, 0.7f, 0.0f, 0.0f, 1.0f);
        gl.popMatrix();
    });
    lightingOff(gl);
}

// The alpha test's eight functions on alpha that varies across each grid.
void alphaTestFunctions(const Calls& gl)
{
    const GLenum functions[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    throughList(gl, [&] {
        gl.enable(GL_ALPHA_TEST);
        for (int i = 0; i < 8; ++i) {
            gl.alphaFunc(functions[i], 0.6f);
            litGrid(gl, 10, -0.95f + 0.48f * static_cast<float>(i % 4), i < 4 ? 0.05f : -0.9f, 0.45f, 0.0f, true);
        }
        gl.disable(GL_ALPHA_TEST);
    });
}

// The layer draws with a program and buffers of its own, and sets them up again for each list it
// runs: the GL's own pipeline is given its fixed functions back before it draws.
void useFixedPipeline()
{
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (GLuint attribute = 0; attribute < 4; ++attribute)
        glDisableVertexAttribArray(attribute);
}

std::vector<std::uint8_t> frameDrawnBy(const LayerCase& c, const Calls& gl)
{
    useFixedPipeline();
    glClearColor(0.05f, 0.05f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    gl.disable(GL_LIGHTING);
    gl.matrixMode(GL_PROJECTION);
    gl.loadIdentity();
    gl.matrixMode(GL_MODELVIEW);
    gl.loadIdentity();
    gl.colour(1.0f, 1.0f, 1.0f, 1.0f);
    c.draw(gl);
    glFinish();
    return readFrame();
}

// Pixels whose colours differ by more than tolerance in a channel.
int pixelsApart(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int tolerance)
{
    int apart = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            if (std::abs(a[i + k] - b[i + k]) > tolerance) {
                ++apart;
                break;
            }
        }
    }
    return apart;
}

int pixelsNotBackground(const std::vector<std::uint8_t>& frame)
{
    std::vector<std::uint8_t> background(frame.size());
    for (size_t i = 0; i + 2 < background.size(); i += 3) {
        background[i] = 13;
        background[i + 1] = 13;
        background[i + 2] = 26;
    }
    return pixelsApart(frame, background, 2);
}

// Compares each case drawn by the GL and by the layer.
void expectLikeTheGL(const LayerCase& c)
{
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> reference = frameDrawnBy(c, kGL);
    const std::vector<std::uint8_t> layered = frameDrawnBy(c, kLayer);
    // The case draws something: a layer that drew nothing must not pass.
    EXPECT_GT(pixelsNotBackground(reference), 20000);
    const int apart = pixelsApart(reference, layered, 8);
    EXPECT_LE(apart, 640 * 480 / 1000) << apart << " pixels apart by more than 8 levels";
}

TEST(DisplayListLayer, CalledListsDrawWhatTheGLsOwnListsDraw)
{
    openTestWindow();
    const LayerCase cases[] = {
        {"every primitive", shapesOfEveryPrimitive},
        {"textures, alpha test, blending and a colour inside a list", texturedWithStateChanges},
        {"lists called by byte codes through a base, and from a list", listsCalledByCodes},
        {"a matrix multiplied and a clear colour set inside a list", matrixAndClearColour},
        {"rotations, projections, a camera and the shade model inside lists", projectionsAndRotationsInsideLists},
    };
    for (const LayerCase& c : cases)
        expectLikeTheGL(c);
}

// The GL 1.1 lighting the engine's LightWave modes set, and the stipple of the dissolve, drawn by
// the layer's own shader path as the GL's fixed pipeline draws them.
TEST(DisplayListLayer, LitListsDrawWhatTheGLsLightingDraws)
{
    openTestWindow();
    const LayerCase cases[] = {
        {"a point light, a spot light with a soft edge and coloured lights", pointSpotAndColouredLights},
        {"eight lights and a local viewer", eightLightsAndALocalViewer},
        {"vertex colours under light, in each mode of colour material", vertexColoursUnderLight},
        {"a luminous surface, a transparent one and a textured one", luminousTransparentAndTextured},
        {"two-sided lighting seen from behind", twoSidedSeenFromBehind},
        {"an item half dissolved through the polygon stipple", halfDissolvedThroughTheStipple},
        {"normals of a scaled object, made unit length or not", normalsOfAScaledObject},
        {"the alpha test's functions", alphaTestFunctions},
    };
    for (const LayerCase& c : cases)
        expectLikeTheGL(c);
}

// The engine asks for the modelview matrix (to sort transparent polygons) and whether texturing
// is on (the font): the layer answers from what it keeps, as the GL answers.
TEST(DisplayListLayer, AnswersQueriesAsTheGLDoes)
{
    openTestWindow();
    struct Answers {
        GLfloat modelview[16], projection[16];
        GLboolean texturing, lighting, light3, colourMaterial, blending;
    };
    auto askAfterCalls = [](const Calls& gl) {
        gl.matrixMode(GL_PROJECTION);
        gl.loadIdentity();
        gl.perspective(45.0, 4.0 / 3.0, 0.1, 1024.0);
        gl.matrixMode(GL_MODELVIEW);
        gl.loadIdentity();
        gl.lookAt(3.0, 2.0, 5.0, 0.5, 0.0, -1.0, 0.0, 1.0, 0.0);
        gl.pushMatrix();
        gl.rotate(72.0f, 0.0f, 0.0f, 1.0f);
        gl.popMatrix();
        gl.rotate(-30.0f, 1.0f, 2.0f, 0.5f);
        gl.translate(1.5f, -2.0f, 0.25f);
        gl.enable(GL_TEXTURE_2D);
        gl.enable(GL_LIGHTING);
        gl.disable(GL_LIGHTING);
        gl.enable(GL_LIGHT3);
        gl.enable(GL_COLOR_MATERIAL);
        gl.enable(GL_BLEND);
        Answers answers{};
        gl.getFloatv(GL_MODELVIEW_MATRIX, answers.modelview);
        gl.getFloatv(GL_PROJECTION_MATRIX, answers.projection);
        answers.texturing = gl.isEnabled(GL_TEXTURE_2D);
        answers.lighting = gl.isEnabled(GL_LIGHTING);
        answers.light3 = gl.isEnabled(GL_LIGHT3);
        answers.colourMaterial = gl.isEnabled(GL_COLOR_MATERIAL);
        answers.blending = gl.isEnabled(GL_BLEND);
        for (GLenum cap : {GL_TEXTURE_2D, GL_LIGHT3, GL_COLOR_MATERIAL, GL_BLEND})
            gl.disable(cap);
        gl.loadIdentity();
        return answers;
    };
    const Answers reference = askAfterCalls(kGL);
    const Answers layered = askAfterCalls(kLayer);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(layered.modelview[i], reference.modelview[i], 1e-5) << "modelview " << i;
        EXPECT_NEAR(layered.projection[i], reference.projection[i], 1e-5) << "projection " << i;
    }
    EXPECT_EQ(layered.texturing, GL_TRUE);
    EXPECT_EQ(layered.lighting, GL_FALSE);
    EXPECT_EQ(layered.light3, GL_TRUE);
    EXPECT_EQ(layered.colourMaterial, GL_TRUE);
    EXPECT_EQ(layered.blending, reference.blending);
    EXPECT_EQ(reference.texturing, GL_TRUE);
}

// Outside a list a block is drawn at once, and state calls go straight to the GL.
TEST(DisplayListLayer, BlocksOutsideListsAreDrawnAtOnce)
{
    openTestWindow();
    const LayerCase polygonAlone = {"a polygon outside any list", [](const Calls& gl) {
                                        gl.enable(GL_BLEND);
                                        gl.blendFunc(GL_ONE, GL_ONE);
                                        gl.begin(GL_POLYGON);
                                        polygonCorners(gl, 8, 0.0f, 0.0f, 0.7f, true);
                                        gl.end();
                                        gl.disable(GL_BLEND);
                                    }};
    const std::vector<std::uint8_t> reference = frameDrawnBy(polygonAlone, kGL);
    const std::vector<std::uint8_t> layered = frameDrawnBy(polygonAlone, kLayer);
    EXPECT_GT(pixelsNotBackground(reference), 50000);
    EXPECT_LE(pixelsApart(reference, layered, 8), 640 * 480 / 1000);
}

}  // namespace
