// The fixture writer's bytes, checked against the format by hand, so that a writer fault
// cannot hide a matching reader fault.
#include "tools/lwowriter/lwowriter.h"

#include <gtest/gtest.h>

using namespace lwo;

namespace {

// Checks the fixture writer against byte arrays spelled out by hand, from single values up to
// whole chunks, nested LWO3 forms and LWOB polygon records. The object reader takes no part. Small
// pieces are compared whole, while in a complete file the tests cut out slices by offset.
TEST(Writer, PrimitiveEncodings)
{
    // The put functions append to a buffer, so each row runs a lambda on the spot to get its
    // bytes. An index up to 0xFEFF takes 2 bytes; from 0xFF00 on its first byte would be 0xFF,
    // which marks the 4-byte form, hence FF 00 FF 00. 66051 is 0x010203. The pad byte after odd
    // data is not counted in the size, and a declared size of 9 is written as given over 2 bytes
    // of data.
    struct Case {
        const char* name;
        Bytes bytes;
        Bytes expected;
    } cases[] = {
        {"VX small", [] { Bytes b; putVX(b, 5); return b; }(), {0x00, 0x05}},
        {"VX 0xFEFF", [] { Bytes b; putVX(b, 0xFEFF); return b; }(), {0xFE, 0xFF}},
        {"VX 0xFF00", [] { Bytes b; putVX(b, 0xFF00); return b; }(), {0xFF, 0x00, 0xFF, 0x00}},
        {"VX 66051 in 4 bytes", [] { Bytes b; putVX4(b, 66051); return b; }(), {0xFF, 0x01, 0x02, 0x03}},
        {"S0 empty", [] { Bytes b; putS0(b, ""); return b; }(), {0, 0}},
        {"S0 ab", [] { Bytes b; putS0(b, "ab"); return b; }(), {'a', 'b', 0, 0}},
        {"S0 abc", [] { Bytes b; putS0(b, "abc"); return b; }(), {'a', 'b', 'c', 0}},
        {"F4 1.0", [] { Bytes b; putF4(b, 1.0f); return b; }(), {0x3F, 0x80, 0, 0}},
        {"I2 -2", [] { Bytes b; putI2(b, -2); return b; }(), {0xFF, 0xFE}},
        {"odd sub-chunk padded", [] { Bytes b; putSubChunk(b, rawSub(makeId("ABCD"), {7})); return b; }(),
         {'A', 'B', 'C', 'D', 0, 1, 7, 0}},
        {"declared size kept", [] { Bytes b; putChunk(b, Chunk{makeId("ABCD"), {7, 8}, 9u}); return b; }(),
         {'A', 'B', 'C', 'D', 0, 0, 0, 9, 7, 8}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.bytes, c.expected) << c.name;
}

TEST(Writer, FormAndGeometryChunks)
{
    Layer layer;
    layer.points = {{1, 0, 0}};
    Polygon polygon;
    polygon.points = {0, 0xFF00};
    // Shares a 16-bit word with the corner count: 0x8000 with 2 corners gives the bytes 80 02
    // below.
    polygon.flags = 0x8000;
    polygon.surface = 3;
    layer.polygons = {polygon};
    Object object;
    object.layers = {layer};
    Bytes file = writeLwo2(object);
    std::vector<ChunkSpan> spans = chunkSpans(file);
    ASSERT_EQ(spans.size(), 4u);  // LAYR, PNTS, POLS, PTAG
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 12),
              (Bytes{'F', 'O', 'R', 'M', 0, 0, 0, uint8_t(file.size() - 8), 'L', 'W', 'O', '2'}));
    // One point of three 4-byte floats.
    EXPECT_EQ(spans[1].size, 12u);
    size_t pols = spans[2].offset + 8;
    // The polygon type, the word of flags and count, point 0 in 2 bytes and point 0xFF00 in 4 make
    // 4 + 2 + 2 + 4 = 12 bytes.
    EXPECT_EQ(Bytes(file.begin() + long(pols), file.begin() + long(pols) + 12),
              (Bytes{'F', 'A', 'C', 'E', 0x80, 0x02, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00}));
    size_t ptag = spans[3].offset + 8;
    // Polygon 0 gets surface tag 3. The slice runs to the end of the file, so this also shows that
    // nothing follows PTAG.
    EXPECT_EQ(Bytes(file.begin() + long(ptag), file.end()), (Bytes{'S', 'U', 'R', 'F', 0, 0, 0, 3}));
}

TEST(Writer, Lwo3Nesting)
{
    struct Case {
        const char* name;
        Chunk chunk;
        Bytes expected;  // the chunk's data
    } cases[] = {
        {"a form of a blank chunk", formChunk(makeId("STIL"), {blankChunk({'a', 0})}),
         {'S', 'T', 'I', 'L', ' ', ' ', ' ', ' ', 0, 0, 0, 2, 'a', 0}},
        {"a centre without its envelope", lwo3Child(vec3EnvSub(makeId("CNTR"), {1, 0, 0}, 7)),
         {'C', 'N', 'T', 'R', ' ', ' ', ' ', ' ', 0, 0, 0, 12, 0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a plain sub-chunk with a 4-byte size", lwo3Child(u2Sub(makeId("SIDE"), 3)), {0, 3}},
        {"three forms deep", nestedForms(makeId("DEEP"), 3),
         {'D', 'E', 'E', 'P', 'F', 'O', 'R', 'M', 0, 0, 0, 16, 'D', 'E', 'E', 'P',
          'F', 'O', 'R', 'M', 0, 0, 0, 4, 'D', 'E', 'E', 'P'}},
    };
    // Only the data is compared, without the chunk's own id and size. In the nested forms the
    // innermost holds just its 4-byte type, so the one around it holds 4 + 8 + 4 = 16 bytes.
    for (const Case& c : cases) EXPECT_EQ(c.chunk.data, c.expected) << c.name;
    EXPECT_EQ(lwo3Child(u2Sub(makeId("SIDE"), 3)).id, makeId("SIDE"));

    // A clip: its index, its source as a form, LightWave's flags.
    Chunk clip = lwo3ClipForm(stillClip(2, "a.png"));
    // The STIL form's 18 bytes are its type (4), the header of the blank chunk (8) and the name
    // with its zero byte (6).
    EXPECT_EQ(clip.data, (Bytes{'C', 'L', 'I', 'P', ' ', ' ', ' ', ' ', 0, 0, 0, 4, 0, 0, 0, 2,
                                'F', 'O', 'R', 'M', 0, 0, 0, 18, 'S', 'T', 'I', 'L', ' ', ' ', ' ', ' ', 0, 0, 0, 6,
                                'a', '.', 'p', 'n', 'g', 0, 'F', 'L', 'A', 'G', 0, 0, 0, 4, 0, 0, 0, 0x80}));
    Bytes file = writeLwo3(crateSample());
    EXPECT_EQ(Bytes(file.begin() + 8, file.begin() + 12), (Bytes{'L', 'W', 'O', '3'}));
}

TEST(Writer, LwobDetailPolygons)
{
    LwobPolygon quad{{0, 1, 2, 3}, 2, {LwobPolygon{{4, 5, 6}, 3, {}}}};
    Chunk pols = lwobPolsChunk({quad});
    // The negative surface number announces that a count of details follows; the detail is then
    // written as a record of its own, with its own surface.
    EXPECT_EQ(pols.data, (Bytes{0, 4, 0, 0, 0, 1, 0, 2, 0, 3, 0xFF, 0xFE, 0, 1,  // surface -2, one detail
                                0, 3, 0, 4, 0, 5, 0, 6, 0, 3}));
}

}  // namespace
