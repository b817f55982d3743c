// The shader path's GLSL (shaderpath.cpp): GLSL ES 1.00 for WebGL that the desktop GL also
// compiles (as GLSL 1.10), so that the path is tested against the desktop's own pipeline. No
// #version line and none of GL 1.x's built-in names: emscripten's GL emulation rewrites shaders
// that use those, and writes lines of its own in front of them. Each program is compiled for the
// switches of the state it draws (shaderpath.cpp puts TWO_SIDED, TEXTURED, STIPPLED and
// ALPHA_TEST in front): the browser's GL runs on the processor, where a branch or a discard that
// a draw never takes still costs every pixel.
#pragma once

// The position and texture coordinate every program computes. Attribute locations are bound by
// name (shaderpath.cpp).
#define ZELVA_SHADER_INPUTS                                                          \
    "attribute vec3 aPosition;\n"                                                    \
    "attribute vec3 aNormal;\n"                                                      \
    "attribute vec2 aTexCoord;\n"                                                    \
    "attribute vec4 aColour;\n"                                                      \
    "uniform mat4 uModelViewProjection;\n"                                           \
    "uniform mat4 uTextureMatrix;\n"                                                 \
    "varying vec4 vFront;\n"                                                         \
    "#ifdef TWO_SIDED\n"                                                             \
    "varying vec4 vBack;\n"                                                          \
    "#endif\n"                                                                       \
    "varying vec2 vTexCoord;\n"                                                      \
    "void placeVertex() {\n"                                                         \
    "    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);\n"               \
    "    vec4 st = uTextureMatrix * vec4(aTexCoord, 0.0, 1.0);\n"                    \
    "    vTexCoord = st.xy / st.w;\n"                                                \
    "}\n"

// Lighting off: the vertex's colour as it is.
inline constexpr const char kUnlitVertexShader[] = ZELVA_SHADER_INPUTS R"(
void main() {
    placeVertex();
    vFront = aColour;
}
)";

// GL 1.1's lighting equation per vertex, for the front and, with two-sided lighting, the back:
// emission + ambient x model ambient + for each light attenuation x spot x (ambient x light
// ambient + (n.L) diffuse x light diffuse + (n.H)^shininess specular x light specular), clamped,
// with the diffuse material's alpha.
inline constexpr const char kLitVertexShader[] = ZELVA_SHADER_INPUTS R"(
uniform mat4 uModelView;
uniform mat3 uNormalMatrix;
uniform bool uNormalize;
uniform bool uLocalViewer;
uniform vec4 uModelAmbient;
// Front: ambient, diffuse, specular, emission, (shininess); then the back's five.
uniform vec4 uMaterial[10];
// Per face, 1 where the vertex colour stands for the ambient, diffuse, specular, emission.
uniform vec4 uTracking[2];
uniform int uLightCount;
uniform vec4 uLightAmbient[8];
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightSpecular[8];
uniform vec4 uLightPosition[8];
// The spot's unit direction and the cosine of its cut-off (below -1: no cone).
uniform vec4 uSpot[8];
// Constant, linear and quadratic attenuation, and the spot's exponent.
uniform vec4 uAttenuation[8];

vec4 tracked(vec4 material, float tracking) {
    return tracking > 0.5 ? aColour : material;
}

// Raised to a power, with 0 to any power 0 (the GL leaves out what no light reaches).
float power(float base, float exponent) {
    if (exponent == 0.0)
        return 1.0;
    return base > 0.0 ? pow(base, exponent) : 0.0;
}

vec4 lit(vec3 n, vec3 eye, vec3 toEye, int face) {
    vec4 tracking = uTracking[face];
    vec4 ambient = tracked(face == 0 ? uMaterial[0] : uMaterial[5], tracking.x);
    vec4 diffuse = tracked(face == 0 ? uMaterial[1] : uMaterial[6], tracking.y);
    vec4 specular = tracked(face == 0 ? uMaterial[2] : uMaterial[7], tracking.z);
    vec4 emission = tracked(face == 0 ? uMaterial[3] : uMaterial[8], tracking.w);
    float shininess = face == 0 ? uMaterial[4].x : uMaterial[9].x;
    vec3 colour = emission.rgb + ambient.rgb * uModelAmbient.rgb;
    for (int i = 0; i < 8; ++i) {
        if (i >= uLightCount)
            break;
        vec4 position = uLightPosition[i];
        vec3 toLight;
        float reach = 1.0;
        if (position.w != 0.0) {
            vec3 apart = position.xyz / position.w - eye;
            float distance = length(apart);
            toLight = distance > 0.0 ? apart / distance : vec3(0.0);
            vec4 k = uAttenuation[i];
            reach = 1.0 / (k.x + k.y * distance + k.z * distance * distance);
        } else {
            toLight = normalize(position.xyz);
        }
        vec4 spot = uSpot[i];
        if (spot.w >= -1.0) {
            float along = dot(-toLight, spot.xyz);
            reach *= along >= spot.w ? power(along, uAttenuation[i].w) : 0.0;
        }
        float facing = dot(n, toLight);
        vec3 term = ambient.rgb * uLightAmbient[i].rgb + max(facing, 0.0) * diffuse.rgb * uLightDiffuse[i].rgb;
        if (facing > 0.0) {
            vec3 halfway = normalize(toLight + toEye);
            term += power(max(dot(n, halfway), 0.0), shininess) * specular.rgb * uLightSpecular[i].rgb;
        }
        colour += reach * term;
    }
    return clamp(vec4(colour, diffuse.a), 0.0, 1.0);
}

void main() {
    placeVertex();
    vec4 eye4 = uModelView * vec4(aPosition, 1.0);
    vec3 eye = eye4.w != 0.0 ? eye4.xyz / eye4.w : eye4.xyz;
    vec3 n = uNormalMatrix * aNormal;
    float length2 = dot(n, n);
    if (uNormalize && length2 > 0.0)
        n *= inversesqrt(length2);
    vec3 toEye = vec3(0.0, 0.0, 1.0);
    if (uLocalViewer && dot(eye, eye) > 0.0)
        toEye = normalize(-eye);
    vFront = lit(n, eye, toEye, 0);
#ifdef TWO_SIDED
    vBack = lit(-n, eye, toEye, 1);
#endif
}
)";

// Texture modulation, the polygon stipple at the window's pixel, the alpha test; with two-sided
// lighting the back's colour on back faces.
inline constexpr const char kFragmentShader[] = R"(
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif
varying vec4 vFront;
#ifdef TWO_SIDED
varying vec4 vBack;
#endif
varying vec2 vTexCoord;
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
#ifdef STIPPLED
uniform sampler2D uStipple;
#endif
#ifdef ALPHA_TEST
// The alpha test's function, counted from GL_NEVER, and its reference in the frame buffer's
// levels (0 to 255), where the GL compares.
uniform int uAlphaFunc;
uniform float uAlphaRef;

bool passes(float fraction) {
    float alpha = floor(fraction * 255.0 + 0.5);
    if (uAlphaFunc == 0) return false;
    if (uAlphaFunc == 1) return alpha < uAlphaRef;
    if (uAlphaFunc == 2) return alpha == uAlphaRef;
    if (uAlphaFunc == 3) return alpha <= uAlphaRef;
    if (uAlphaFunc == 4) return alpha > uAlphaRef;
    if (uAlphaFunc == 5) return alpha != uAlphaRef;
    if (uAlphaFunc == 6) return alpha >= uAlphaRef;
    return true;
}
#endif

void main() {
#ifdef TWO_SIDED
    vec4 colour = gl_FrontFacing ? vFront : vBack;
#else
    vec4 colour = vFront;
#endif
#ifdef TEXTURED
    colour *= texture2D(uTexture, vTexCoord);
#endif
#ifdef STIPPLED
    if (texture2D(uStipple, (mod(floor(gl_FragCoord.xy), 32.0) + 0.5) / 32.0).r < 0.5)
        discard;
#endif
#ifdef ALPHA_TEST
    if (!passes(colour.a))
        discard;
#endif
    gl_FragColor = colour;
}
)";
