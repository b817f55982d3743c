// The design's surface model: surfaces with their first colour texture, polygons drawn only
// with a surface whose image was read, two passes in one list per object entry.
#include "engine/internal.h"

namespace {

// The design keeps nothing per corner beyond points, normals and UVs.
void importNothing(ScenePolygon&, const ModelPolygon&, const ModelLayer&) {}

void drawDesignObjects(Scene& scene)
{
    callObjectLists(scene, scene.objectListBase);
}

void releaseNothing(Scene&) {}

const SurfaceModelOps kDesignModel = {
    TexCoordMode::Classic, importDesignSurface, linkDesignSurface, importNothing,
    buildDesignLists,      drawDesignObjects,   releaseNothing,
};

}  // namespace

const SurfaceModelOps& designSurfaceModel()
{
    return kDesignModel;
}
