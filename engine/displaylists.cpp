// Display-list compilation of the design's surfaces: one list per object entry, opaque pass
// then additive pass.
#include "engine/internal.h"

namespace {

// The begin/end block being filled: consecutive polygons of one surface with the same
// primitive (triangles or quads) share one, which the GL replays far faster than one
// block per polygon and which rasterises the very same triangles.
struct OpenRun {
    GLenum primitive = 0;  // 0: no block is open
    bool withUVs = false;
    bool alphaTest = false;
};

// Carried across every list and both passes of one build: the lists are compiled on the
// assumption that they run in slot order, each one inheriting the state the previous left.
struct ListCompiler {
    const SceneSurface* current = nullptr;
    bool textured = false;
    bool draw = false;
    OpenRun run;
};

enum class DesignPass { Opaque, Additive };

void closeRun(ListCompiler& compiler)
{
    if (compiler.run.primitive == 0)
        return;
    glEnd();
    if (compiler.run.alphaTest)
        glDisable(GL_ALPHA_TEST);
    compiler.run = OpenRun{};
}

// Emits texture and material state when the polygon's surface differs from the current one.
void selectDesignSurface(ListCompiler& compiler, const SceneSurface* surface, DesignPass pass)
{
    if (surface == compiler.current)
        return;
    // State changes are not allowed inside a begin/end block.
    closeRun(compiler);
    compiler.current = surface;
    if (!surface) {
        compiler.textured = false;
        return;
    }
    if (surface->textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, surface->textureName);
        compiler.textured = true;
        compiler.draw = pass == DesignPass::Opaque ? !surface->lighting : surface->lighting;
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

bool entryCornersInRange(const SceneObject& object, const ScenePolygon& polygon)
{
    for (int j = 0; j < polygon.vertexCount; ++j) {
        if (polygon.vertexRefs[j] < 0 || polygon.vertexRefs[j] >= object.pointCount)
            return false;
    }
    return true;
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

// Opens the block the polygon belongs in, closing the one before when it differs.
void openRun(ListCompiler& compiler, const OpenRun& wanted)
{
    const OpenRun& open = compiler.run;
    if (open.primitive == wanted.primitive && open.withUVs == wanted.withUVs && open.alphaTest == wanted.alphaTest)
        return;
    closeRun(compiler);
    if (wanted.alphaTest) {
        // Black texels carry alpha 1.0 and fail this test; all others pass.
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_LESS, 0.8f);
    }
    glBegin(wanted.primitive);
    compiler.run = wanted;
}

void visitPolygon(ListCompiler& compiler, const SceneObject& object, const ScenePolygon& polygon, DesignPass pass)
{
    selectDesignSurface(compiler, polygon.surface, pass);
    if (!compiler.draw)
        return;
    // Lines and points are not drawn at all.
    if (polygon.vertexCount == 1 || polygon.vertexCount == 2)
        return;
    OpenRun wanted;
    wanted.primitive = primitiveFor(polygon.vertexCount);
    wanted.withUVs = compiler.textured && polygon.vertexUVs;
    wanted.alphaTest = compiler.textured && compiler.current->alphaZeroColor;
    // A polygon with a stray reference emits fewer corners than it has: inside a shared block
    // it would shift every polygon after it, so it gets a block of its own as it always did.
    const bool shareable = wanted.primitive != GL_POLYGON && entryCornersInRange(object, polygon);
    if (!shareable)
        closeRun(compiler);
    openRun(compiler, wanted);
    emitCorners(object, polygon, wanted.withUVs);
    if (!shareable)
        closeRun(compiler);
}

void visitPolygons(ListCompiler& compiler, const SceneObject& object, DesignPass pass)
{
    if (!object.hasGeometry || !object.polygons)
        return;
    for (int p = 0; p < object.polygonCount; ++p)
        visitPolygon(compiler, object, object.polygons[p], pass);
    closeRun(compiler);
}

}  // namespace

void buildDesignLists(Scene& scene)
{
    scene.listsBuilt = true;
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);

    ListCompiler compiler;
    for (int i = 0; i < scene.objectCount; ++i) {
        const SceneObject& object = *scene.objects[i];
        glNewList(scene.objectListBase + i, GL_COMPILE);
        visitPolygons(compiler, object, DesignPass::Opaque);
        glBlendFunc(GL_ONE, GL_ONE);
        glEnable(GL_BLEND);
        visitPolygons(compiler, object, DesignPass::Additive);
        glDisable(GL_BLEND);
        glEndList();
    }
}

void Scene::buildDisplayLists()
{
    surfaceOps->buildLists(*this);
}
