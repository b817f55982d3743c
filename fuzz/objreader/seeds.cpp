// objreader_seeds DIR: writes the fuzz seed corpus of the object reader, built with lwowriter.
#include "tools/lwowriter/lwowriter.h"

#include <cstdio>
#include <string>

namespace {

lwo::Object smallQuad()
{
    lwo::Object object;
    lwo::Layer layer;
    lwo::addQuad(layer, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, lwo::tagIndex(object, "S"));
    object.layers.push_back(layer);
    object.surfaces.push_back(lwo::plainSurface("S", {1, 0, 0}));
    return object;
}

// A spherical and a planar map on one surface, and a procedural layer without FUNC data.
lwo::Object mappedShapes()
{
    lwo::Object object;
    lwo::Layer layer;
    uint32_t tag = lwo::tagIndex(object, "Ball");
    lwo::addBox(layer, {-1, -1, -1}, {1, 1, 1}, tag);
    object.layers.push_back(layer);
    lwo::Surface surface = lwo::imageMappedSurface("Ball", {1, 1, 1}, 1, 2, 0, {0, 0, 0}, {1, 1, 1});
    lwo::ImageMap planar;
    planar.ordinal = "\x81";
    planar.projection = 0;
    surface.subChunks.push_back(lwo::blockSub(lwo::imageMapBlock(planar)));
    surface.subChunks.push_back(
        lwo::blockSub(lwo::proceduralBlock("\x82", lwo::makeId("BUMP"), 1, "Crumple", {}, {1, 2, 3})));
    object.surfaces.push_back(surface);
    object.clips.push_back(lwo::stillClip(1, "ball.png"));
    return object;
}

}  // namespace

static bool writeSeed(const std::string& dir, const char* name, const lwo::Bytes& bytes)
{
    std::string path = dir + "/" + name;
    if (lwo::writeFile(path, bytes)) return true;
    std::fprintf(stderr, "objreader_seeds: cannot write %s\n", path.c_str());
    return false;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: objreader_seeds DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    bool ok = writeSeed(dir, "crate.lwo", lwo::writeLwo2(lwo::crateSample())) &&
              writeSeed(dir, "every-chunk.lwo", lwo::writeLwo2(lwo::everyChunkSample())) &&
              writeSeed(dir, "every-chunk-lwob.lwo", lwo::writeLwob(lwo::everyChunkLwobSample())) &&
              writeSeed(dir, "quad.lwo", lwo::writeLwo2(smallQuad())) &&
              writeSeed(dir, "mapped.lwo", lwo::writeLwo2(mappedShapes()));
    return ok ? 0 : 1;
}
