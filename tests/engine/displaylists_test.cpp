// The compiled lists draw exactly what drawing every polygon in a begin/end block of its own
// draws: a fixture scene of triangles, quads, larger polygons, lines, stray references and
// every kind of surface, rendered both ways and compared pixel for pixel.
#include "engine/engine.h"
#include "tests/engine/scenebuilder.h"
#include "tests/engine/testsupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

namespace {

// ---- The reference: one begin/end block per polygon, state carried as the lists carry it.

struct ReferenceCompiler {
    // Last surface selected. It outlives polygons, passes and objects, because buildReferenceLists
    // runs one compiler through the whole scene.
    const SceneSurface* current = nullptr;
    bool textured = false;
    // Pass decision of the last textured surface selected. It starts false, so polygons ahead of
    // the first textured surface are skipped.
    bool draw = false;
};

// Emits GL state only on a change of surface. The pass is not part of that comparison, so a
// surface that closes one pass and opens the next keeps its earlier draw decision.
void referenceSelect(ReferenceCompiler& compiler, const SceneSurface* surface, bool opaque)
{
    if (surface == compiler.current)
        return;
    compiler.current = surface;
    // No GL call is made here: texture, materials and draw decision of the surface before stay in
    // force, and clearing the flag only stops texture coordinates and the alpha test.
    if (!surface) {
        compiler.textured = false;
        return;
    }
    if (surface->textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, surface->textureName);
        compiler.textured = true;
        // The first pass takes surfaces without lighting, the second those with it: lighting true
        // gives draw false while opaque is true, and draw true afterwards.
        compiler.draw = opaque ? !surface->lighting : surface->lighting;
    } else {
        glDisable(GL_TEXTURE_2D);
        compiler.textured = false;
    }
    glMaterialfv(GL_FRONT, GL_AMBIENT, surface->ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, surface->diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, surface->specular);
}

void referencePolygon(ReferenceCompiler& compiler, const SceneObject& object, const ScenePolygon& polygon, bool opaque)
{
    // Selection comes before the early return, since even a polygon that is not drawn changes the
    // state its successors inherit.
    referenceSelect(compiler, polygon.surface, opaque);
    if (!compiler.draw || polygon.vertexCount == 1 || polygon.vertexCount == 2)
        return;
    // textured is true only while current is a non-null surface, so testing it first guards the
    // dereference.
    const bool alphaTest = compiler.textured && compiler.current->alphaZeroColor;
    if (alphaTest) {
        glEnable(GL_ALPHA_TEST);
        // Alpha works inverted here: the fixture's dark texels carry 255 and fail the test, its
        // bright ones carry 0 and pass.
        glAlphaFunc(GL_LESS, 0.8f);
    }
    glBegin(polygon.vertexCount == 3 ? GL_TRIANGLES : polygon.vertexCount == 4 ? GL_QUADS : GL_POLYGON);
    for (int j = 0; j < polygon.vertexCount; ++j) {
        // Without UVs the current texture coordinate stays in force for the whole polygon, so the
        // result depends on the last one issued before it.
        if (compiler.textured && polygon.vertexUVs)
            glTexCoord2f(polygon.vertexUVs[j][0], polygon.vertexUVs[j][1]);
        glNormal3fv(polygon.vertexNormals[j]);
        // A stray reference drops the vertex, though its normal is still issued. A quad left with
        // three vertices draws nothing, while a six-corner polygon still draws with five.
        const int ref = polygon.vertexRefs[j];
        if (ref >= 0 && ref < object.pointCount)
            glVertex3fv(object.points[ref]);
    }
    glEnd();
    if (alphaTest)
        glDisable(GL_ALPHA_TEST);
}

void buildReferenceLists(Scene& scene)
{
    scene.listsBuilt = true;
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    // One compiler serves all lists: a list may rely on texture and material state set by the list
    // before it, so they have to run in index order.
    ReferenceCompiler compiler;
    for (int i = 0; i < scene.objectCount; ++i) {
        const SceneObject& object = *scene.objects[i];
        glNewList(scene.objectListBase + i, GL_COMPILE);
        for (bool opaque : {true, false}) {
            if (!opaque) {
                // Additive blending: a lighting surface adds its colour to what is already in the
                // frame, so its black texels change nothing.
                glBlendFunc(GL_ONE, GL_ONE);
                glEnable(GL_BLEND);
            }
            // An object without geometry still gets a list, holding just the blend switches.
            for (int p = 0; object.hasGeometry && p < object.polygonCount; ++p)
                referencePolygon(compiler, object, object.polygons[p], opaque);
        }
        // Recorded in the list so that the next object's first pass starts unblended.
        glDisable(GL_BLEND);
        glEndList();
    }
}

// ---- The fixture scene.

std::vector<std::uint8_t> checkerTexels(int side, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool alpha)
{
    std::vector<std::uint8_t> texels;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const bool dark = (x + y) % 2 == 0;
            texels.push_back(dark ? 0 : r);
            texels.push_back(dark ? 0 : g);
            texels.push_back(dark ? 0 : b);
            if (alpha)
                texels.push_back(dark ? 255 : 0);
        }
    }
    return texels;
}

struct FixtureSurfaces {
    std::vector<SceneSurface*> all;  // the null surface included
};

FixtureSurfaces addFixtureSurfaces(Scene& scene)
{
    FixtureSurfaces s;
    s.all.push_back(addTexturedSurface(scene, "Brique", 8, 8, checkerTexels(8, 200, 80, 40, false)));
    s.all.push_back(addTexturedSurface(scene, "Verre", 8, 8, checkerTexels(8, 60, 140, 220, false)));
    s.all.push_back(addTexturedSurface(scene, "Grille_blackbg", 4, 4, checkerTexels(4, 240, 240, 90, true), true));
    SceneSurface* light = addTexturedSurface(scene, "Neon_light", 4, 4, checkerTexels(4, 90, 60, 30, true), true);
    // Gives the blended pass something to draw; textured surfaces without lighting turn drawing
    // off there.
    light->lighting = true;
    s.all.push_back(light);
    SceneSurface* plain = scene.addSurface("Sans image");
    plain->hasImage = true;  // untextured: keeps the pass decision of the surface before it
    s.all.push_back(plain);
    s.all.push_back(nullptr);
    return s;
}

// A polygon of n corners on a small disc around centre, facing the camera in both windings.
void addRandomPolygon(SceneObject& entry, std::mt19937& random, int n, SceneSurface* surface)
{
    std::uniform_real_distribution<float> spread(-6.0f, 6.0f);
    std::uniform_real_distribution<float> depth(-8.0f, 4.0f);
    std::uniform_real_distribution<float> size(0.4f, 1.6f);
    const float cx = spread(random), cy = spread(random) * 0.75f, cz = depth(random), r = size(random);
    std::vector<std::array<float, 3>> corners;
    for (int j = 0; j < n; ++j) {
        const float a = 6.2831853f * static_cast<float>(j) / static_cast<float>(n);
        // The z offset bends the shapes: a triangle's corners get about 0, -0.26 and +0.26, while
        // a quad's angles all give sin(2a) near 0 and leave it flat.
        corners.push_back({cx + r * std::cos(a), cy + r * std::sin(a), cz + 0.3f * std::sin(2.0f * a)});
    }
    addPolygonOnce(entry, corners, surface);
}

// Gives the entry's polygons varied UVs and normals, drops some UV arrays and breaks a few
// references, as hand-built entries may.
void varyCorners(SceneObject& entry, std::mt19937& random)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int p = 0; p < entry.polygonCount; ++p) {
        ScenePolygon& polygon = entry.polygons[p];
        for (int j = 0; j < polygon.vertexCount; ++j) {
            polygon.vertexUVs[j][0] = 3.0f * unit(random);
            polygon.vertexUVs[j][1] = 3.0f * unit(random);
            polygon.vertexNormals[j][2] = 1.0f;
        }
        // Hits polygons 5, 22, 39 and so on. The array is freed only after the loop above has
        // written to it, and the null pointer tells referencePolygon to issue no coordinates.
        if (p % 17 == 5) {
            std::free(polygon.vertexUVs);
            polygon.vertexUVs = nullptr;
        }
        // Hits polygons 13, 54, 95 and so on. pointCount is final by now, because buildFixture
        // calls this after filling the entry, so the reference stays out of range.
        if (p % 41 == 13)
            polygon.vertexRefs[polygon.vertexCount - 1] = entry.pointCount + 7;
    }
}

void buildFixture(Scene& scene)
{
    // A fixed seed keeps the scene the same from run to run, so a difference can be reproduced.
    std::mt19937 random(20261216);
    const FixtureSurfaces surfaces = addFixtureSurfaces(scene);
    // Repeats act as weights: triangles and quads each come up 4 times in 12, and 5, 6, 2 and 1
    // corners once each.
    const int cornerCounts[] = {3, 3, 3, 4, 4, 4, 4, 3, 5, 6, 2, 1};
    for (int e = 0; e < 3; ++e) {
        SceneObject* entry = scene.addObject(nullptr);
        ASSERT_NE(entry, nullptr);
        std::uniform_int_distribution<int> runLength(1, 12);
        std::uniform_int_distribution<int> pick(0, static_cast<int>(surfaces.all.size()) - 1);
        std::uniform_int_distribution<int> corners(0, static_cast<int>(std::size(cornerCounts)) - 1);
        // Runs of one surface, as object files give them, with mixed corner counts inside.
        while (entry->polygonCount < 400) {
            SceneSurface* surface = surfaces.all[static_cast<size_t>(pick(random))];
            // A run is finished once begun, so an entry can end somewhat above 400 polygons.
            for (int k = runLength(random); k > 0; --k)
                addRandomPolygon(*entry, random, cornerCounts[corners(random)], surface);
        }
        varyCorners(*entry, random);
        entry->pose.position[0] = static_cast<float>(e - 1) * 0.5f;
        entry->pose.angles[1] = static_cast<float>(e) * 10.0f;
    }
    scene.camera->pose.position[2] = 14.0f;
    scene.camera->pose.angles[0] = 4.0f;
}

std::vector<std::uint8_t> drawAndRead(Scene& scene)
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene.render(0.0);
    glFinish();
    return readFrame();
}

size_t litPixels(const std::vector<std::uint8_t>& rgb)
{
    size_t lit = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        lit += (rgb[i] | rgb[i + 1] | rgb[i + 2]) != 0;
    return lit;
}

TEST(DisplayLists, SharedBlocksDrawTheSamePixelsAsOneBlockPerPolygon)
{
    openTestWindow();
    auto scene = std::make_unique<Scene>();
    buildFixture(*scene);

    buildReferenceLists(*scene);
    const std::vector<std::uint8_t> reference = drawAndRead(*scene);
    // Drops the reference lists and takes fresh names, so the second frame cannot come from lists
    // compiled for the first.
    glDeleteLists(scene->objectListBase, kMaxSceneObjects);
    scene->objectListBase = glGenLists(kMaxSceneObjects);

    scene->buildDisplayLists();
    const std::vector<std::uint8_t> batched = drawAndRead(*scene);

    ASSERT_EQ(batched.size(), reference.size());
    // Guards against two empty frames comparing equal. The buffer holds three bytes per pixel, so
    // this asks for more than a quarter of the pixels to be lit.
    EXPECT_GT(litPixels(reference), reference.size() / 3 / 4) << "the fixture must cover a good part of the frame";
    size_t differing = 0;
    for (size_t i = 0; i < batched.size(); ++i)
        differing += batched[i] != reference[i];
    if (differing != 0) {
        saveFramePng(scratchPath("lists-batched.png"));
        ADD_FAILURE() << differing << " bytes differ from the one-block-per-polygon reference; frame in " << scratchDir();
    }
}

}  // namespace
