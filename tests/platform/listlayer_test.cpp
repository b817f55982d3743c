// The display-list layer of the browser build, run here on the desktop GL: what a list recorded by
// the layer draws when called must match what the GL's own list of the same calls draws (the
// layer splits quads and polygons into triangles of its own, so pixels on a shared edge may
// differ by rounding: almost none may differ by more than a few levels).
#define ZELVA_LIST_LAYER_BY_OWN_NAMES  // the GL and the layer side by side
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
};

const Calls kGL = {glGenLists, glDeleteLists, glNewList, glEndList, glCallList, glCallLists, glListBase, glBegin, glEnd,
                   glVertex3f, glNormal3f, glTexCoord2f, glColor4f, glEnable, glDisable, glBindTexture, glBlendFunc,
                   glAlphaFunc, glTranslatef, glMultMatrixf, glClearColor, glRotatef, glMatrixMode, glLoadIdentity,
                   glOrtho, gluPerspective, gluLookAt, glShadeModel};
const Calls kLayer = {layerGenLists, layerDeleteLists, layerNewList, layerEndList, layerCallList, layerCallLists,
                      layerListBase, layerBegin, layerEnd, layerVertex3f, layerNormal3f, layerTexCoord2f,
                      layerColor4f, layerEnable, layerDisable, layerBindTexture, layerBlendFunc, layerAlphaFunc,
                      layerTranslatef, layerMultMatrixf, layerClearColor, layerRotatef, layerMatrixMode,
                      layerLoadIdentity, layerOrtho, layerPerspective, layerLookAt, layerShadeModel};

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
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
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
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(-0.9f, 0.3f, 0.0f);
    const GLubyte codes[] = {'b', 'a', 'c', 'c', 'b'};
    gl.listBase(base - 'a');
    gl.callLists(5, GL_UNSIGNED_BYTE, codes);
    glLoadIdentity();
    glTranslatef(-0.9f, -0.4f, 0.0f);
    gl.callList(base + 3);
    glLoadIdentity();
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
    glLoadIdentity();
    gl.callList(list);
    glLoadIdentity();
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
    glMatrixMode(GL_MODELVIEW);
}

std::vector<std::uint8_t> frameDrawnBy(const LayerCase& c, const Calls& gl)
{
    glClearColor(0.05f, 0.05f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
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
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> reference = frameDrawnBy(c, kGL);
        const std::vector<std::uint8_t> layered = frameDrawnBy(c, kLayer);
        // The case draws something: a layer that drew nothing must not pass.
        EXPECT_GT(pixelsNotBackground(reference), 20000);
        const int apart = pixelsApart(reference, layered, 8);
        EXPECT_LE(apart, 640 * 480 / 1000) << apart << " pixels apart by more than 8 levels";
    }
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
