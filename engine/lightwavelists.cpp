// Display lists of the LightWave surface mode: every polygon drawn with its own surface, lit
// by one light that moves with the camera. Each list sets all the state it needs and gives
// the Scene's own state back at its end, so nothing carries over from list to list.
#include "engine/internal.h"

namespace {

// From above and to the left of the view, a little towards the viewer (eye coordinates;
// w = 0 makes it a direction).
const GLfloat kLightDirection[4] = {-1.0f, 1.0f, 1.0f, 0.0f};
const GLfloat kAmbientLight[4] = {0.2f, 0.2f, 0.2f, 1.0f};
const GLfloat kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const GLfloat kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// Black texels of AlphaZeroColor surfaces carry alpha 1.0 and fail this test.
constexpr GLfloat kAlphaZeroLimit = 0.8f;

enum class Pass { Opaque, Transparent, Additive };

Pass passOf(const SceneSurface& surface)
{
    if (surface.lighting)
        return Pass::Additive;
    // Cut-outs keep their alpha for the test: they are not blended.
    if (surface.opacity < 1.0f && !surface.alphaZeroColor)
        return Pass::Transparent;
    return Pass::Opaque;
}

const SceneSurface& surfaceOf(const ScenePolygon& polygon)
{
    return polygon.surface ? *polygon.surface : lightwaveDefaultSurface();
}

// What one list has emitted so far.
struct ListWriter {
    const SceneObject& object;
    bool started = false;               // the list's own state is set
    const SceneSurface* current = nullptr;
    GLenum open = 0;                    // a primitive begun and not ended; 0 when none
};

void closePrimitive(ListWriter& writer)
{
    if (writer.open) {
        glEnd();
        writer.open = 0;
    }
}

void startList(ListWriter& writer)
{
    writer.started = true;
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
    // The Scene culls GL's front faces; the same faces as GL's back faces, so that lighting
    // sees the visible side as the front (and two-sided lighting turns the other one).
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
}

// Gives back the state the Scene keeps between lists.
void finishList(ListWriter& writer)
{
    closePrimitive(writer);
    if (!writer.started)
        return;
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glFrontFace(GL_CCW);
    glCullFace(GL_FRONT);
    glEnable(GL_CULL_FACE);
    glColor4fv(kWhite);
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

void selectSurface(ListWriter& writer, const SceneSurface& surface, Pass pass)
{
    if (&surface == writer.current)
        return;
    closePrimitive(writer);
    if (!writer.started)
        startList(writer);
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
    if (pass == Pass::Additive) {
        setGlowColour(surface);
        return;
    }
    glEnable(GL_LIGHTING);
    setMaterial(surface);
}

// Triangles and quads of one surface share one begin/end; other polygons get their own.
void emitPolygon(ListWriter& writer, const ScenePolygon& polygon, bool textured)
{
    GLenum primitive = polygon.vertexCount == 3 ? GL_TRIANGLES : (polygon.vertexCount == 4 ? GL_QUADS : GL_POLYGON);
    if (primitive != writer.open || primitive == GL_POLYGON) {
        closePrimitive(writer);
        glBegin(primitive);
        writer.open = primitive;
    }
    const SceneObject& object = writer.object;
    for (int j = 0; j < polygon.vertexCount; ++j) {
        if (textured) {
            // A polygon of a textured surface whose own object gave it no coordinates.
            if (polygon.vertexUVs)
                glTexCoord2fv(polygon.vertexUVs[j]);
            else
                glTexCoord2f(0.0f, 0.0f);
        }
        glNormal3fv(polygon.vertexNormals[j]);
        glVertex3fv(object.points[polygon.vertexRefs[j]]);
    }
}

// The import keeps references inside the entry's points; a polygon of an entry built by hand
// that breaks this is left out whole, since a missing corner would shift every later
// triangle of a shared begin/end.
bool drawable(const SceneObject& object, const ScenePolygon& polygon)
{
    // Lines and points are not drawn, as in the design's lists.
    if (polygon.vertexCount < 3 || !polygon.vertexRefs || !polygon.vertexNormals)
        return false;
    for (int j = 0; j < polygon.vertexCount; ++j) {
        if (polygon.vertexRefs[j] < 0 || polygon.vertexRefs[j] >= object.pointCount)
            return false;
    }
    return true;
}

void writePass(ListWriter& writer, Pass pass)
{
    const SceneObject& object = writer.object;
    if (!object.hasGeometry || !object.polygons)
        return;
    for (int p = 0; p < object.polygonCount; ++p) {
        const ScenePolygon& polygon = object.polygons[p];
        if (!drawable(object, polygon))
            continue;
        const SceneSurface& surface = surfaceOf(polygon);
        if (passOf(surface) != pass)
            continue;
        selectSurface(writer, surface, pass);
        emitPolygon(writer, polygon, surface.textured);
    }
    closePrimitive(writer);
}

bool hasPass(const SceneObject& object, Pass pass)
{
    if (!object.hasGeometry || !object.polygons)
        return false;
    for (int p = 0; p < object.polygonCount; ++p) {
        if (drawable(object, object.polygons[p]) && passOf(surfaceOf(object.polygons[p])) == pass)
            return true;
    }
    return false;
}

void compileOpaqueList(GLuint list, const SceneObject& object)
{
    glNewList(list, GL_COMPILE);
    ListWriter writer{object};
    writePass(writer, Pass::Opaque);
    finishList(writer);
    glEndList();
}

// Transparent polygons blend over what is behind them without hiding each other; glows add.
void compileBlendList(GLuint list, const SceneObject& object)
{
    glNewList(list, GL_COMPILE);
    ListWriter writer{object};
    if (hasPass(object, Pass::Transparent)) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        writePass(writer, Pass::Transparent);
        glDepthMask(GL_TRUE);
    }
    if (hasPass(object, Pass::Additive)) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        writePass(writer, Pass::Additive);
    }
    if (writer.started) {
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
    }
    finishList(writer);
    glEndList();
}

}  // namespace

void buildLightWaveLists(Scene& scene)
{
    scene.listsBuilt = true;
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    if (!scene.blendListBase)
        scene.blendListBase = glGenLists(kMaxSceneObjects);
    for (int i = 0; i < scene.objectCount; ++i) {
        compileOpaqueList(scene.objectListBase + i, *scene.objects[i]);
        if (scene.blendListBase)
            compileBlendList(scene.blendListBase + i, *scene.objects[i]);
    }
}
