// Display-list compilation: one list per object entry, opaque pass then additive pass.
#include "engine/internal.h"

namespace {

// Carried across every list and both passes of one build: the lists are compiled on the
// assumption that they run in slot order, each one inheriting the state the previous left.
struct ListCompiler {
    const SceneSurface* current = nullptr;
    bool textured = false;
    bool draw = false;
};

enum class Pass { Opaque, Additive };

// Emits texture and material state when the polygon's surface differs from the current one.
void selectSurface(ListCompiler& compiler, const SceneSurface* surface, Pass pass)
{
    if (surface == compiler.current)
        return;
    compiler.current = surface;
    if (!surface) {
        compiler.textured = false;
        return;
    }
    if (surface->textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, surface->textureName);
        compiler.textured = true;
        compiler.draw = pass == Pass::Opaque ? !surface->lighting : surface->lighting;
    } else {
        // The pass decision stays with the last textured surface.
        glDisable(GL_TEXTURE_2D);
        compiler.textured = false;
    }
    glMaterialfv(GL_FRONT, GL_AMBIENT, surface->ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, surface->diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, surface->specular);
}

GLenum primitiveFor(int vertexCount)
{
    if (vertexCount == 3)
        return GL_TRIANGLES;
    if (vertexCount == 4)
        return GL_QUADS;
    return GL_POLYGON;
}

void emitCorners(const SceneObject& object, const ScenePolygon& polygon, bool withUVs)
{
    for (int j = 0; j < polygon.vertexCount; ++j) {
        if (withUVs)
            glTexCoord2f(polygon.vertexUVs[j][0], polygon.vertexUVs[j][1]);
        glNormal3fv(polygon.vertexNormals[j]);
        int ref = polygon.vertexRefs[j];
        // The import keeps references inside the entry's points; an entry built by hand
        // could break that, so a stray reference is not followed.
        if (ref >= 0 && ref < object.pointCount)
            glVertex3fv(object.points[ref]);
    }
}

void visitPolygon(ListCompiler& compiler, const SceneObject& object, const ScenePolygon& polygon, Pass pass)
{
    selectSurface(compiler, polygon.surface, pass);
    if (!compiler.draw)
        return;
    // Lines and points are not drawn at all.
    if (polygon.vertexCount == 1 || polygon.vertexCount == 2)
        return;
    bool alphaTest = compiler.textured && compiler.current->alphaZeroColor;
    if (alphaTest) {
        // Black texels carry alpha 1.0 and fail this test; all others pass.
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_LESS, 0.8f);
    }
    glBegin(primitiveFor(polygon.vertexCount));
    emitCorners(object, polygon, compiler.textured && polygon.vertexUVs);
    glEnd();
    if (alphaTest)
        glDisable(GL_ALPHA_TEST);
}

void visitPolygons(ListCompiler& compiler, const SceneObject& object, Pass pass)
{
    if (!object.hasGeometry || !object.polygons)
        return;
    for (int p = 0; p < object.polygonCount; ++p)
        visitPolygon(compiler, object, object.polygons[p], pass);
}

}  // namespace

void Scene::buildDisplayLists()
{
    if (lightwaveSurfaces) {
        buildLightWaveLists(*this);
        return;
    }
    listsBuilt = true;
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);

    ListCompiler compiler;
    for (int i = 0; i < objectCount; ++i) {
        const SceneObject& object = *objects[i];
        glNewList(objectListBase + i, GL_COMPILE);
        visitPolygons(compiler, object, Pass::Opaque);
        glBlendFunc(GL_ONE, GL_ONE);
        glEnable(GL_BLEND);
        visitPolygons(compiler, object, Pass::Additive);
        glDisable(GL_BLEND);
        glEndList();
    }
}
