// lightwaveshapes_seeds DIR: writes the seed object of the LightWave shapes' fuzz target.
#include "tools/lwowriter/lwowriter.h"

#include <cstdio>
#include <cstring>
#include <string>

// Builds a two-layer object, flat polygons that are awkward to tessellate and then a box of
// patches, and writes it in LWO2 form to shapes.lwo in the given folder.
int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: lightwaveshapes_seeds DIR\nWrites shapes.lwo, the seed of fuzz_lightwaveshapes, into DIR.\n");
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: lightwaveshapes_seeds DIR\n");
        return 2;
    }
    lwo::Object object;
    lwo::Layer flat;
    std::uint32_t tag = lwo::tagIndex(object, "S");
    std::uint32_t o[4], i[4];
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k) {
        o[k] = lwo::addPoint(flat, {2 * signs[k][0], 2 * signs[k][1], 0});
        i[k] = lwo::addPoint(flat, {signs[k][0], signs[k][1], 0});
    }
    // A square ring as one outline: the edge between o[0] and i[0] is walked both ways, and the
    // inner square runs opposite to the outer one.
    lwo::addPolygon(flat, {o[0], o[1], o[2], o[3], o[0], i[0], i[3], i[2], i[1], i[0]}, tag);
    // The closing edge from o[3] (-2, 2) to o[1] (2, -2) passes through i[1] (1, -1), a corner of
    // this same polygon.
    lwo::addPolygon(flat, {o[1], i[1], o[2], i[2], o[3]}, tag);
    // One corner at z = 1 and three at z = 0 make this quad non-planar.
    lwo::addPolygon(flat, {lwo::addPoint(flat, {0, 0, 1}), o[1], o[2], o[3]}, tag);
    object.layers.push_back(flat);
    lwo::Layer cage;
    cage.index = 1;
    cage.polygonType = lwo::makeId("PTCH");
    lwo::addBox(cage, {-1, -1, -1}, {1, 1, 1}, tag);
    lwo::addPolygon(cage, {0, 1, 2}, tag);
    object.layers.push_back(cage);
    object.surfaces.push_back(lwo::plainSurface("S", {1, 1, 1}));
    std::string path = std::string(argv[1]) + "/shapes.lwo";
    if (!lwo::writeFile(path, lwo::writeLwo2(object))) {
        std::fprintf(stderr, "lightwaveshapes_seeds: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
