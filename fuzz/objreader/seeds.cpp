// objreader_seeds DIR: writes the fuzz seed corpus of the object reader, built with lwowriter:
// objects of the three forms, LWO3 with node graphs that warn as well as LightWave's own.
#include "tools/lwowriter/lwowriter.h"

#include <cstdio>
#include <string>
#include <vector>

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

// UV projection from a per-point map with a per-polygon override, and round maps on their own
// axes with wrap counts: what the LightWave surface mode reads.
lwo::Object uvMapped()
{
    lwo::Object object;
    lwo::Layer layer;
    uint32_t skin = lwo::tagIndex(object, "Skin");
    uint32_t can = lwo::tagIndex(object, "Can");
    lwo::addQuad(layer, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, skin);
    lwo::addBox(layer, {2, 0, 0}, {3, 1, 1}, can);
    lwo::VertexMap uv;
    uv.name = "uv";
    uv.points = {0, 1, 2, 3};
    uv.values = {0, 0, 1, 0, 1, 1, 0, 1};
    lwo::VertexMap corner = uv;
    corner.perPolygon = true;
    corner.points = {2};
    corner.polygons = {0};
    corner.values = {0.5f, 0.5f};
    layer.vmaps = {uv, corner};
    object.layers.push_back(layer);
    lwo::ImageMap map;
    map.clip = 1;
    map.projection = 5;
    map.uvMap = "uv";
    lwo::Surface skinSurface = lwo::plainSurface("Skin", {1, 1, 1});
    skinSurface.subChunks.push_back(lwo::blockSub(lwo::imageMapBlock(map)));
    object.surfaces.push_back(skinSurface);
    lwo::ImageMap round;
    round.clip = 1;
    round.projection = 1;
    round.axis = 0;
    round.imageAxis = 1;
    round.wrapWidth = 3;
    lwo::Surface canSurface = lwo::plainSurface("Can", {1, 1, 1});
    canSurface.subChunks.push_back(lwo::blockSub(lwo::imageMapBlock(round)));
    object.surfaces.push_back(canSurface);
    object.clips.push_back(lwo::stillClip(1, "C:\\Content\\Images\\Skin.png"));
    return object;
}

// The quad as LWO3 with a material node of another type, a value that counts more than it holds
// and an image node wired beyond the material.
lwo::Bytes unusualGraph()
{
    lwo::Object object = smallQuad();
    std::vector<lwo::Chunk> chunks = lwo::lwo3Chunks(object);
    lwo::NodeGraph graph = lwo::standardGraph(object.surfaces[0]);
    graph.nodes[1].type = "Principled BSDF";
    graph.nodes[1].attributes[0].declaredCount = 9;
    graph.nodes.push_back(lwo::Node{"Image", "Image (1)", {}, {}});
    graph.connections.push_back(lwo::Connection{"Standard (1)", "Color", "Image (1)", "Color"});
    chunks.back() = lwo::lwo3SurfaceForm(object.surfaces[0], graph);
    return lwo::formBytes(lwo::makeId("LWO3"), chunks);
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
              writeSeed(dir, "mapped.lwo", lwo::writeLwo2(mappedShapes())) &&
              writeSeed(dir, "uvmapped.lwo", lwo::writeLwo2(uvMapped())) &&
              writeSeed(dir, "crate-lwo3.lwo", lwo::writeLwo3(lwo::crateSample())) &&
              writeSeed(dir, "every-chunk-lwo3.lwo", lwo::writeLwo3(lwo::everyChunkSample())) &&
              writeSeed(dir, "mapped-lwo3.lwo", lwo::writeLwo3(mappedShapes())) &&
              writeSeed(dir, "uvmapped-lwo3.lwo", lwo::writeLwo3(uvMapped())) &&
              writeSeed(dir, "unusual-graph-lwo3.lwo", unusualGraph());
    return ok ? 0 : 1;
}
