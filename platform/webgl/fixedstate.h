// The GL 1.1 state that WebGL does not keep and the browser's shader path draws with: the
// switches, the current colour, materials and colour material, the eight lights in eye space, the
// light model, the alpha test, the shade model and the polygon stipple. The list layer sets it
// from the calls it takes, as the GL would, and the GL keeps everything else (blending, depth,
// culling, textures).
#pragma once

#include "platform/webgl/matrices.h"

#include <GL/gl.h>

#include <array>

constexpr int kLightCount = 8;

using Colour = std::array<GLfloat, 4>;

struct MaterialState {
    Colour ambient{0.2f, 0.2f, 0.2f, 1.0f};
    Colour diffuse{0.8f, 0.8f, 0.8f, 1.0f};
    Colour specular{0.0f, 0.0f, 0.0f, 1.0f};
    Colour emission{0.0f, 0.0f, 0.0f, 1.0f};
    GLfloat shininess = 0.0f;
};

// A light as the GL holds it: position and spot direction in eye coordinates (turned by the
// modelview matrix of the moment they were set).
struct LightState {
    bool on = false;
    Colour ambient{0.0f, 0.0f, 0.0f, 1.0f};
    Colour diffuse{0.0f, 0.0f, 0.0f, 1.0f};
    Colour specular{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<GLfloat, 4> position{0.0f, 0.0f, 1.0f, 0.0f};
    std::array<GLfloat, 3> spotDirection{0.0f, 0.0f, -1.0f};
    GLfloat spotExponent = 0.0f;
    GLfloat spotCutoff = 180.0f;
    std::array<GLfloat, 3> attenuation{1.0f, 0.0f, 0.0f};  // constant, linear, quadratic
};

struct FixedState {
    MatrixStacks matrices;
    bool lighting = false, colourMaterial = false, normalize = false, texturing = false, alphaTest = false,
         stipple = false;
    Colour colour{1.0f, 1.0f, 1.0f, 1.0f};
    GLenum colourMaterialFace = GL_FRONT_AND_BACK;
    GLenum colourMaterialMode = GL_AMBIENT_AND_DIFFUSE;
    MaterialState material[2];  // front, back
    LightState lights[kLightCount];
    Colour modelAmbient{0.2f, 0.2f, 0.2f, 1.0f};
    bool localViewer = false, twoSided = false;
    GLenum alphaFunc = GL_ALWAYS;
    GLfloat alphaRef = 0.0f;
    GLenum shadeModel = GL_SMOOTH;
    GLuint texture = 0;  // bound to GL_TEXTURE_2D
    std::array<GLubyte, 128> stipplePattern;  // 32 rows of 32 bits, bottom row first
    // Count the changes of what the lit colours and the fragments depend on, so that a drawer
    // uploads only what moved.
    unsigned lightingChanges = 0, fragmentChanges = 0, stippleChanges = 0;
    FixedState();
};

// Switches a capability the state keeps; false for one it does not keep (the GL's own).
bool setCapability(FixedState& state, GLenum cap, bool on);
// Whether a capability the state keeps is on; false in kept for one it does not keep.
bool capability(const FixedState& state, GLenum cap, bool& kept);

// The current colour; with colour material on, the materials it tracks follow it.
void setColour(FixedState& state, const GLfloat* rgba);
void setColourMaterial(FixedState& state, GLenum face, GLenum mode);
void setMaterial(FixedState& state, GLenum face, GLenum name, const GLfloat* values);
// Positions and spot directions go to eye space through the modelview matrix now current.
void setLight(FixedState& state, GLenum light, GLenum name, const GLfloat* values);
void setLightModel(FixedState& state, GLenum name, const GLfloat* values);
void setAlphaFunc(FixedState& state, GLenum func, GLfloat ref);
void setShadeModel(FixedState& state, GLenum mode);
void setBoundTexture(FixedState& state, GLenum target, GLuint texture);
// 32 x 32 bits as the GL reads them with its default unpacking: 4 bytes a row, the first row at
// the bottom of the window, the highest bit of a byte leftmost.
void setStipplePattern(FixedState& state, const GLubyte* mask);
// Whether the window's pixel (x, y), counted from the lower left, lies in the stipple's pattern.
bool stippleCovers(const FixedState& state, int x, int y);
