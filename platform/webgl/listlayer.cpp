// The display-list layer (see listlayer.h): lists recorded as calls and triangle arrays, each
// list's triangles in one GL buffer; state calls kept in the fixed-pipeline state the shader
// path draws with, or passed to the GL where it keeps them itself.
#define ZELVA_LIST_LAYER_BY_OWN_NAMES
#include "platform/webgl/listlayer.h"

#include "platform/webgl/fixedstate.h"
#include "platform/webgl/shaderpath.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace {

// A begin/end block as triangles. A colour is drawn per vertex only when the block set one;
// otherwise the colour current when it is drawn applies, as with the GL's own lists. Each
// triangle names the vertex whose colour and normal it takes with flat shading (the GL's
// provoking corner of its primitive); first is where its vertices stand in its list's buffer.
struct TriangleBlock {
    std::vector<LayerVertex> vertices;
    std::vector<std::uint32_t> provoking;
    bool coloured = false;
    std::size_t first = 0;
};

// A recorded state change: the call and its arguments.
struct StateCall {
    enum Kind {
        Enable, Disable, BindTexture, BlendFunc, AlphaFunc, DepthMask, CullFace, FrontFace, Materialfv, Lightfv,
        LightModelfv, ColorMaterial, Translate, PushMatrix, PopMatrix, LoadIdentity, LoadMatrix, CallList, Colour,
        Rotate, MatrixMode, Ortho, ShadeModel, TexParameter, Perspective, LookAt, Build2DMipmaps, MultMatrix,
        ClearColor, PolygonStipple
    };
    Kind kind = Enable;
    GLenum a = 0;
    GLenum b = 0;
    GLint c = 0;
    std::array<GLfloat, 16> values{};
    std::array<GLdouble, 9> doubles{};  // GLU's and glOrtho's arguments, kept as given
    std::vector<GLubyte> pixels;        // a texture image or stipple, copied as the GL's own lists copy it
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
    GLuint buffer = 0;  // every block's vertices, in order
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
    int runDepth = 0;
    FixedState fixed;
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

// A run of draws for the shader path: the outermost list called, or a block drawn outside lists.
void startRun()
{
    if (layer().runDepth++ == 0)
        beginDrawRun();
}

void endRun()
{
    --layer().runDepth;
}

// Capabilities the state keeps (lighting, texturing, the alpha test, the stipple...) stay out of
// the GL, which draws none of them itself; the others are the GL's.
void capNow(GLenum cap, bool on)
{
    if (setCapability(layer().fixed, cap, on))
        return;
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

// The block's triangles with flat shading: each takes its provoking vertex's colour and normal.
std::vector<LayerVertex> flatCopy(const TriangleBlock& block)
{
    std::vector<LayerVertex> flat = block.vertices;
    for (std::size_t t = 0; t < block.provoking.size(); ++t) {
        const LayerVertex& source = block.vertices[block.provoking[t]];
        for (std::size_t k = 3 * t; k < 3 * t + 3; ++k) {
            std::copy(source.colour, source.colour + 4, flat[k].colour);
            std::copy(source.normal, source.normal + 3, flat[k].normal);
        }
    }
    return flat;
}

// Draws a block, from its list's buffer when it has one. After a block that set colours, the
// current colour is its last one, as after the GL's own blocks.
void drawBlock(const TriangleBlock& block, GLuint buffer)
{
    if (block.vertices.empty())
        return;
    FixedState& fixed = layer().fixed;
    if (fixed.shadeModel == GL_FLAT) {
        const std::vector<LayerVertex> flat = flatCopy(block);
        drawTrianglesFrom(fixed, flat.data(), flat.size(), block.coloured);
    } else if (buffer) {
        drawTriangles(fixed, buffer, block.first, block.vertices.size(), block.coloured);
    } else {
        drawTrianglesFrom(fixed, block.vertices.data(), block.vertices.size(), block.coloured);
    }
    if (block.coloured)
        setColour(fixed, block.vertices.back().colour);
}

Matrix4 matrixOf(const GLfloat* values)
{
    Matrix4 m;
    std::copy(values, values + 16, m.begin());
    return m;
}

void replay(GLuint name);

// The state's and the matrices' calls.
bool performFixed(const StateCall& call)
{
    FixedState& fixed = layer().fixed;
    MatrixStacks& matrices = fixed.matrices;
    const GLfloat* v = call.values.data();
    const GLdouble* d = call.doubles.data();
    switch (call.kind) {
    case StateCall::AlphaFunc: setAlphaFunc(fixed, call.a, v[0]); break;
    case StateCall::Materialfv: setMaterial(fixed, call.a, call.b, v); break;
    case StateCall::Lightfv: setLight(fixed, call.a, call.b, v); break;
    case StateCall::LightModelfv: setLightModel(fixed, call.a, v); break;
    case StateCall::ColorMaterial: setColourMaterial(fixed, call.a, call.b); break;
    case StateCall::Colour: setColour(fixed, v); break;
    case StateCall::ShadeModel: setShadeModel(fixed, call.a); break;
    case StateCall::PolygonStipple: setStipplePattern(fixed, call.pixels.data()); break;
    case StateCall::MatrixMode: setMatrixMode(matrices, call.a); break;
    case StateCall::Translate: multiplyMatrix(matrices, translation(v[0], v[1], v[2])); break;
    case StateCall::Rotate: multiplyMatrix(matrices, rotation(v[0], v[1], v[2], v[3])); break;
    case StateCall::PushMatrix: pushMatrix(matrices); break;
    case StateCall::PopMatrix: popMatrix(matrices); break;
    case StateCall::LoadIdentity: loadMatrix(matrices, identityMatrix()); break;
    case StateCall::LoadMatrix: loadMatrix(matrices, matrixOf(v)); break;
    case StateCall::MultMatrix: multiplyMatrix(matrices, matrixOf(v)); break;
    case StateCall::Ortho: multiplyMatrix(matrices, orthographic(d[0], d[1], d[2], d[3], d[4], d[5])); break;
    case StateCall::Perspective: multiplyMatrix(matrices, perspective(d[0], d[1], d[2], d[3])); break;
    case StateCall::LookAt:
        multiplyMatrix(matrices, lookAt(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8]));
        break;
    default: return false;
    }
    return true;
}

void perform(const StateCall& call)
{
    if (performFixed(call))
        return;
    const GLfloat* v = call.values.data();
    const GLdouble* d = call.doubles.data();
    switch (call.kind) {
    case StateCall::Enable: capNow(call.a, true); break;
    case StateCall::Disable: capNow(call.a, false); break;
    case StateCall::BindTexture:
        glBindTexture(call.a, call.b);
        setBoundTexture(layer().fixed, call.a, call.b);
        break;
    case StateCall::BlendFunc: glBlendFunc(call.a, call.b); break;
    case StateCall::DepthMask: glDepthMask(static_cast<GLboolean>(call.a)); break;
    case StateCall::CullFace: glCullFace(call.a); break;
    case StateCall::FrontFace: glFrontFace(call.a); break;
    case StateCall::ClearColor: glClearColor(v[0], v[1], v[2], v[3]); break;
    case StateCall::CallList: replay(call.a); break;
    case StateCall::TexParameter: glTexParameteri(call.a, call.b, call.c); break;
    case StateCall::Build2DMipmaps:
        gluBuild2DMipmaps(call.a, call.c, static_cast<GLsizei>(d[0]), static_cast<GLsizei>(d[1]), call.b,
                          static_cast<GLenum>(d[2]), call.pixels.data());
        break;
    default: break;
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
    startRun();
    const RecordedList& list = found->second;
    for (const ListItem& item : list.items) {
        if (item.isBlock)
            drawBlock(list.blocks[item.index], list.buffer);
        else
            perform(list.calls[item.index]);
    }
    endRun();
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

// The corners of the closed block as triangles, split as the desktop GL (Mesa) splits them, which
// shows where colours are not affine across a quad (lighting): quads along their first diagonal,
// or inside a list along their second; polygons as fans. An incomplete last primitive is dropped,
// as the GL drops it.
TriangleBlock trianglesOf(GLenum primitive, const std::vector<LayerVertex>& corners, bool inList)
{
    TriangleBlock block;
    std::vector<LayerVertex>& triangles = block.vertices;
    // provoking: the index in triangles of the vertex that holds the provoking corner.
    auto add = [&](std::size_t a, std::size_t b, std::size_t c, std::size_t provoking) {
        triangles.push_back(corners[a]);
        triangles.push_back(corners[b]);
        triangles.push_back(corners[c]);
        block.provoking.push_back(static_cast<std::uint32_t>(provoking));
    };
    const std::size_t n = corners.size();
    if (primitive == GL_TRIANGLES) {
        for (std::size_t i = 0; i + 3 <= n; i += 3)
            add(i, i + 1, i + 2, triangles.size() + 2);
    } else if (primitive == GL_QUADS && inList) {
        // The quad's last corner, the third vertex of both triangles.
        for (std::size_t q = 0; q + 4 <= n; q += 4) {
            add(q, q + 1, q + 3, triangles.size() + 2);
            add(q + 1, q + 2, q + 3, triangles.size() + 2);
        }
    } else if (primitive == GL_QUADS) {
        // The quad's last corner, the third vertex of its second triangle.
        for (std::size_t q = 0; q + 4 <= n; q += 4) {
            const std::size_t last = triangles.size() + 5;
            add(q, q + 1, q + 2, last);
            add(q, q + 2, q + 3, last);
        }
    } else if (primitive == GL_POLYGON) {
        for (std::size_t i = 1; i + 1 < n; ++i)
            add(0, i, i + 1, 0);
    } else if (primitive == GL_TRIANGLE_FAN) {
        for (std::size_t i = 1; i + 1 < n; ++i)
            add(0, i, i + 1, triangles.size() + 2);
    } else if (primitive == GL_TRIANGLE_STRIP) {
        for (std::size_t i = 0; i + 2 < n; ++i) {
            const bool even = i % 2 == 0;
            add(i + (even ? 0 : 1), i + (even ? 1 : 0), i + 2, triangles.size() + 2);
        }
    } else if (primitive == GL_QUAD_STRIP) {
        // The quad's last corner in the strip's order, the third vertex of its first triangle.
        for (std::size_t i = 0; i + 3 < n; i += 2) {
            const std::size_t last = triangles.size() + 2;
            add(i, i + 1, i + 3, last);
            add(i, i + 3, i + 2, last);
        }
    }
    // Points and lines are not drawn by the show's lists.
    return block;
}

// Blocks that follow each other with no call between, and take their colours alike, drawn as
// one: the design's lists give each polygon a block of its own.
void joinAdjacentBlocks(RecordedList& list)
{
    std::vector<ListItem> items;
    std::vector<TriangleBlock> blocks;
    for (const ListItem& item : list.items) {
        if (!item.isBlock) {
            items.push_back(item);
            continue;
        }
        TriangleBlock& block = list.blocks[item.index];
        if (!items.empty() && items.back().isBlock && blocks.back().coloured == block.coloured) {
            TriangleBlock& joined = blocks.back();
            const std::uint32_t offset = static_cast<std::uint32_t>(joined.vertices.size());
            joined.vertices.insert(joined.vertices.end(), block.vertices.begin(), block.vertices.end());
            for (std::uint32_t provoking : block.provoking)
                joined.provoking.push_back(provoking + offset);
            continue;
        }
        items.push_back(ListItem{true, blocks.size()});
        blocks.push_back(std::move(block));
    }
    list.items = std::move(items);
    list.blocks = std::move(blocks);
}

// Every block's vertices into one buffer of the GL, each block knowing where its own begin.
void uploadBlocks(RecordedList& list)
{
    std::vector<LayerVertex> all;
    for (TriangleBlock& block : list.blocks) {
        block.first = all.size();
        all.insert(all.end(), block.vertices.begin(), block.vertices.end());
    }
    list.buffer = uploadVertices(all.data(), all.size());
}

void forgetList(std::map<GLuint, RecordedList>::iterator found)
{
    deleteVertices(found->second.buffer);
    layer().lists.erase(found);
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
    std::map<GLuint, RecordedList>& lists = layer().lists;
    for (GLsizei i = 0; i < range; ++i) {
        auto found = lists.find(list + static_cast<GLuint>(i));
        if (found != lists.end())
            forgetList(found);
    }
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
    auto old = state.lists.find(name);
    if (old != state.lists.end())
        forgetList(old);
    joinAdjacentBlocks(state.recorded);
    uploadBlocks(state.recorded);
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
    startRun();
    for (GLsizei i = 0; i < n; ++i)
        layerCallList(layer().listBase + codes[i]);
    endRun();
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
    const bool recording = isRecording();
    TriangleBlock block = trianglesOf(state.primitive, state.corners, recording);
    block.coloured = state.cornersColoured;
    state.primitive = 0;
    state.corners.clear();
    if (recording) {
        state.recorded.items.push_back(ListItem{true, state.recorded.blocks.size()});
        state.recorded.blocks.push_back(block);
        if (state.recordMode != GL_COMPILE_AND_EXECUTE)
            return;
    }
    startRun();
    drawBlock(block, 0);
    endRun();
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

void layerColorMaterial(GLenum face, GLenum mode)
{
    stateCall(callOf(StateCall::ColorMaterial, face, mode));
}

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

void layerPolygonStipple(const GLubyte* mask)
{
    StateCall call = callOf(StateCall::PolygonStipple);
    call.pixels.assign(mask, mask + 128);
    stateCall(call);
}

GLboolean layerIsEnabled(GLenum cap)
{
    bool kept = false;
    const bool on = capability(layer().fixed, cap, kept);
    if (kept)
        return on ? GL_TRUE : GL_FALSE;
    return glIsEnabled(cap);
}

void layerGetFloatv(GLenum name, GLfloat* values)
{
    const FixedState& fixed = layer().fixed;
    const GLenum modes[3][2] = {{GL_MODELVIEW_MATRIX, GL_MODELVIEW},
                                {GL_PROJECTION_MATRIX, GL_PROJECTION},
                                {GL_TEXTURE_MATRIX, GL_TEXTURE}};
    for (const auto& [matrix, mode] : modes) {
        if (name == matrix) {
            const Matrix4& top = topOf(fixed.matrices, mode);
            std::copy(top.begin(), top.end(), values);
            return;
        }
    }
    if (name == GL_CURRENT_COLOR)
        std::copy(fixed.colour.begin(), fixed.colour.end(), values);
    else
        glGetFloatv(name, values);
}
