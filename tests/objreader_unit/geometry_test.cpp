// Geometry chunks (PNTS, POLS, TAGS, PTAG, VMAP, VMAD) and the links derived from them.
#include <gtest/gtest.h>

#include "helpers.h"

namespace {

using lwo::makeId;

// A layer read from chunks built in the test; released at the end of the test.
struct TestLayer {
    // Both members are value-initialised, so counts start at 0 and pointers at null. The reads
    // append to what is already there, which makes this zero state their starting point.
    ModelLayer layer{};
    ModelTagTable tags{};
    // An ASSERT leaves a test by returning from it, so the release sits in a destructor and also
    // runs for a test that stops halfway. Surfaces are not released here; a test that makes them
    // frees them itself.
    ~TestLayer()
    {
        freePointList(&layer.points);
        freePolygonList(&layer.polygons);
        listFree(layer.vmaps, freeVertexMap);
        freeTagTable(&tags);
    }
};

bool addPoints(ModelLayer& layer, const std::vector<lwo::Vec3>& points)
{
    lwo::Chunk chunk = lwo::pntsChunk(points);
    ByteStream file = streamOf(chunk.data);
    return readPoints(file, int(chunk.data.size()), &layer.points);
}

// Takes the raw POLS body so that tests can pass cut or odd data. The points must be added first:
// their offset and count are what the polygon's indexes are shifted by and checked against.
bool addPolygonData(ModelLayer& layer, const lwo::Bytes& data)
{
    ByteStream file = streamOf(data);
    return readPolygons(file, int(data.size()), &layer.polygons, layer.points.offset, layer.points.count);
}

bool addPolygons(ModelLayer& layer, const std::vector<lwo::Polygon>& polygons)
{
    return addPolygonData(layer, lwo::polsChunk(polygons).data);
}

// Flags and the other fields keep the writer's defaults; only the corner order is given.
lwo::Polygon polygonOf(std::vector<uint32_t> points)
{
    lwo::Polygon polygon;
    polygon.points = std::move(points);
    return polygon;
}

bool addTags(ModelTagTable& tags, const lwo::Bytes& data)
{
    ByteStream file = streamOf(data);
    return readTagStrings(file, int(data.size()), &tags);
}

// Builds the PTAG body by hand: the four-byte kind, then for each pair the polygon index and the
// value, both in the variable-length index form. Neither number is shifted here; readPolygonTags
// adds the offsets.
bool addPolygonTags(TestLayer& t, uint32_t kind, const std::vector<std::pair<uint32_t, uint32_t>>& pairs)
{
    lwo::Bytes data;
    lwo::putId(data, kind);
    for (auto [polygon, value] : pairs) {
        lwo::putVX(data, polygon);
        lwo::putVX(data, value);
    }
    ByteStream file = streamOf(data);
    return readPolygonTags(file, int(data.size()), &t.tags, &t.layer.polygons);
}

// The valid point indexes after one such PNTS are 0 to 3, so 4 is the first one out of range.
const std::vector<lwo::Vec3> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST(Points, ChunkSizeGivesTheCountAndARemainderIsIgnored)
{
    struct Case {
        int size;
        bool ok;
        int count;
    };
    // A point is three 4-byte floats, 12 bytes. 36 / 12 gives 3 points, 40 / 12 also gives 3 with
    // 4 bytes left over, and a chunk of 0 bytes is refused.
    for (Case c : {Case{36, true, 3}, Case{40, true, 3}, Case{0, false, 0}}) {
        lwo::Bytes data(size_t(c.size), 0);
        lwo::Chunk three = lwo::pntsChunk({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
        // At most the 36 bytes of the three points are copied. With size 40 the last four bytes
        // stay zero, and with size 0 nothing is copied.
        std::copy(three.data.begin(), three.data.begin() + std::min<size_t>(36, data.size()), data.begin());
        ModelPointList points{};
        ByteStream file = streamOf(data);
        EXPECT_EQ(readPoints(file, c.size, &points), c.ok) << c.size;
        EXPECT_EQ(points.count, c.count) << c.size;
        if (c.count == 3) {
            // The last point is {7, 8, 9}, so 8 in the middle shows that it was read whole and
            // from the right place.
            EXPECT_EQ(points.items[2].pos[1], 8.0f);
        }
        freePointList(&points);
    }
}

TEST(Polygons, SecondChunksAreShiftedByTheOffsets)
{
    TestLayer t;
    ASSERT_TRUE(addPoints(t.layer, square));
    // These two polygons use 4 + 2 = 6 corners. The polygon of the second POLS therefore starts at
    // corner 6 and brings the total to 9.
    ASSERT_TRUE(addPolygons(t.layer, {polygonOf({0, 1, 2, 3}), polygonOf({0, 1})}));
    ASSERT_TRUE(addPoints(t.layer, {{5, 5, 5}, {6, 6, 6}, {7, 7, 7}}));
    EXPECT_EQ(t.layer.points.offset, 4);
    // The count covers both chunks, 4 + 3, while the offset marks where the latest chunk begins.
    EXPECT_EQ(t.layer.points.count, 7);
    EXPECT_EQ(t.layer.points.items[4].pos[0], 5.0f);
    ASSERT_TRUE(addPolygons(t.layer, {polygonOf({0, 1, 2})}));

    const ModelPolygonList& polygons = t.layer.polygons;
    EXPECT_EQ(polygons.count, 3);
    EXPECT_EQ(polygons.offset, 2);
    EXPECT_EQ(polygons.cornerTotal, 9);
    EXPECT_EQ(polygons.cornerOffset, 6);
    // Index 0 of the second POLS names the first point of the second PNTS.
    EXPECT_EQ(polygons.items[2].corners[0].point, 4);
    // Index 2 of the chunk plus the point offset 4 gives 6, the last of the 7 points.
    EXPECT_EQ(polygons.items[2].corners[2].point, 6);
    // The corner block is one run, also after it grew.
    EXPECT_EQ(polygons.items[1].corners, polygons.items[0].corners + 4);
    // Each polygon points into the shared corner block. If the block moves when it grows, the
    // pointers of the earlier polygons have to be set anew, or they would still aim at the old
    // memory.
    EXPECT_EQ(polygons.items[2].corners, polygons.items[1].corners + 2);
    // Reads an old polygon through its pointer after the growth: its corners must have come along
    // unchanged.
    EXPECT_EQ(polygons.items[1].corners[1].point, 1);
}

TEST(Polygons, FlagsAndTypeAreKept)
{
    TestLayer t;
    ASSERT_TRUE(addPoints(t.layer, square));
    lwo::Polygon flagged = polygonOf({0, 1, 2});
    // The corner count and the flags share one 16-bit word, flags in the upper bits. 0x8000 with 3
    // corners is written as 0x8003.
    flagged.flags = 0x8000;
    lwo::Chunk chunk = lwo::polsChunk({flagged}, makeId("PTCH"));
    // Bytes 0 to 3 hold the type and bytes 4 and 5 the big-endian word, so byte 5 is its low half.
    EXPECT_EQ(chunk.data[5], 0x03);  // the word 0x8003
    ASSERT_TRUE(addPolygonData(t.layer, chunk.data));
    EXPECT_EQ(t.layer.polygons.items[0].cornerCount, 3);
    // The flags stay at their place in the word; they are masked out and not shifted down.
    EXPECT_EQ(t.layer.polygons.items[0].flags, 0x8000);
    EXPECT_EQ(t.layer.polygons.items[0].type, makeId("PTCH"));
}

TEST(Polygons, BrokenChunksFailAndReleaseTheList)
{
    lwo::Bytes typeOnly;
    lwo::putId(typeOnly, makeId("FACE"));
    // A small point index takes two bytes, so dropping two bytes removes the last corner of the
    // second polygon. The first polygon of the chunk is still complete, which puts the failure in
    // the middle of the chunk.
    lwo::Bytes cutLast = lwo::polsChunk({polygonOf({0, 1, 2}), polygonOf({1, 2, 3})}).data;
    cutLast.resize(cutLast.size() - 2);
    const std::pair<const char*, lwo::Bytes> cases[] = {
        {"type only", typeOnly},
        {"point index past the points", lwo::polsChunk({polygonOf({0, 1, 4})}).data},
        {"large 4-byte point index", lwo::polsChunk({polygonOf({0, 1, 0xFFFFFF})}).data},
        {"last polygon cut short", cutLast},
    };
    for (const auto& [name, data] : cases) {
        TestLayer t;
        ASSERT_TRUE(addPoints(t.layer, square));
        // One good polygon is read before the broken chunk. The count of 0 afterwards thus shows
        // that a failure drops the polygons of earlier chunks too, not just the new ones.
        ASSERT_TRUE(addPolygons(t.layer, {polygonOf({0, 1, 2})}));
        EXPECT_FALSE(addPolygonData(t.layer, data)) << name;
        EXPECT_EQ(t.layer.polygons.count, 0) << name;
        EXPECT_EQ(t.layer.polygons.items, nullptr) << name;
    }
    TestLayer empty;
    // A body of no bytes at all is accepted and adds nothing, unlike the body above that holds a
    // type and then ends.
    EXPECT_TRUE(addPolygonData(empty.layer, {}));
    EXPECT_EQ(empty.layer.polygons.count, 0);
}

TEST(Tags, StringsEmptyTagsAndOffsets)
{
    TestLayer t;
    ASSERT_TRUE(addTags(t.tags, lwo::tagsChunk({"Wall", "", "Floor"}).data));
    ASSERT_TRUE(addTags(t.tags, lwo::tagsChunk({"Roof"}).data));
    ASSERT_EQ(t.tags.count, 4);
    // The first TAGS held three strings, so the second one starts at 3. The empty string counts as
    // one of them.
    EXPECT_EQ(t.tags.offset, 3);
    EXPECT_STREQ(t.tags.names[0], "Wall");
    // An empty tag has a null name but keeps its slot. Without the slot "Floor" would move to
    // index 1 and the polygon tags would point at the wrong names.
    EXPECT_EQ(t.tags.names[1], nullptr);
    EXPECT_STREQ(t.tags.names[2], "Floor");
    EXPECT_STREQ(t.tags.names[3], "Roof");

    lwo::Bytes unterminated = lwo::tagsChunk({"Wall"}).data;
    // The bytes end inside the second string, before its zero byte.
    lwo::putRawString(unterminated, "Ro");
    EXPECT_FALSE(addTags(t.tags, unterminated));
    // The count is still 4, so the complete "Wall" in front of the broken string was not added
    // either. A failing TAGS leaves the earlier names in place, whereas a failing POLS empties its
    // list.
    EXPECT_EQ(t.tags.count, 4);
}

TEST(PolygonTags, KindsOffsetsAndBadIndexes)
{
    TestLayer t;
    ASSERT_TRUE(addTags(t.tags, lwo::tagsChunk({"A", "B"}).data));
    ASSERT_TRUE(addPoints(t.layer, square));
    ASSERT_TRUE(addPolygons(t.layer, {polygonOf({0, 1, 2}), polygonOf({0, 2, 3})}));
    // Moves the tag offset to 2, as the next POLS moves the polygon offset to 2. Both are in force
    // for all the PTAG data below.
    ASSERT_TRUE(addTags(t.tags, lwo::tagsChunk({"C"}).data));
    ASSERT_TRUE(addPolygons(t.layer, {polygonOf({1, 2, 3})}));

    // Polygon indexes are relative to the latest POLS, tag indexes to the latest TAGS.
    ASSERT_TRUE(addPolygonTags(t, makeId("SURF"), {{0, 0}}));
    // Polygon 0 + 2 is item 2, and tag 0 + 2 is tag 2, the string "C".
    EXPECT_EQ(t.layer.polygons.items[2].surfaceTag, 2);
    ASSERT_TRUE(addPolygonTags(t, makeId("PART"), {{0, 1}}));
    // Value 1 + 2 gives 3, although the tags end at index 2. The sum is stored without a check
    // against the tag count; for surface tags that check comes in resolveSurfaces.
    EXPECT_EQ(t.layer.polygons.items[2].part, 3);
    ASSERT_TRUE(addPolygonTags(t, makeId("SMGP"), {{0, 5}}));
    // The tag offset is added to a smoothing group as well: 5 + 2 = 7.
    EXPECT_EQ(t.layer.polygons.items[2].smoothGroup, 7);
    // A kind the reader has no field for is no error, and it leaves the surface tag as it was.
    ASSERT_TRUE(addPolygonTags(t, makeId("COLR"), {{0, 9}}));
    EXPECT_EQ(t.layer.polygons.items[2].surfaceTag, 2);

    EXPECT_FALSE(addPolygonTags(t, makeId("SURF"), {{1, 0}}));  // only one polygon in the latest POLS
    lwo::Bytes cut;
    lwo::putId(cut, makeId("SURF"));
    // A polygon index without its value: a pair cut in half has to fail.
    lwo::putVX(cut, 0);
    ByteStream file = streamOf(cut);
    EXPECT_FALSE(readPolygonTags(file, int(cut.size()), &t.tags, &t.layer.polygons));
}

lwo::Bytes vmapData(const lwo::VertexMap& map)
{
    return lwo::vmapChunk(map).data;
}

TEST(VertexMaps, ReadShiftAndCheck)
{
    lwo::VertexMap uv;
    uv.name = "UV";
    uv.points = {0, 2};
    // The values lie flat, dim floats for each entry: point 0 gets 0.25 and 0.5, point 2 gets 0.75
    // and 1.0.
    uv.values = {0.25f, 0.5f, 0.75f, 1.0f};
    lwo::Bytes data = vmapData(uv);
    ByteStream file = streamOf(data);
    // The last argument tells the two chunk forms apart. With 0 the entries name points only, and
    // polygonIndices stays null; 1 is for entries that name a polygon too.
    ModelVertexMap* map = readVertexMap(file, int(data.size()), 0);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->type, makeId("TXUV"));
    EXPECT_EQ(map->dim, 2);
    EXPECT_STREQ(map->name, "UV");
    ASSERT_EQ(map->count, 2);
    // The indexes are still those of the chunk; reading does not add the point offset.
    EXPECT_EQ(map->pointIndices[1], 2);
    EXPECT_EQ(map->values[1][0], 0.75f);
    EXPECT_EQ(map->polygonIndices, nullptr);

    TestLayer t;
    ASSERT_TRUE(addPoints(t.layer, square));
    ASSERT_TRUE(addPoints(t.layer, square));
    // The second PNTS set the offset to 4, so the map's indexes 0 and 2 become 4 and 6. The shift
    // adds the offset on each call and must run just once for a map.
    EXPECT_TRUE(shiftVertexMapIndexes(map, &t.layer));
    EXPECT_EQ(map->pointIndices[1], 6);
    EXPECT_FALSE(shiftVertexMapIndexes(map, &t.layer));  // 6 + 4 is past the 8 points
    // The map was never put into the layer's list, so the test still owns it, also after the
    // failed shift.
    freeVertexMap(map);

    lwo::VertexMap weights;
    weights.type = makeId("WGHT");
    // With dimension 0 an entry is a bare point index. The map has three entries and no value
    // array, which code reading values must allow for.
    weights.dim = 0;
    weights.points = {1, 3, 0};
    data = vmapData(weights);
    file = streamOf(data);
    map = readVertexMap(file, int(data.size()), 0);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->count, 3);
    EXPECT_EQ(map->values, nullptr);
    EXPECT_EQ(map->name, nullptr);
    freeVertexMap(map);

    data = vmapData(uv);
    data.resize(data.size() - 2);  // the last entry loses a value
    file = streamOf(data);
    // Null is the whole result of a cut map: the caller gets no partly filled one and has nothing
    // to free.
    EXPECT_EQ(readVertexMap(file, int(data.size()), 0), nullptr);
}

TEST(VertexMaps, LinksToPointsAndCorners)
{
    TestLayer t;
    ASSERT_TRUE(addPoints(t.layer, square));
    ASSERT_TRUE(addPolygons(t.layer, {polygonOf({0, 1, 2}), polygonOf({0, 2, 3})}));

    lwo::VertexMap perPoint;
    // Point 2 occurs twice, in entries 0 and 2, and both must be found from the point.
    perPoint.points = {2, 0, 2};
    perPoint.values = {1, 1, 2, 2, 3, 3};
    lwo::VertexMap perPolygon;
    perPolygon.perPolygon = true;
    perPolygon.points = {2, 3, 1};  // point 1 is no corner of polygon 1
    perPolygon.polygons = {1, 1, 1};
    perPolygon.values = {4, 4, 5, 5, 6, 6};
    ModelVertexMap* tail = nullptr;
    for (const lwo::VertexMap& source : {perPoint, perPolygon}) {
        lwo::Bytes data = vmapData(source);
        ByteStream file = streamOf(data);
        ModelVertexMap* map = readVertexMap(file, int(data.size()), source.perPolygon ? 1 : 0);
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(shiftVertexMapIndexes(map, &t.layer));
        // From here on the layer owns the map. The per-point map comes first and is the head of
        // the list.
        listAppend(&t.layer.vmaps, &tail, map);
    }
    ASSERT_TRUE(linkPointsToPolygons(&t.layer.points, &t.layer.polygons));
    ASSERT_TRUE(linkPointVertexMaps(&t.layer.points, t.layer.vmaps));
    ASSERT_TRUE(linkCornerVertexMaps(&t.layer.polygons, t.layer.vmaps));

    const ModelPoint& point2 = t.layer.points.items[2];
    // Both references come from the per-point map. The per-polygon map also has an entry for point
    // 2, but that one is linked to a corner and not to the point.
    ASSERT_EQ(point2.vmapCount, 2);
    EXPECT_EQ(point2.vmapRefs[0].map, t.layer.vmaps);
    EXPECT_EQ(point2.vmapRefs[0].index, 0);
    EXPECT_EQ(point2.vmapRefs[1].index, 2);
    // Point 3 has a value in the per-polygon map only, so the point itself has no references and
    // no array.
    EXPECT_EQ(t.layer.points.items[3].vmapCount, 0);
    EXPECT_EQ(t.layer.points.items[3].vmapRefs, nullptr);

    const ModelPolygon& second = t.layer.polygons.items[1];
    // Polygon 1 has the corners 0, 2, 3, so its corner 1 is point 2. The entry (point 2, polygon
    // 1) is number 0 in its map.
    EXPECT_EQ(second.corners[1].vmadCount, 1);  // point 2
    EXPECT_EQ(second.corners[1].vmadRefs[0].index, 0);
    EXPECT_EQ(second.corners[2].vmadCount, 1);  // point 3
    EXPECT_EQ(second.corners[0].vmadCount, 0);
    // Corner 1 of polygon 0 is point 1, which the last entry names together with polygon 1. An
    // entry that matches no corner of its own polygon is skipped without failing the link, and
    // must not land on the same point in another polygon.
    EXPECT_EQ(t.layer.polygons.items[0].corners[1].vmadCount, 0);  // the dropped entry
}

TEST(Links, PointsListTheirPolygonsOncePerCorner)
{
    TestLayer t;
    ASSERT_TRUE(addPoints(t.layer, square));
    // The second polygon passes through point 2 twice.
    ASSERT_TRUE(addPolygons(t.layer, {polygonOf({0, 1, 2}), polygonOf({2, 3, 2, 0})}));
    ASSERT_TRUE(linkPointsToPolygons(&t.layer.points, &t.layer.polygons));
    const ModelPoint& point2 = t.layer.points.items[2];
    // One corner in polygon 0 and two in polygon 1 make 3. Polygon 1 is therefore listed twice,
    // and code that walks the list must expect repeats.
    ASSERT_EQ(point2.polygonCount, 3);
    EXPECT_EQ(point2.polygonIndices[0], 0);
    EXPECT_EQ(point2.polygonIndices[1], 1);
    EXPECT_EQ(point2.polygonIndices[2], 1);
    EXPECT_EQ(t.layer.points.items[1].polygonCount, 1);
}

TEST(Surfaces, TagsResolveToNamedOrDefaultSurfaces)
{
    TestLayer t;
    ASSERT_TRUE(addTags(t.tags, lwo::tagsChunk({"Wall", "Bare", ""}).data));
    ASSERT_TRUE(addPoints(t.layer, square));
    ASSERT_TRUE(addPolygons(t.layer, {polygonOf({0, 1, 2}), polygonOf({0, 2, 3}), polygonOf({1, 2, 3}),
                                      polygonOf({0, 1, 3})}));
    // Polygons 1 and 2 share the tag "Bare", and polygon 3 gets the empty tag.
    ASSERT_TRUE(addPolygonTags(t, makeId("SURF"), {{1, 1}, {2, 1}, {3, 2}}));  // polygon 0 keeps tag 0

    ModelSurface* wall = newDefaultSurface();
    wall->name = copyString("Wall");
    wall->color[0] = 0.5f;
    ModelSurface* surfaces = wall;
    int surfaceCount = 1;
    // The list head and the count go in by address because missing surfaces are created and
    // appended here.
    ASSERT_TRUE(resolveSurfaces(&t.layer.polygons, &t.tags, &surfaces, &surfaceCount));
    EXPECT_EQ(t.layer.polygons.items[0].surface, wall);
    ModelSurface* bare = t.layer.polygons.items[1].surface;
    ASSERT_NE(bare, nullptr);
    // Two polygons with one tag share one surface; the second lookup finds what the first one
    // made.
    EXPECT_EQ(t.layer.polygons.items[2].surface, bare);
    EXPECT_STREQ(bare->name, "Bare");
    // 0.78431 is 200 / 255. The changed color of "Wall" above keeps the two surfaces apart.
    EXPECT_FLOAT_EQ(bare->color[0], 0.78431f);
    EXPECT_EQ(bare->sidedness, 1);
    // The empty tag gets a surface without a name.
    ModelSurface* unnamed = t.layer.polygons.items[3].surface;
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->name, nullptr);
    // "Wall" was there before; "Bare" and the unnamed one are added in the order in which the
    // polygons need them.
    EXPECT_EQ(surfaceCount, 3);
    EXPECT_EQ(wall->next, bare);
    EXPECT_EQ(bare->next, unnamed);

    // A second layer finds the default surfaces by name instead of making new ones.
    ASSERT_TRUE(resolveSurfaces(&t.layer.polygons, &t.tags, &surfaces, &surfaceCount));
    EXPECT_EQ(surfaceCount, 3);
    // The surface without a name is found again for the empty tag, so the name comparison has to
    // cope with a null name.
    EXPECT_EQ(t.layer.polygons.items[3].surface, unnamed);

    // The three tags have indexes 0 to 2, so 3 is the first bad one.
    t.layer.polygons.items[2].surfaceTag = 3;
    EXPECT_FALSE(resolveSurfaces(&t.layer.polygons, &t.tags, &surfaces, &surfaceCount));
    // Polygons only borrow their surfaces. The list belongs to the test and is released here,
    // apart from the layer.
    listFree(surfaces, freeSurface);
}

TEST(Surfaces, NoTagStringsLeaveSurfacesUnset)
{
    TestLayer t;
    ASSERT_TRUE(addPoints(t.layer, square));
    ASSERT_TRUE(addPolygons(t.layer, {polygonOf({0, 1, 2})}));
    ModelSurface* surfaces = nullptr;
    int surfaceCount = 0;
    // The polygon's tag is 0 and would be out of range in an empty table. A file without any tag
    // strings is still accepted: nothing is resolved and no surface is made.
    EXPECT_TRUE(resolveSurfaces(&t.layer.polygons, &t.tags, &surfaces, &surfaceCount));
    EXPECT_EQ(t.layer.polygons.items[0].surface, nullptr);
    EXPECT_EQ(surfaceCount, 0);
}

}  // namespace
