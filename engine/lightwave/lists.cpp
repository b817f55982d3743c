// Display lists of the LightWave surface mode: every polygon drawn with its own surface, lit
// by one light that moves with the camera (or by a scene file's lights, set each frame). Each
// list sets all the state it needs and gives the Scene's own state back at its end, so nothing
// carries over from list to list.
// Transparent polygons are kept out of the lists and sorted each frame.
#include "engine/lightwave/draw.h"

#include <new>

namespace {

// From above and to the left of the view, a little towards the viewer (eye coordinates;
// w = 0 makes it a direction).
const GLfloat kLightDirection[4] = {-1.0f, 1.0f, 1.0f, 0.0f};
const GLfloat kAmbientLight[4] = {0.2f, 0.2f, 0.2f, 1.0f};
const GLfloat kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const GLfloat kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// Black texels of AlphaZeroColor surfaces carry alpha 1.0 and fail this test.
constexpr GLfloat kAlphaZeroLimit = 0.8f;

const SceneSurface& surfaceOf(const MeshPolygon& polygon)
{
    return polygon.surface ? *polygon.surface : lightwaveDefaultSurface();
}

LightWavePass surfacePass(const SceneSurface& surface)
{
    if (surface.lighting)
        return LightWavePass::Additive;
    // Cut-outs keep their alpha for the test: they are not blended.
    if (surface.opacity < 1.0f && !surface.alphaZeroColor)
        return LightWavePass::Transparent;
    return LightWavePass::Opaque;
}

void setOwnLamp()
{
    // Loaded with the identity, the light stays put relative to the camera.
    glPushMatrix();
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, kLightDirection);
    glPopMatrix();
    glLightfv(GL_LIGHT0, GL_AMBIENT, kBlack);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, kWhite);
    glLightfv(GL_LIGHT0, GL_SPECULAR, kWhite);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kAmbientLight);
    glEnable(GL_LIGHT0);
}

void startList(ListWriter& writer)
{
    writer.started = true;
    if (writer.ownLamp)
        setOwnLamp();
    // The Scene culls GL's front faces; the same faces as GL's back faces, so that lighting
    // sees the visible side as the front (and two-sided lighting turns the other one).
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
}

void setMaterial(const SceneSurface& surface)
{
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, surface.ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, surface.diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, surface.specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, surface.emission);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, surface.shininess);
}

// Additive ("light") surfaces are glows: unlit, their texels or their fully lit colour.
void setGlowColour(const SceneSurface& surface)
{
    glDisable(GL_LIGHTING);
    if (surface.textured) {
        glColor4fv(kWhite);
        return;
    }
    GLfloat colour[4];
    for (int c = 0; c < 3; ++c)
        colour[c] = surface.diffuse[c] + surface.emission[c];
    colour[3] = 1.0f;
    glColor4fv(colour);
}

// Vertex colours set the lit colour per corner; without them the surface's material holds
// (glColor changed it while colour material was on).
void useVertexColours(ListWriter& writer, bool wanted)
{
    if (wanted == writer.colorMaterial)
        return;
    closePrimitive(writer);
    writer.colorMaterial = wanted;
    if (wanted) {
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
        return;
    }
    glDisable(GL_COLOR_MATERIAL);
    setMaterial(*writer.current);
}

void writePass(ListWriter& writer, const LightWaveMesh& mesh, LightWavePass pass)
{
    for (const MeshPolygon& polygon : mesh.polygons) {
        if (passOf(polygon, mesh) != pass)
            continue;
        selectLightWaveSurface(writer, surfaceOf(polygon), pass);
        emitPolygon(writer, mesh, polygon, pass);
    }
    closePrimitive(writer);
}

bool hasPass(const LightWaveMesh& mesh, LightWavePass pass)
{
    for (const MeshPolygon& polygon : mesh.polygons) {
        if (passOf(polygon, mesh) == pass)
            return true;
    }
    return false;
}

void compileOpaqueList(GLuint list, const LightWaveMesh& mesh, bool ownLamp)
{
    glNewList(list, GL_COMPILE);
    ListWriter writer;
    writer.ownLamp = ownLamp;
    writePass(writer, mesh, LightWavePass::Opaque);
    finishList(writer);
    glEndList();
}

// Glows add to what is behind them.
void compileGlowList(GLuint list, const LightWaveMesh& mesh, bool ownLamp)
{
    glNewList(list, GL_COMPILE);
    ListWriter writer;
    writer.ownLamp = ownLamp;
    if (hasPass(mesh, LightWavePass::Additive)) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        writePass(writer, mesh, LightWavePass::Additive);
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
    }
    finishList(writer);
    glEndList();
}

// Only the entries with glows: an empty list would cost its entry's placement for nothing.
void callGlowLists(const Scene& scene, const SurfaceModelData& data)
{
    for (int i = 0; i < scene.objectCount && i < static_cast<int>(data.glowing.size()); ++i) {
        if (!data.glowing[i])
            continue;
        glPushMatrix();
        placeObject(*scene.objects[i]);
        beginDissolve(*scene.objects[i]);
        glCallList(data.glowListBase + i);
        endDissolve(*scene.objects[i]);
        glPopMatrix();
    }
}

int levelOf(const SceneObject& object)
{
    return object.hasSubPatchLevel ? object.subPatchLevel : kDefaultSubPatchLevel;
}

}  // namespace

LightWavePass passOf(const MeshPolygon& polygon, const LightWaveMesh& mesh)
{
    const SceneSurface& surface = surfaceOf(polygon);
    LightWavePass pass = surfacePass(surface);
    if (pass != LightWavePass::Opaque || !polygon.coloured || surface.alphaZeroColor)
        return pass;
    for (int j = 0; j < polygon.count; ++j) {
        if (mesh.corners[polygon.first + j].color[3] < 1.0f)
            return LightWavePass::Transparent;
    }
    return pass;
}

void closePrimitive(ListWriter& writer)
{
    if (writer.open) {
        glEnd();
        writer.open = 0;
    }
}

void finishList(ListWriter& writer)
{
    closePrimitive(writer);
    if (!writer.started)
        return;
    if (writer.colorMaterial)
        glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glFrontFace(GL_CCW);
    glCullFace(GL_FRONT);
    glEnable(GL_CULL_FACE);
    glColor4fv(kWhite);
}

void selectLightWaveSurface(ListWriter& writer, const SceneSurface& surface, LightWavePass pass)
{
    if (&surface == writer.current)
        return;
    closePrimitive(writer);
    if (!writer.started)
        startList(writer);
    if (writer.colorMaterial) {
        glDisable(GL_COLOR_MATERIAL);
        writer.colorMaterial = false;
    }
    writer.current = &surface;
    if (surface.textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, surface.textureName);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    if (surface.textured && surface.alphaZeroColor) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_LESS, kAlphaZeroLimit);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
    if (surface.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, surface.doubleSided ? GL_TRUE : GL_FALSE);
    if (pass == LightWavePass::Additive) {
        setGlowColour(surface);
        return;
    }
    glEnable(GL_LIGHTING);
    setMaterial(surface);
}

void emitPolygon(ListWriter& writer, const LightWaveMesh& mesh, const MeshPolygon& polygon, LightWavePass pass)
{
    bool colours = polygon.coloured && pass != LightWavePass::Additive;
    useVertexColours(writer, colours);
    GLenum primitive = polygon.count == 3 ? GL_TRIANGLES : (polygon.count == 4 ? GL_QUADS : GL_POLYGON);
    if (primitive != writer.open || primitive == GL_POLYGON) {
        closePrimitive(writer);
        glBegin(primitive);
        writer.open = primitive;
    }
    const GLfloat* diffuse = writer.current->diffuse;
    bool textured = writer.current->textured;
    for (int j = 0; j < polygon.count; ++j) {
        const MeshCorner& corner = mesh.corners[polygon.first + j];
        // A polygon of a textured surface whose own object gave it no coordinates has 0, 0.
        if (textured)
            glTexCoord2fv(corner.uv);
        if (colours) {
            glColor4f(diffuse[0] * corner.color[0], diffuse[1] * corner.color[1], diffuse[2] * corner.color[2],
                      diffuse[3] * corner.color[3]);
        }
        glNormal3fv(corner.normal);
        glVertex3fv(corner.position);
    }
}

void buildLightWaveLists(Scene& scene)
{
    scene.listsBuilt = true;
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    if (!scene.surfaceData)
        scene.surfaceData = new (std::nothrow) SurfaceModelData;
    SurfaceModelData* data = scene.surfaceData;
    if (data && !data->glowListBase)
        data->glowListBase = glGenLists(kMaxSceneObjects);
    if (data) {
        data->transparent.clear();
        data->order.clear();
        data->glowing.assign(scene.objectCount, false);
    }
    LightWaveMesh mesh;
    for (int i = 0; i < scene.objectCount; ++i) {
        buildLightWaveMesh(*scene.objects[i], levelOf(*scene.objects[i]), mesh);
        compileOpaqueList(scene.objectListBase + i, mesh, !scene.lightsFromScene);
        if (!data)
            continue;
        if (data->glowListBase)
            compileGlowList(data->glowListBase + i, mesh, !scene.lightsFromScene);
        data->glowing[i] = hasPass(mesh, LightWavePass::Additive);
        keepTransparentPolygons(*data, i, mesh);
    }
}

void drawLightWaveObjects(Scene& scene)
{
    callObjectLists(scene, scene.objectListBase);
    SurfaceModelData* data = scene.surfaceData;
    if (!data)
        return;
    drawTransparentPolygons(scene, *data);
    if (data->glowListBase)
        callGlowLists(scene, *data);
}

void releaseLightWaveData(Scene& scene)
{
    SurfaceModelData* data = scene.surfaceData;
    if (!data)
        return;
    if (data->glowListBase)
        glDeleteLists(data->glowListBase, kMaxSceneObjects);
    delete data;
    scene.surfaceData = nullptr;
}
