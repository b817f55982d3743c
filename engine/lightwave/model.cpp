// The LightWave surface model: each object's surfaces as LightWave draws them (lit, every
// surface, UV maps, vertex colours, concave polygons, SubPatch cages, sorted transparency).
#include "engine/internal.h"

namespace {

const SurfaceModelOps kLightWaveModel = {
    TexCoordMode::LightWave, importLightWaveSurface, linkLightWaveSurface, importLightWaveCorners,
    buildLightWaveLists,     drawLightWaveObjects,   releaseLightWaveData,
};

}  // namespace

const SurfaceModelOps& lightwaveSurfaceModel()
{
    return kLightWaveModel;
}
