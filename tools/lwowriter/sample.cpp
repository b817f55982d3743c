// lwosample OUT.lwo: writes a small textured LWO2 object (a crate on a floor) for trying the tools.
#include "tools/lwowriter/lwowriter.h"

#include <cstdio>

static lwo::Object sampleObject()
{
    lwo::Object object;
    lwo::Layer layer;
    layer.name = "sample";
    uint32_t crate = lwo::tagIndex(object, "Crate");
    uint32_t floor = lwo::tagIndex(object, "Floor");
    lwo::addBox(layer, {-1, 0, -1}, {1, 2, 1}, crate);
    lwo::addQuad(layer, {-4, 0, -4}, {-4, 0, 4}, {4, 0, 4}, {4, 0, -4}, floor);
    lwo::addPlanarUVs(layer, "Texture", 2, {0, 1, 0}, {2, 2, 2});
    object.layers.push_back(layer);

    object.clips.push_back(lwo::stillClip(1, "IMAGES/crate.png"));
    lwo::Surface crateSurface =
        lwo::imageMappedSurface("Crate", {0.8f, 0.7f, 0.5f}, 1, 3, 2, {0, 1, 0}, {2, 2, 2});
    crateSurface.subChunks.push_back(lwo::smoothingSub(1.0f));
    object.surfaces.push_back(crateSurface);
    object.surfaces.push_back(lwo::plainSurface("Floor", {0.3f, 0.3f, 0.35f}));
    return object;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: lwosample OUT.lwo\n");
        return 2;
    }
    if (!lwo::writeFile(argv[1], lwo::writeLwo2(sampleObject()))) {
        std::fprintf(stderr, "lwosample: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
