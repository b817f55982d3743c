// The display-list layer (see listlayer.h): lists recorded as calls and triangle arrays,
// replayed through the GL's vertex arrays.
#define ZELVA_LIST_LAYER_BY_OWN_NAMES
#include "platform/webgl/listlayer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace {

// One vertex as the arrays hold it.
struct LayerVertex {
    GLfloat position[3];
    GLfloat normal[3];
    GLfloat texCoord[2];
    GLfloat colour[4];
};

// A begin/end block as triangles. A colour is drawn per vertex only when the block set one;
// otherwise the colour current when it is drawn applies, as with the GL's own lists.
struct TriangleBlock {
    std::vector<LayerVertex> vertices;
    bool coloured = false;
};

// A recorded state change: the call and its arguments.
struct StateCall {
    enum Kind {
        Enable, Disable, BindTexture, BlendFunc, AlphaFunc, DepthMask, CullFace, FrontFace, Materialfv, Lightfv,
        LightModelfv, Translate, PushMatrix, PopMatrix, LoadIdentity, LoadMatrix, CallList, Colour, Rotate,
        MatrixMode, Ortho, ShadeModel, TexParameter, Perspective, LookAt, Build2DMipmaps, MultMatrix, ClearColor
    };
    Kind kind = Enable;
    GLenum a = 0;
    GLenum b = 0;
    GLint c = 0;
    std::array<GLfloat, 16> values{};
    std::array<GLdouble, 9> doubles{};  // GLU's and glOrtho's arguments, kept as given
    std::vector<GLubyte> pixels;        // a texture image, copied as the GL's own lists copy it
};

// A list's content in order: a call, or a block (index into blocks).
struct ListItem {
    bool isBlock;
    std::size_t index;
};

struct RecordedList {
    std::vector<ListItem> items;
    std::vector<StateCall> calls;
    std::vector<TriangleBlock> blocks;
};

struct LayerState {
    std::map<GLuint, RecordedList> lists;
    GLuint nextName = 1;
    GLuint listBase = 0;
    // The list being recorded (0: none) and how.
    GLuint recording = 0;
    GLenum recordMode = GL_COMPILE;
    RecordedList recorded;
    // The open begin/end block: its primitive and corners so far.
    GLenum primitive = 0;
    std::vector<LayerVertex> corners;
    bool cornersColoured = false;
    LayerVertex current{{0, 0, 0}, {0, 0, 1}, {0, 0}, {1, 1, 1, 1}};
    int replayDepth = 0;
};

LayerState& layer()
{
    static LayerState state;
    return state;
}

bool isRecording()
{
    return layer().recording != 0;
}

void record(const StateCall& call)
{
    RecordedList& list = layer().recorded;
    list.items.push_back(ListItem{false, list.calls.size()});
    list.calls.push_back(call);
}

StateCall callOf(StateCall::Kind kind, GLenum a = 0, GLenum b = 0)
{
    StateCall call;
    call.kind = kind;
    call.a = a;
    call.b = b;
    return call;
}

StateCall callWithValues(StateCall::Kind kind, GLenum a, GLenum b, const GLfloat* values, int count)
{
    StateCall call = callOf(kind, a, b);
    for (int i = 0; i < count && i < 16; ++i)
        call.values[i] = values[i];
    return call;
}

StateCall callWithDoubles(StateCall::Kind kind, std::initializer_list<GLdouble> doubles)
{
    StateCall call = callOf(kind);
    std::copy(doubles.begin(), doubles.end(), call.doubles.begin());
    return call;
}

// The bytes of an image of width x height as the GL reads it from client memory: its rows padded
// to GL_UNPACK_ALIGNMENT.
std::size_t imageBytes(GLsizei width, GLsizei height, GLenum format, GLenum type)
{
    const std::size_t components = format == GL_RGBA ? 4 : format == GL_RGB ? 3 : format == GL_LUMINANCE_ALPHA ? 2 : 1;
    const std::size_t size = type == GL_UNSIGNED_BYTE || type == GL_BYTE ? 1
                           : type == GL_UNSIGNED_SHORT || type == GL_SHORT ? 2 : 4;
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    const std::size_t row = static_cast<std::size_t>(width) * components * size;
    const std::size_t align = alignment > 1 ? static_cast<std::size_t>(alignment) : 1;
    return (row + align - 1) / align * align * static_cast<std::size_t>(height);
}

// How many values a material or light parameter carries.
int valueCount(GLenum name)
{
    switch (name) {
    case GL_SHININESS:
    case GL_SPOT_EXPONENT:
    case GL_SPOT_CUTOFF:
    case GL_CONSTANT_ATTENUATION:
    case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION:
        return 1;
    case GL_SPOT_DIRECTION:
    case GL_COLOR_INDEXES:
        return 3;
    default:
        return 4;
    }
}

// The emulation's lighting takes fewer parameters than the GL's (and stops the program at any
// other): the material's ambient, diffuse, specular and shininess on the front faces, a light's
// colours and position, the model's ambient and two-sidedness. Others are left out.
void materialNow(GLenum face, GLenum name, const GLfloat* values)
{
    if (face == GL_BACK)
        return;
    if (name == GL_AMBIENT_AND_DIFFUSE) {
        glMaterialfv(face, GL_AMBIENT, values);
        glMaterialfv(face, GL_DIFFUSE, values);
    } else if (name == GL_AMBIENT || name == GL_DIFFUSE || name == GL_SPECULAR || name == GL_SHININESS) {
        glMaterialfv(face, name, values);
    }
}

// WebGL has no polygon stipple (a partly dissolved item is drawn whole in the browser): the
// stipple is left out, pattern and switch alike.
void capNow(GLenum cap, bool on)
{
    if (cap == GL_POLYGON_STIPPLE)
        return;
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

void lightNow(GLenum light, GLenum name, const GLfloat* values)
{
    if (name == GL_AMBIENT || name == GL_DIFFUSE || name == GL_SPECULAR || name == GL_POSITION)
        glLightfv(light, name, values);
}

void lightModelNow(GLenum name, const GLfloat* values)
{
    if (name == GL_LIGHT_MODEL_AMBIENT)
        glLightModelfv(name, values);
    else if (name == GL_LIGHT_MODEL_TWO_SIDE)
        glLightModelf(name, values[0]);
}

void drawTriangles(const TriangleBlock& block)
{
    if (block.vertices.empty())
        return;
    const LayerVertex* first = block.vertices.data();
    const GLsizei stride = sizeof(LayerVertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, first->position);
    glNormalPointer(GL_FLOAT, stride, first->normal);
    glTexCoordPointer(2, GL_FLOAT, stride, first->texCoord);
    if (block.coloured) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, stride, first->colour);
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(block.vertices.size()));
    if (block.coloured) {
        glDisableClientState(GL_COLOR_ARRAY);
        const GLfloat* last = block.vertices.back().colour;
        glColor4f(last[0], last[1], last[2], last[3]);
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void replay(GLuint name);

void perform(const StateCall& call)
{
    const GLfloat* v = call.values.data();
    const GLdouble* d = call.doubles.data();
    switch (call.kind) {
    case StateCall::Enable: capNow(call.a, true); break;
    case StateCall::Disable: capNow(call.a, false); break;
    case StateCall::BindTexture: glBindTexture(call.a, call.b); break;
    case StateCall::BlendFunc: glBlendFunc(call.a, call.b); break;
    case StateCall::AlphaFunc: glAlphaFunc(call.a, v[0]); break;
    case StateCall::DepthMask: glDepthMask(static_cast<GLboolean>(call.a)); break;
    case StateCall::CullFace: glCullFace(call.a); break;
    case StateCall::FrontFace: glFrontFace(call.a); break;
    case StateCall::Materialfv: materialNow(call.a, call.b, v); break;
    case StateCall::Lightfv: lightNow(call.a, call.b, v); break;
    case StateCall::LightModelfv: lightModelNow(call.a, v); break;
    case StateCall::Translate: glTranslatef(v[0], v[1], v[2]); break;
    case StateCall::PushMatrix: glPushMatrix(); break;
    case StateCall::PopMatrix: glPopMatrix(); break;
    case StateCall::LoadIdentity: glLoadIdentity(); break;
    case StateCall::LoadMatrix: glLoadMatrixf(v); break;
    case StateCall::MultMatrix: glMultMatrixf(v); break;
    case StateCall::ClearColor: glClearColor(v[0], v[1], v[2], v[3]); break;
    case StateCall::CallList: replay(call.a); break;
    case StateCall::Colour: glColor4f(v[0], v[1], v[2], v[3]); break;
    case StateCall::Rotate: glRotatef(v[0], v[1], v[2], v[3]); break;
    case StateCall::MatrixMode: glMatrixMode(call.a); break;
    case StateCall::Ortho: glOrtho(d[0], d[1], d[2], d[3], d[4], d[5]); break;
    case StateCall::ShadeModel: glShadeModel(call.a); break;
    case StateCall::TexParameter: glTexParameteri(call.a, call.b, call.c); break;
    case StateCall::Perspective: gluPerspective(d[0], d[1], d[2], d[3]); break;
    case StateCall::LookAt: gluLookAt(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8]); break;
    case StateCall::Build2DMipmaps:
        gluBuild2DMipmaps(call.a, call.c, static_cast<GLsizei>(d[0]), static_cast<GLsizei>(d[1]), call.b,
                          static_cast<GLenum>(d[2]), call.pixels.data());
        break;
    }
}

// A list calling itself, directly or not, ends at this depth as the GL's own lists do.
constexpr int kMaxReplayDepth = 64;

void replay(GLuint name)
{
    LayerState& state = layer();
    auto found = state.lists.find(name);
    if (found == state.lists.end() || state.replayDepth >= kMaxReplayDepth)
        return;
    ++state.replayDepth;
    const RecordedList& list = found->second;
    for (const ListItem& item : list.items) {
        if (item.isBlock)
            drawTriangles(list.blocks[item.index]);
        else
            perform(list.calls[item.index]);
    }
    --state.replayDepth;
}

// A state call: recorded inside a list (and done too for GL_COMPILE_AND_EXECUTE), done otherwise.
void stateCall(const StateCall& call)
{
    if (isRecording()) {
        record(call);
        if (layer().recordMode != GL_COMPILE_AND_EXECUTE)
            return;
    }
    perform(call);
}

// The corners of the closed block as triangles: quads split along their first diagonal,
// polygons as fans; an incomplete last primitive is dropped, as the GL drops it.
std::vector<LayerVertex> trianglesOf(GLenum primitive, const std::vector<LayerVertex>& corners)
{
    std::vector<LayerVertex> triangles;
    const std::size_t n = corners.size();
    auto fan = [&](std::size_t first, std::size_t count) {
        for (std::size_t i = 1; i + 1 < count; ++i) {
            triangles.push_back(corners[first]);
            triangles.push_back(corners[first + i]);
            triangles.push_back(corners[first + i + 1]);
        }
    };
    if (primitive == GL_TRIANGLES) {
        triangles.assign(corners.begin(), corners.begin() + static_cast<long>(n - n % 3));
    } else if (primitive == GL_QUADS) {
        for (std::size_t q = 0; q + 4 <= n; q += 4)
            fan(q, 4);
    } else if (primitive == GL_POLYGON || primitive == GL_TRIANGLE_FAN) {
        fan(0, n);
    } else if (primitive == GL_TRIANGLE_STRIP) {
        for (std::size_t i = 0; i + 2 < n; ++i) {
            const bool even = i % 2 == 0;
            triangles.push_back(corners[i + (even ? 0 : 1)]);
            triangles.push_back(corners[i + (even ? 1 : 0)]);
            triangles.push_back(corners[i + 2]);
        }
    } else if (primitive == GL_QUAD_STRIP) {
        for (std::size_t i = 0; i + 3 < n; i += 2) {
            const LayerVertex quad[4] = {corners[i], corners[i + 1], corners[i + 3], corners[i + 2]};
            for (int k : {0, 1, 2, 0, 2, 3})
                triangles.push_back(quad[k]);
        }
    }
    // Points and lines are not drawn by the show's lists.
    return triangles;
}

}  // namespace

GLuint layerGenLists(GLsizei range)
{
    LayerState& state = layer();
    if (range <= 0)
        return 0;
    const GLuint first = state.nextName;
    state.nextName += static_cast<GLuint>(range);
    return first;
}

void layerDeleteLists(GLuint list, GLsizei range)
{
    for (GLsizei i = 0; i < range; ++i)
        layer().lists.erase(list + static_cast<GLuint>(i));
}

void layerNewList(GLuint list, GLenum mode)
{
    LayerState& state = layer();
    if (list == 0 || isRecording())
        return;
    state.recording = list;
    state.recordMode = mode;
    state.recorded = RecordedList{};
}

void layerEndList()
{
    LayerState& state = layer();
    if (!isRecording())
        return;
    const GLuint name = state.recording;
    state.lists[name] = std::move(state.recorded);
    state.recorded = RecordedList{};
    state.recording = 0;
}

void layerCallList(GLuint list)
{
    stateCall(callOf(StateCall::CallList, list));
}

void layerCallLists(GLsizei n, GLenum type, const GLvoid* lists)
{
    if (type != GL_UNSIGNED_BYTE || !lists)
        return;  // the show names its lists by byte codes only
    const auto* codes = static_cast<const GLubyte*>(lists);
    for (GLsizei i = 0; i < n; ++i)
        layerCallList(layer().listBase + codes[i]);
}

void layerListBase(GLuint base)
{
    layer().listBase = base;
}

void layerBegin(GLenum mode)
{
    LayerState& state = layer();
    state.primitive = mode;
    state.corners.clear();
    state.cornersColoured = false;
}

void layerEnd()
{
    LayerState& state = layer();
    if (state.primitive == 0)
        return;
    TriangleBlock block;
    block.vertices = trianglesOf(state.primitive, state.corners);
    block.coloured = state.cornersColoured;
    state.primitive = 0;
    state.corners.clear();
    if (isRecording()) {
        RecordedList& list = state.recorded;
        list.items.push_back(ListItem{true, list.blocks.size()});
        list.blocks.push_back(std::move(block));
        if (state.recordMode != GL_COMPILE_AND_EXECUTE)
            return;
        drawTriangles(list.blocks.back());
        return;
    }
    drawTriangles(block);
}

void layerVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    LayerState& state = layer();
    if (state.primitive == 0)
        return;
    LayerVertex corner = state.current;
    corner.position[0] = x;
    corner.position[1] = y;
    corner.position[2] = z;
    state.corners.push_back(corner);
}

void layerNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
    GLfloat* normal = layer().current.normal;
    normal[0] = x;
    normal[1] = y;
    normal[2] = z;
}

void layerTexCoord2f(GLfloat s, GLfloat t)
{
    GLfloat* texCoord = layer().current.texCoord;
    texCoord[0] = s;
    texCoord[1] = t;
}

// Inside a block the colour goes with the corners; outside, it is the current colour of what is
// drawn next (a state call of its own inside a list).
void layerColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    LayerState& state = layer();
    GLfloat* colour = state.current.colour;
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
    colour[3] = a;
    if (state.primitive != 0) {
        state.cornersColoured = true;
        return;
    }
    stateCall(callWithValues(StateCall::Colour, 0, 0, colour, 4));
}

void layerEnable(GLenum cap)
{
    stateCall(callOf(StateCall::Enable, cap));
}

void layerDisable(GLenum cap)
{
    stateCall(callOf(StateCall::Disable, cap));
}

void layerBindTexture(GLenum target, GLuint texture)
{
    stateCall(callOf(StateCall::BindTexture, target, texture));
}

void layerBlendFunc(GLenum source, GLenum destination)
{
    stateCall(callOf(StateCall::BlendFunc, source, destination));
}

void layerAlphaFunc(GLenum func, GLclampf ref)
{
    stateCall(callWithValues(StateCall::AlphaFunc, func, 0, &ref, 1));
}

void layerDepthMask(GLboolean flag)
{
    stateCall(callOf(StateCall::DepthMask, flag));
}

void layerCullFace(GLenum mode)
{
    stateCall(callOf(StateCall::CullFace, mode));
}

void layerFrontFace(GLenum mode)
{
    stateCall(callOf(StateCall::FrontFace, mode));
}

void layerMaterialfv(GLenum face, GLenum name, const GLfloat* values)
{
    stateCall(callWithValues(StateCall::Materialfv, face, name, values, valueCount(name)));
}

void layerMaterialf(GLenum face, GLenum name, GLfloat value)
{
    stateCall(callWithValues(StateCall::Materialfv, face, name, &value, 1));
}

void layerLightfv(GLenum light, GLenum name, const GLfloat* values)
{
    stateCall(callWithValues(StateCall::Lightfv, light, name, values, valueCount(name)));
}

void layerLightModelfv(GLenum name, const GLfloat* values)
{
    stateCall(callWithValues(StateCall::LightModelfv, name, 0, values, name == GL_LIGHT_MODEL_AMBIENT ? 4 : 1));
}

void layerLightModeli(GLenum name, GLint value)
{
    const GLfloat asFloat = static_cast<GLfloat>(value);
    stateCall(callWithValues(StateCall::LightModelfv, name, 0, &asFloat, 1));
}

// The emulation has no colour material: nothing to record or do.
void layerColorMaterial(GLenum, GLenum) {}

void layerTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    const GLfloat values[3] = {x, y, z};
    stateCall(callWithValues(StateCall::Translate, 0, 0, values, 3));
}

void layerPushMatrix()
{
    stateCall(callOf(StateCall::PushMatrix));
}

void layerPopMatrix()
{
    stateCall(callOf(StateCall::PopMatrix));
}

void layerLoadIdentity()
{
    stateCall(callOf(StateCall::LoadIdentity));
}

void layerLoadMatrixf(const GLfloat* matrix)
{
    stateCall(callWithValues(StateCall::LoadMatrix, 0, 0, matrix, 16));
}

void layerMultMatrixf(const GLfloat* matrix)
{
    stateCall(callWithValues(StateCall::MultMatrix, 0, 0, matrix, 16));
}

void layerClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    const GLfloat values[4] = {red, green, blue, alpha};
    stateCall(callWithValues(StateCall::ClearColor, 0, 0, values, 4));
}

void layerRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    const GLfloat values[4] = {angle, x, y, z};
    stateCall(callWithValues(StateCall::Rotate, 0, 0, values, 4));
}

void layerMatrixMode(GLenum mode)
{
    stateCall(callOf(StateCall::MatrixMode, mode));
}

void layerOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar)
{
    stateCall(callWithDoubles(StateCall::Ortho, {left, right, bottom, top, zNear, zFar}));
}

void layerShadeModel(GLenum mode)
{
    stateCall(callOf(StateCall::ShadeModel, mode));
}

void layerTexParameteri(GLenum target, GLenum name, GLint value)
{
    StateCall call = callOf(StateCall::TexParameter, target, name);
    call.c = value;
    stateCall(call);
}

void layerPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    stateCall(callWithDoubles(StateCall::Perspective, {fovy, aspect, zNear, zFar}));
}

void layerLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY, GLdouble centreZ,
                 GLdouble upX, GLdouble upY, GLdouble upZ)
{
    stateCall(callWithDoubles(StateCall::LookAt, {eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ}));
}

// Outside a list the image goes to GLU at once (and its result back); inside one the list keeps a
// copy of the pixels and builds the mipmaps each time it is called.
GLint layerBuild2DMipmaps(GLenum target, GLint components, GLsizei width, GLsizei height, GLenum format, GLenum type,
                          const void* pixels)
{
    if (!isRecording() || width <= 0 || height <= 0 || !pixels)
        return gluBuild2DMipmaps(target, components, width, height, format, type, pixels);
    StateCall call = callWithDoubles(StateCall::Build2DMipmaps, {GLdouble(width), GLdouble(height), GLdouble(type)});
    call.a = target;
    call.b = format;
    call.c = components;
    const auto* bytes = static_cast<const GLubyte*>(pixels);
    call.pixels.assign(bytes, bytes + imageBytes(width, height, format, type));
    stateCall(call);
    return 0;
}

// Nothing to record or do: WebGL has no polygon stipple (see capNow).
void layerPolygonStipple(const GLubyte*) {}
