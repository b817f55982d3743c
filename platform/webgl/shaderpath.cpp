// The browser's drawing through programs of our own (see shaderpath.h): one for each mix of
// lighting, two-sided lighting, texturing, stipple and alpha test that is drawn, each made when
// first needed. Uniforms are uploaded only when the state they come from has changed.
#define GL_GLEXT_PROTOTYPES
#include "platform/webgl/shaderpath.h"

#include "platform/webgl/shadersources.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every program binds its inputs to these same locations, so the vertex pointers set for a buffer
// stay right when a draw switches to another program.
enum Attribute : GLuint { kPosition, kNormal, kTexCoord, kColour };

constexpr GLenum kStippleUnit = GL_TEXTURE1;
constexpr GLint kStippleSize = 32;
// Starting all counts from this value makes the first comparison differ, so a new program gets its
// uniforms on its first draw.
constexpr unsigned kNever = ~0u;  // a change count no state has had yet

// What a program is compiled for, as bits.
enum Variant : unsigned { kLit = 1, kTwoSided = 2, kTextured = 4, kStippled = 8, kAlphaTest = 16, kVariants = 32 };

// Uniform values belong to a GL program, so each one keeps its own change counts. After other
// programs have drawn, returning to this one uploads only what has moved on since its own last
// draw.
struct Program {
    GLuint id = 0;
    bool tried = false;  // made (or failed to be made) already
    bool lit = false;
    // A location stays -1 when the variant's shaders do not use the uniform. The GL silently
    // ignores uploads to -1, so the upload functions need not ask which switches a program was
    // compiled with.
    GLint modelViewProjection = -1, textureMatrix = -1, modelView = -1, normalMatrix = -1, normalize = -1,
          localViewer = -1, modelAmbient = -1, material = -1, tracking = -1, lightCount = -1, lightAmbient = -1,
          lightDiffuse = -1, lightSpecular = -1, lightPosition = -1, spot = -1, attenuation = -1, alphaFunc = -1,
          alphaRef = -1;
    // The state's change counts when this program's uniforms were last set.
    unsigned modelview = kNever, projection = kNever, texture = kNever, lighting = kNever, fragment = kNever;
};

// Holds both what lasts (programs, stream buffer, stipple texture) and what is only believed about
// the GL's bindings. The second kind holds within one run, and beginDrawRun() forgets it.
struct Path {
    bool prepared = false;
    bool usable = false;
    Program programs[kVariants];
    GLuint streamBuffer = 0;
    GLuint stippleTexture = 0;
    unsigned stipple = kNever;
    // What the current run has set up.
    const Program* current = nullptr;
    // While false, buffer means nothing and the next useBuffer() must bind and set the pointers
    // again, whatever the name.
    bool bufferSet = false;
    GLuint buffer = 0;
    int colourArray = -1;  // the colour attribute's array: off, on, or -1 not known
    bool colourSet = false;  // the colour attribute's value (without its array) is colour
    Colour colour{};
};

Path& path()
{
    static Path shared;
    return shared;
}

// The defines that make a shader the variant's.
std::string definesOf(unsigned variant)
{
    // The lit bit has no define, because linked() picks a different vertex shader for it. Variant
    // 21 (lit, textured, alpha test) yields TEXTURED and ALPHA_TEST.
    std::string defines;
    if (variant & kTwoSided)
        defines += "#define TWO_SIDED\n";
    if (variant & kTextured)
        defines += "#define TEXTURED\n";
    if (variant & kStippled)
        defines += "#define STIPPLED\n";
    if (variant & kAlphaTest)
        defines += "#define ALPHA_TEST\n";
    return defines;
}

GLuint compiled(GLenum kind, const std::string& defines, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    // The GL joins the two strings in order, so the defines stand before the first #ifdef that
    // tests them. The null lengths mean that both strings end at their terminating zero.
    const char* parts[2] = {defines.c_str(), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    char log[1024] = "";
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "the GL's shader path: a shader does not compile: %s\n", log);
    glDeleteShader(shader);
    // The GL never names a shader 0, so the caller can take 0 as failure.
    return 0;
}

GLint at(const Program& program, const char* name)
{
    return glGetUniformLocation(program.id, name);
}

void findUniforms(Program& p)
{
    p.modelViewProjection = at(p, "uModelViewProjection");
    p.textureMatrix = at(p, "uTextureMatrix");
    p.modelView = at(p, "uModelView");
    p.normalMatrix = at(p, "uNormalMatrix");
    p.normalize = at(p, "uNormalize");
    p.localViewer = at(p, "uLocalViewer");
    p.modelAmbient = at(p, "uModelAmbient");
    p.material = at(p, "uMaterial");
    p.tracking = at(p, "uTracking");
    p.lightCount = at(p, "uLightCount");
    p.lightAmbient = at(p, "uLightAmbient");
    p.lightDiffuse = at(p, "uLightDiffuse");
    p.lightSpecular = at(p, "uLightSpecular");
    p.lightPosition = at(p, "uLightPosition");
    p.spot = at(p, "uSpot");
    p.attenuation = at(p, "uAttenuation");
    p.alphaFunc = at(p, "uAlphaFunc");
    p.alphaRef = at(p, "uAlphaRef");
}

bool linked(Program& program, unsigned variant)
{
    const std::string defines = definesOf(variant);
    const bool lit = variant & kLit;
    const GLuint vertex = compiled(GL_VERTEX_SHADER, defines, lit ? kLitVertexShader : kUnlitVertexShader);
    const GLuint fragment = compiled(GL_FRAGMENT_SHADER, defines, kFragmentShader);
    if (!vertex || !fragment)
        return false;
    program.id = glCreateProgram();
    program.lit = lit;
    glAttachShader(program.id, vertex);
    glAttachShader(program.id, fragment);
    // Locations take effect only at linking, so they must be bound before glLinkProgram. Binding a
    // name the unlit shader leaves unused, such as aNormal, is allowed.
    glBindAttribLocation(program.id, kPosition, "aPosition");
    glBindAttribLocation(program.id, kNormal, "aNormal");
    glBindAttribLocation(program.id, kTexCoord, "aTexCoord");
    glBindAttribLocation(program.id, kColour, "aColour");
    glLinkProgram(program.id);
    // A shader attached to a program is only marked for deletion here and goes when the program
    // does.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = "";
        glGetProgramInfoLog(program.id, sizeof log, nullptr, log);
        std::fprintf(stderr, "the GL's shader path: a program does not link: %s\n", log);
        return false;
    }
    findUniforms(program);
    // glUniform1i writes to the program in use, hence the switch first. The samplers never change
    // afterwards: the drawing's texture is on unit 0 and the stipple on unit 1.
    glUseProgram(program.id);
    glUniform1i(at(program, "uTexture"), 0);
    glUniform1i(at(program, "uStipple"), static_cast<GLint>(kStippleUnit - GL_TEXTURE0));
    return true;
}

// The variant's program, made when first asked for; null when it cannot be made. A program
// made here changes the program in use: the run sets its own again.
Program* programFor(unsigned variant)
{
    Path& p = path();
    Program& program = p.programs[variant];
    if (!program.tried) {
        // Set before the attempt, so a variant that fails is reported once and not compiled again
        // at every draw.
        program.tried = true;
        if (!linked(program, variant))
            program.id = 0;
        // linked() may have left another program in use, so setUp() must not trust current any
        // more.
        p.current = nullptr;
    }
    return program.id ? &program : nullptr;
}

// Once, when the GL context is there: the plainest and the fullest programs (so that a GL that
// cannot run the path is found at once) and the stream's buffer.
bool prepared()
{
    Path& p = path();
    if (!p.prepared) {
        p.prepared = true;
        // kVariants - 1 is 31, every switch at once. If either program fails, usable stays false
        // for good, and later uploads and draws return without doing anything.
        p.usable = programFor(0) && programFor(kVariants - 1);
        if (p.usable)
            glGenBuffers(1, &p.streamBuffer);
    }
    return p.usable;
}

void uploadMatrices(Program& p, const MatrixStacks& m)
{
    if (p.modelview != m.modelviewChanges || p.projection != m.projectionChanges) {
        // The shader multiplies positions by this one product, so a change to either stack makes
        // it stale. The modelview is applied first, then the projection.
        const Matrix4 mvp = multiplied(m.projection.back(), m.modelview.back());
        glUniformMatrix4fv(p.modelViewProjection, 1, GL_FALSE, mvp.data());
        // Only the lit shader needs eye space. A change of projection alone skips these two, which
        // is why the counts are recorded after this test and not before it.
        if (p.lit && p.modelview != m.modelviewChanges) {
            glUniformMatrix4fv(p.modelView, 1, GL_FALSE, m.modelview.back().data());
            glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normalMatrix(m.modelview.back()).data());
        }
        p.modelview = m.modelviewChanges;
        p.projection = m.projectionChanges;
    }
    if (p.texture != m.textureChanges) {
        glUniformMatrix4fv(p.textureMatrix, 1, GL_FALSE, m.texture.back().data());
        p.texture = m.textureChanges;
    }
}

// Which of ambient, diffuse, specular and emission the colour stands for on each face.
void trackingOf(const FixedState& s, GLfloat tracking[2][4])
{
    for (int face = 0; face < 2; ++face)
        for (int k = 0; k < 4; ++k)
            tracking[face][k] = 0.0f;
    // All zeros make the shader use the material's own values throughout.
    if (!s.colourMaterial)
        return;
    const GLenum mode = s.colourMaterialMode;
    const GLfloat part[4] = {mode == GL_AMBIENT || mode == GL_AMBIENT_AND_DIFFUSE ? 1.0f : 0.0f,
                             mode == GL_DIFFUSE || mode == GL_AMBIENT_AND_DIFFUSE ? 1.0f : 0.0f,
                             mode == GL_SPECULAR ? 1.0f : 0.0f, mode == GL_EMISSION ? 1.0f : 0.0f};
    // GL_FRONT_AND_BACK differs from both constants and so selects both faces. With GL_FRONT and
    // GL_AMBIENT_AND_DIFFUSE the front gets 1, 1, 0, 0 and the back stays 0.
    const bool faces[2] = {s.colourMaterialFace != GL_BACK, s.colourMaterialFace != GL_FRONT};
    for (int face = 0; face < 2; ++face)
        for (int k = 0; k < 4; ++k)
            tracking[face][k] = faces[face] ? part[k] : 0.0f;
}

void uploadMaterials(const Program& p, const FixedState& s)
{
    // Five vectors for each face, in the order the shader indexes them: the back's diffuse is at 1
    // * 5 + 1 = 6 and its shininess at 9. Both sides must change together.
    GLfloat material[10][4];
    for (int face = 0; face < 2; ++face) {
        const MaterialState& m = s.material[face];
        const Colour* parts[4] = {&m.ambient, &m.diffuse, &m.specular, &m.emission};
        for (int k = 0; k < 4; ++k)
            for (int c = 0; c < 4; ++c)
                material[face * 5 + k][c] = (*parts[k])[c];
        material[face * 5 + 4][0] = m.shininess;
        material[face * 5 + 4][1] = material[face * 5 + 4][2] = material[face * 5 + 4][3] = 0.0f;
    }
    GLfloat tracking[2][4];
    trackingOf(s, tracking);
    glUniform4fv(p.material, 10, &material[0][0]);
    glUniform4fv(p.tracking, 2, &tracking[0][0]);
}

// The lights that are on, packed in order.
void uploadLights(const Program& p, const FixedState& s)
{
    GLfloat ambient[kLightCount][4], diffuse[kLightCount][4], specular[kLightCount][4], position[kLightCount][4],
        spot[kLightCount][4], attenuation[kLightCount][4];
    // Counts the lights stored so far and is also the next free slot. With lights 0 and 3 on, they
    // fill slots 0 and 1 and count ends at 2; the shader stops there, so unfilled slots are not
    // read.
    int count = 0;
    for (const LightState& light : s.lights) {
        if (!light.on)
            continue;
        for (int c = 0; c < 4; ++c) {
            ambient[count][c] = light.ambient[c];
            diffuse[count][c] = light.diffuse[c];
            specular[count][c] = light.specular[c];
            // The shader subtracts the eye-space vertex from this, so it takes the position as
            // already in eye space. A w of 0 marks a distant light.
            position[count][c] = light.position[c];
        }
        const std::array<GLfloat, 3>& d = light.spotDirection;
        // The shader compares a plain dot product with the cosine, so the direction must have
        // length 1. A zero direction stays zero instead of being divided by zero.
        const double length = std::sqrt(double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2]);
        for (int c = 0; c < 3; ++c)
            spot[count][c] = length > 0 ? static_cast<GLfloat>(d[c] / length) : 0.0f;
        // A cut-off of 180 means no cone, and -2 is below any cosine, so the shader skips the spot
        // term. A cut-off of 60 gives 0.5.
        spot[count][3] = light.spotCutoff == 180.0f
                             ? -2.0f
                             : static_cast<GLfloat>(std::cos(light.spotCutoff * 3.14159265358979323846 / 180.0));
        for (int c = 0; c < 3; ++c)
            attenuation[count][c] = light.attenuation[c];
        attenuation[count][3] = light.spotExponent;
        ++count;
    }
    glUniform1i(p.lightCount, count);
    if (count == 0)
        return;
    glUniform4fv(p.lightAmbient, count, &ambient[0][0]);
    glUniform4fv(p.lightDiffuse, count, &diffuse[0][0]);
    glUniform4fv(p.lightSpecular, count, &specular[0][0]);
    glUniform4fv(p.lightPosition, count, &position[0][0]);
    glUniform4fv(p.spot, count, &spot[0][0]);
    glUniform4fv(p.attenuation, count, &attenuation[0][0]);
}

void uploadLighting(Program& p, const FixedState& s)
{
    // An unlit program leaves its count alone, as it has none of these uniforms. Materials and
    // lights share one count, so a change to either uploads both.
    if (!p.lit || p.lighting == s.lightingChanges)
        return;
    p.lighting = s.lightingChanges;
    glUniform1i(p.normalize, s.normalize ? 1 : 0);
    glUniform1i(p.localViewer, s.localViewer ? 1 : 0);
    glUniform4fv(p.modelAmbient, 1, s.modelAmbient.data());
    uploadMaterials(p, s);
    uploadLights(p, s);
}

void uploadFragment(Program& p, const FixedState& s)
{
    if (p.fragment == s.fragmentChanges)
        return;
    p.fragment = s.fragmentChanges;
    // The GL's comparison constants are consecutive, so GL_NEVER becomes 0, GL_LESS 1 and
    // GL_GEQUAL 6, the numbers the shader tests.
    glUniform1i(p.alphaFunc, static_cast<GLint>(s.alphaFunc - GL_NEVER));
    // Rounded to a whole level just as the shader rounds the fragment's alpha, so that equality
    // can hold: 0.5 becomes floor(128.0) = 128.
    glUniform1f(p.alphaRef, std::floor(s.alphaRef * 255.0f + 0.5f));
}

// The stipple as a 32 x 32 texture on a unit of its own, its rows from the bottom of the window.
void updateStipple(const FixedState& s)
{
    Path& p = path();
    // With stipple off the count is not recorded, so a pattern changed meanwhile is still uploaded
    // once stipple is turned on.
    if (!s.stipple || p.stipple == s.stippleChanges)
        return;
    p.stipple = s.stippleChanges;
    std::vector<GLubyte> texels(kStippleSize * kStippleSize);
    // The shader looks up the window pixel modulo 32, so pixel (33, 2) reads x 1, y 2. It discards
    // where the value is below one half, hence 255 for covered and 0 for not.
    for (int y = 0; y < kStippleSize; ++y)
        for (int x = 0; x < kStippleSize; ++x)
            texels[y * kStippleSize + x] = stippleCovers(s, x, y) ? 255 : 0;
    glActiveTexture(kStippleUnit);
    if (!p.stippleTexture)
        glGenTextures(1, &p.stippleTexture);
    glBindTexture(GL_TEXTURE_2D, p.stippleTexture);
    // The default minifying filter wants mipmaps, which this texture lacks. Nearest sampling also
    // keeps neighbouring pattern bits from blending.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GLint alignment = 4;
    // The unpack alignment is shared with every other texture upload, so the old value is put back
    // afterwards.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, kStippleSize, kStippleSize, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                 texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    // Unit 0 must be active again, because texture binds made elsewhere go to whichever unit is
    // active.
    glActiveTexture(GL_TEXTURE0);
}

void setPointers()
{
    // With four-byte floats a vertex is 48 bytes, and position, normal, texture coordinate and
    // colour start at 0, 12, 24 and 32. The offsets count from the start of the buffer bound at
    // the time of the call.
    const GLsizei stride = sizeof(LayerVertex);
    const auto offset = [](std::size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(LayerVertex, position)));
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(LayerVertex, normal)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(LayerVertex, texCoord)));
    glVertexAttribPointer(kColour, 4, GL_FLOAT, GL_FALSE, stride, offset(offsetof(LayerVertex, colour)));
}

void useBuffer(GLuint buffer)
{
    Path& p = path();
    if (p.bufferSet && p.buffer == buffer)
        return;
    // Needed once per run only: these three arrays stay enabled while buffers change. The colour
    // array is switched separately in useColours().
    if (!p.bufferSet) {
        glEnableVertexAttribArray(kPosition);
        glEnableVertexAttribArray(kNormal);
        glEnableVertexAttribArray(kTexCoord);
    }
    // Must come before setPointers(), since each pointer call records the buffer bound at that
    // moment.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    setPointers();
    p.bufferSet = true;
    p.buffer = buffer;
}

// Each vertex's own colour, or the current colour for all.
void useColours(bool coloured, const Colour& current)
{
    Path& p = path();
    // After beginDrawRun() the value is -1 and matches neither case, so the first draw of a run
    // sets the array explicitly.
    if (p.colourArray != (coloured ? 1 : 0)) {
        if (coloured)
            glEnableVertexAttribArray(kColour);
        else
            glDisableVertexAttribArray(kColour);
        p.colourArray = coloured ? 1 : 0;
    }
    if (!coloured && !(p.colourSet && p.colour == current)) {
        glVertexAttrib4fv(kColour, current.data());
        p.colourSet = true;
        p.colour = current;
    }
}

// The program the state draws with.
unsigned variantOf(const FixedState& s)
{
    unsigned variant = 0;
    // Two-sided is added only together with lighting, as the unlit vertex shader writes no back
    // colour.
    if (s.lighting)
        variant |= s.twoSided ? kLit | kTwoSided : kLit;
    // With texture name 0 the draw counts as untextured and keeps its plain colour.
    if (s.texturing && s.texture != 0)
        variant |= kTextured;
    if (s.stipple)
        variant |= kStippled;
    // GL_ALWAYS rejects nothing, so it uses the cheaper program without a discard.
    if (s.alphaTest && s.alphaFunc != GL_ALWAYS)
        variant |= kAlphaTest;
    return variant;
}

// The program and uniforms for the state; false when the path cannot draw.
bool setUp(const FixedState& s)
{
    if (!prepared())
        return false;
    Path& p = path();
    // Looked up before current is compared, because making a program clears current.
    Program* made = programFor(variantOf(s));
    if (!made)
        return false;
    Program& program = *made;
    if (p.current != &program) {
        glUseProgram(program.id);
        p.current = &program;
    }
    // The uploads write to the program in use, so they must follow glUseProgram.
    uploadMatrices(program, s.matrices);
    uploadLighting(program, s);
    uploadFragment(program, s);
    updateStipple(s);
    return true;
}

}  // namespace

GLuint uploadVertices(const LayerVertex* vertices, std::size_t count)
{
    // A result of 0 also means that the path cannot run; drawTriangles() draws nothing from buffer
    // 0.
    if (count == 0 || !prepared())
        return 0;
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(LayerVertex)), vertices, GL_STATIC_DRAW);
    // The bind above replaced the buffer the run had bound, so the next draw has to bind its own
    // again.
    path().bufferSet = false;
    return buffer;
}

void deleteVertices(GLuint buffer)
{
    if (!buffer)
        return;
    glDeleteBuffers(1, &buffer);
    // The GL may give the deleted name to a new buffer, which useBuffer() would then mistake for
    // the one already set up.
    path().bufferSet = false;
}

// Forgets only the bindings that other GL users may have changed. The programs' change counts
// stay, because a program keeps its uniform values while another is in use.
void beginDrawRun()
{
    Path& p = path();
    p.current = nullptr;
    p.bufferSet = false;
    p.colourArray = -1;
    p.colourSet = false;
}

void drawTriangles(const FixedState& state, GLuint buffer, std::size_t first, std::size_t count, bool coloured)
{
    if (count == 0 || !buffer || !setUp(state))
        return;
    useBuffer(buffer);
    useColours(coloured, state.colour);
    // first and count are in vertices, not triangles: the second triangle alone is first 3, count
    // 3.
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
}

void drawTrianglesFrom(const FixedState& state, const LayerVertex* vertices, std::size_t count, bool coloured)
{
    // setUp() has to come first, since the stream buffer is generated by the prepared() call
    // inside it.
    if (count == 0 || !setUp(state))
        return;
    Path& p = path();
    useBuffer(p.streamBuffer);
    // Replaces the whole contents of the bound stream buffer at each draw. The attribute pointers
    // name the buffer and offsets, not its storage, so they remain valid when the size changes.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(LayerVertex)), vertices, GL_STREAM_DRAW);
    useColours(coloured, state.colour);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
}
