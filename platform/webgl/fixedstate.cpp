// The GL 1.1 state the browser's shader path draws with, set as the GL sets it (see fixedstate.h).
// Values the GL refuses (a spot cut-off of 100 degrees, a negative attenuation) leave it unchanged.
#include "platform/webgl/fixedstate.h"

#include <algorithm>

namespace {

// The switch a capability names in the state (null for one the state does not keep).
template <class State>
auto switchOf(State& state, GLenum cap) -> decltype(&state.lighting)
{
    // The template serves a const and a mutable state alike: the pointer is const bool* for a
    // const state, so capability reads through the same table that setCapability writes through.
    switch (cap) {
    case GL_LIGHTING: return &state.lighting;
    case GL_COLOR_MATERIAL: return &state.colourMaterial;
    case GL_NORMALIZE: return &state.normalize;
    case GL_TEXTURE_2D: return &state.texturing;
    case GL_ALPHA_TEST: return &state.alphaTest;
    case GL_POLYGON_STIPPLE: return &state.stipple;
    default: break;
    }
    // GL numbers its lights consecutively, so GL_LIGHT3 gives lights[3].on; names past the eighth
    // light fall through to null.
    if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + kLightCount)
        return &state.lights[cap - GL_LIGHT0].on;
    return nullptr;
}

// The faces a face name stands for: front, back.
void facesOf(GLenum face, bool& front, bool& back)
{
    // A name that is none of the three leaves both flags false, so the callers then change no
    // material.
    front = face == GL_FRONT || face == GL_FRONT_AND_BACK;
    back = face == GL_BACK || face == GL_FRONT_AND_BACK;
}

Colour colourOf(const GLfloat* values)
{
    return {values[0], values[1], values[2], values[3]};
}

// The colour names read four floats from values, GL_SHININESS only the first; an unknown name is
// ignored.
void setMaterialOfFace(MaterialState& material, GLenum name, const GLfloat* values)
{
    switch (name) {
    case GL_AMBIENT: material.ambient = colourOf(values); break;
    case GL_DIFFUSE: material.diffuse = colourOf(values); break;
    case GL_AMBIENT_AND_DIFFUSE: material.ambient = material.diffuse = colourOf(values); break;
    case GL_SPECULAR: material.specular = colourOf(values); break;
    case GL_EMISSION: material.emission = colourOf(values); break;
    case GL_SHININESS:
        if (values[0] >= 0.0f && values[0] <= 128.0f)
            material.shininess = values[0];
        break;
    default: break;
    }
}

// With colour material on, the tracked materials take the current colour at once.
void trackColour(FixedState& state)
{
    // setColourMaterial calls this with the switch off too; the materials then stay as they are
    // until it is turned on.
    if (!state.colourMaterial)
        return;
    bool front = false, back = false;
    facesOf(state.colourMaterialFace, front, back);
    if (front)
        setMaterialOfFace(state.material[0], state.colourMaterialMode, state.colour.data());
    if (back)
        setMaterialOfFace(state.material[1], state.colourMaterialMode, state.colour.data());
}

// Keeps unknown names from setLightValue, whose default branch takes whatever reaches it for an
// attenuation. A name added here needs a case of its own there.
bool isLightName(GLenum name)
{
    switch (name) {
    case GL_AMBIENT: case GL_DIFFUSE: case GL_SPECULAR: case GL_POSITION: case GL_SPOT_DIRECTION:
    case GL_SPOT_EXPONENT: case GL_SPOT_CUTOFF: case GL_CONSTANT_ATTENUATION: case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION:
        return true;
    default:
        return false;
    }
}

void setLightValue(LightState& light, const Matrix4& modelview, GLenum name, const GLfloat* values)
{
    switch (name) {
    case GL_AMBIENT: light.ambient = colourOf(values); break;
    case GL_DIFFUSE: light.diffuse = colourOf(values); break;
    case GL_SPECULAR: light.specular = colourOf(values); break;
    // The matrix is applied once, now: later modelview changes do not move the light, so the view
    // must be in place before this call.
    case GL_POSITION: light.position = transformed(modelview, values); break;
    case GL_SPOT_DIRECTION: light.spotDirection = turned(modelview, values); break;
    case GL_SPOT_EXPONENT:
        if (values[0] >= 0.0f && values[0] <= 128.0f)
            light.spotExponent = values[0];
        break;
    case GL_SPOT_CUTOFF:
        // 180 stands apart from the range because GL uses it for a light that shines all round,
        // without a cone.
        if ((values[0] >= 0.0f && values[0] <= 90.0f) || values[0] == 180.0f)
            light.spotCutoff = values[0];
        break;
    default: {
        // Only the three attenuation names get this far, so what is neither constant nor linear is
        // quadratic, term 2.
        const int term = name == GL_CONSTANT_ATTENUATION ? 0 : name == GL_LINEAR_ATTENUATION ? 1 : 2;
        if (values[0] >= 0.0f)
            light.attenuation[term] = values[0];
        break;
    }
    }
}

}  // namespace

FixedState::FixedState()
{
    // Only light 0 starts white, as in GL; the others keep the black diffuse and specular of
    // LightState.
    lights[0].diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    lights[0].specular = {1.0f, 1.0f, 1.0f, 1.0f};
    // All bits set: until a pattern is given, stippling hides no pixel.
    stipplePattern.fill(0xFF);
}

bool setCapability(FixedState& state, GLenum cap, bool on)
{
    bool* value = switchOf(state, cap);
    if (!value)
        return false;
    // A switch already in the wanted position counts no change, so repeated enables cause no new
    // upload.
    if (*value == on)
        return true;
    *value = on;
    // Must come after the switch is written, since trackColour tests it. On turning off it does
    // nothing, and the materials keep the last colour they tracked.
    if (cap == GL_COLOR_MATERIAL)
        trackColour(state);
    if (cap == GL_TEXTURE_2D || cap == GL_ALPHA_TEST || cap == GL_POLYGON_STIPPLE)
        ++state.fragmentChanges;
    else
        ++state.lightingChanges;
    return true;
}

bool capability(const FixedState& state, GLenum cap, bool& kept)
{
    const bool* value = switchOf(state, cap);
    kept = value != nullptr;
    // With kept false the result says nothing about the capability; layerIsEnabled then asks the
    // GL.
    return kept && *value;
}

void setColour(FixedState& state, const GLfloat* rgba)
{
    state.colour = colourOf(rgba);
    // Without colour material the lit result does not depend on this colour, so lightingChanges
    // does not reveal that state.colour moved.
    if (state.colourMaterial) {
        trackColour(state);
        ++state.lightingChanges;
    }
}

void setColourMaterial(FixedState& state, GLenum face, GLenum mode)
{
    const bool faceKnown = face == GL_FRONT || face == GL_BACK || face == GL_FRONT_AND_BACK;
    const bool modeKnown = mode == GL_AMBIENT || mode == GL_DIFFUSE || mode == GL_AMBIENT_AND_DIFFUSE ||
                           mode == GL_SPECULAR || mode == GL_EMISSION;
    // Both are checked before either is stored, so a bad mode cannot leave a new face behind.
    if (!faceKnown || !modeKnown)
        return;
    state.colourMaterialFace = face;
    state.colourMaterialMode = mode;
    trackColour(state);
    ++state.lightingChanges;
}

void setMaterial(FixedState& state, GLenum face, GLenum name, const GLfloat* values)
{
    bool front = false, back = false;
    facesOf(face, front, back);
    if (front)
        setMaterialOfFace(state.material[0], name, values);
    if (back)
        setMaterialOfFace(state.material[1], name, values);
    ++state.lightingChanges;
}

void setLight(FixedState& state, GLenum light, GLenum name, const GLfloat* values)
{
    if (light < GL_LIGHT0 || light >= GL_LIGHT0 + kLightCount || !isLightName(name))
        return;
    // The top of the modelview stack is used whatever matrix mode is current.
    setLightValue(state.lights[light - GL_LIGHT0], state.matrices.modelview.back(), name, values);
    ++state.lightingChanges;
}

void setLightModel(FixedState& state, GLenum name, const GLfloat* values)
{
    // The ambient colour reads four floats, the two switches only the first; an unknown name
    // returns before the count.
    if (name == GL_LIGHT_MODEL_AMBIENT)
        state.modelAmbient = colourOf(values);
    else if (name == GL_LIGHT_MODEL_LOCAL_VIEWER)
        state.localViewer = values[0] != 0.0f;
    else if (name == GL_LIGHT_MODEL_TWO_SIDE)
        state.twoSided = values[0] != 0.0f;
    else
        return;
    ++state.lightingChanges;
}

void setAlphaFunc(FixedState& state, GLenum func, GLfloat ref)
{
    // GL's eight comparison names are consecutive, from GL_NEVER to GL_ALWAYS, so a range test is
    // enough.
    if (func < GL_NEVER || func > GL_ALWAYS)
        return;
    state.alphaFunc = func;
    state.alphaRef = std::clamp(ref, 0.0f, 1.0f);
    ++state.fragmentChanges;
}

void setShadeModel(FixedState& state, GLenum mode)
{
    // No counter moves: drawBlock reads the shade model at each draw and picks the vertices by it.
    if (mode == GL_FLAT || mode == GL_SMOOTH)
        state.shadeModel = mode;
}

void setBoundTexture(FixedState& state, GLenum target, GLuint texture)
{
    if (target != GL_TEXTURE_2D)
        return;
    state.texture = texture;
    ++state.fragmentChanges;
}

void setStipplePattern(FixedState& state, const GLubyte* mask)
{
    // Reads 128 bytes, so mask must hold at least that many.
    std::copy(mask, mask + state.stipplePattern.size(), state.stipplePattern.begin());
    ++state.stippleChanges;
}

bool stippleCovers(const FixedState& state, int x, int y)
{
    // The pattern repeats every 32 pixels both ways. Pixel (42, 33) becomes column 10, row 1: byte
    // 1 * 4 + 10 / 8 = 5, bit 0x80 >> 2 = 0x20.
    const int column = x & 31, row = y & 31;
    return (state.stipplePattern[row * 4 + column / 8] & (0x80 >> (column % 8))) != 0;
}
