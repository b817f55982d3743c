// Broken LWO2 files through loadObject: every one gives a null Model, never a crash, and
// the out-parameters tell where reading stopped.
#include "tests/objreader/fixture.h"

#include <gtest/gtest.h>

#include <set>

using namespace lwo;

namespace {

// Damages files made by the lwo writer and checks which of them loadObject refuses and, in many
// cases, where it stopped. The bytes go through loadBytes, whose Loaded result holds the Model and
// both out-parameters. The expect helpers run one kind of damage over a whole file, format by
// format. From quadObject on, a tiny object with four points, two polygons and one tag makes the
// limits known by number, and cases just inside a limit must still load.
TEST(LoadFailure, HeaderCases)
{
    Bytes valid = writeLwo2(richObject());
    Bytes otherType = valid;
    setU4At(otherType, 8, makeId("ILBM"));
    Bytes notForm = valid;
    setU4At(notForm, 0, makeId("LIST"));
    Bytes onlyHeader = truncated(valid, 12);
    // The size field leaves out the 8 bytes of form ID and size, so 4 covers just the form type: a
    // consistent file without chunks.
    setFormSize(onlyHeader, 4);
    struct Case {
        const char* name;
        Bytes file;
        uint32_t failId;
        int failPos;
    } cases[] = {
        {"empty file", {}, kUnsetId, kUnsetPos},
        {"eleven bytes", truncated(valid, 11), kUnsetId, kUnsetPos},
        {"form of another type", otherType, kUnsetId, 12},
        {"not a FORM", notForm, kUnsetId, 12},
        {"nothing after the header", onlyHeader, 0, 12},
    };
    for (const Case& c : cases) {
        Loaded loaded = loadBytes(c.file);
        EXPECT_EQ(loaded.model, nullptr) << c.name;
        EXPECT_EQ(loaded.failId, c.failId) << c.name;
        EXPECT_EQ(loaded.failPos, c.failPos) << c.name;
    }
}

TEST(LoadFailure, FormLongerThanTheFileStopsAtItsEnd)
{
    Bytes file = writeLwo2(richObject());
    setFormSize(file, uint32_t(file.size()));  // claims 8 bytes more than there are
    Loaded loaded = loadBytes(file);
    EXPECT_EQ(loaded.model, nullptr);
    EXPECT_EQ(loaded.failPos, int(file.size()));
    EXPECT_TRUE(loaded.failId == 0 || loaded.failId == makeId("SURF")) << idName(loaded.failId);
}

TEST(LoadFailure, FormSizeEndingAtAChunkEndsTheFile)
{
    Bytes file = writeLwo2(richObject());
    ChunkSpan first = chunkSpans(file).at(0);
    file.push_back('x');  // bytes after the form are never read
    // Ends the form right behind the first chunk: the + 8 is that chunk's own header, the - 8 the
    // form's ID and size, which the field does not count. A first chunk at offset 12 with 6 bytes
    // ends at 26 and gives a form size of 18.
    setFormSize(file, uint32_t(first.offset + 8 + first.size - 8));
    Loaded loaded = loadBytes(file);
    ASSERT_NE(loaded.model, nullptr);
    EXPECT_EQ(loaded.model->layers->points.count, 0);
}

// Every prefix of a valid file fails; the out-parameters are written once the 12-byte
// header could be read.
void expectEveryPrefixFails(const Bytes& file, const char* form)
{
    // The form size stays that of the whole file, so even a cut between two chunks must fail.
    for (size_t n = 0; n < file.size(); ++n) {
        Loaded loaded = loadBytes(truncated(file, n));
        ASSERT_EQ(loaded.model, nullptr) << form << " cut at " << n;
        if (n < 12) {
            EXPECT_EQ(loaded.failPos, kUnsetPos) << form << " cut at " << n;
        } else {
            EXPECT_GE(loaded.failPos, 12) << form << " cut at " << n;
            EXPECT_LE(loaded.failPos, int(n)) << form << " cut at " << n;
            EXPECT_NE(loaded.failId, kUnsetId) << form << " cut at " << n;
        }
    }
}

TEST(LoadFailure, EveryTruncationFails)
{
    expectEveryPrefixFails(writeLwo2(richObject()), "LWO2");
    expectEveryPrefixFails(writeLwo3(richObject()), "LWO3");
    expectEveryPrefixFails(writeLwob(richLwobObject()), "LWOB");
}

// With the form size shrunk to the cut, a cut between chunks is a shorter valid file and a
// cut inside a chunk leaves that chunk running past the end.
void expectCutsLoadOnlyAtChunkEnds(const Bytes& file, const char* form)
{
    std::set<size_t> ends;
    for (const ChunkSpan& span : chunkSpans(file)) ends.insert(span.offset + 8 + span.size);
    // A cut at 12 leaves no chunk and has no entry in ends, so it must fail, as in HeaderCases.
    for (size_t n = 12; n < file.size(); ++n) {
        Bytes cut = truncated(file, n);
        setFormSize(cut, uint32_t(n - 8));
        Loaded loaded = loadBytes(cut);
        EXPECT_EQ(loaded.model != nullptr, ends.count(n) == 1) << form << " cut at " << n;
    }
}

TEST(LoadFailure, ConsistentCutsLoadOnlyAtChunkEnds)
{
    expectCutsLoadOnlyAtChunkEnds(writeLwo2(richObject()), "LWO2");
    expectCutsLoadOnlyAtChunkEnds(writeLwo3(richObject()), "LWO3");
    expectCutsLoadOnlyAtChunkEnds(writeLwob(richLwobObject()), "LWOB");
}

// Each chunk in turn declares more bytes than the file holds.
void expectOversizedChunksFail(const Bytes& file, const char* form)
{
    for (const ChunkSpan& span : chunkSpans(file)) {
        // The bytes left after this chunk's 8-byte header, plus 2. For a chunk at 80 in a 100-byte
        // file that is 100 - 80 - 8 + 2 = 14, against the 12 present.
        uint32_t pastEnd = uint32_t(file.size() - span.offset - 8 + 2);
        // The large values probe 32-bit arithmetic: 0x80000000 is negative as a signed int, and
        // 0xFFFFFFF0 added to a 32-bit offset wraps to 16 bytes before it, which a plain
        // comparison with the file's end would accept.
        for (uint32_t size : {pastEnd, 0x7FFFFFFEu, 0x80000000u, 0xFFFFFFF0u}) {
            Bytes broken = file;
            setChunkSize(broken, span, size);
            Loaded loaded = loadBytes(broken);
            EXPECT_EQ(loaded.model, nullptr) << form << " " << idName(span.id) << " size " << size;
            EXPECT_EQ(loaded.failId, span.id) << form << " " << idName(span.id) << " size " << size;
        }
    }
}

TEST(LoadFailure, ChunkSizesLargerThanTheFile)
{
    expectOversizedChunksFail(writeLwo2(richObject()), "LWO2");
    expectOversizedChunksFail(writeLwo3(richObject()), "LWO3");
    expectOversizedChunksFail(writeLwob(richLwobObject()), "LWOB");
    // Also an unknown chunk, which is only skipped.
    Object object = richObject();
    std::vector<Chunk> chunks = lwo2Chunks(object);
    // The chunk holds 2 bytes but declares 0x1000, so skipping it would lead past the end of the
    // file.
    chunks.push_back(Chunk{makeId("ZZZZ"), {1, 2}, 0x1000u});
    Loaded loaded = loadBytes(formBytes(makeId("LWO2"), chunks));
    EXPECT_EQ(loaded.model, nullptr);
}

// The declared size of a sub-chunk, found by its ID inside the first chunk of `chunk`, is
// replaced; the sub-chunk then runs past its chunk (or block) or is too short for its fields.
struct SubChunkCase {
    const char* name;
    uint32_t chunk;
    uint32_t sub;
    int occurrence;  // which occurrence of the ID inside the chunk (0 the first)
    uint16_t size;
};

// Reaches the wanted occurrence by searching again 4 bytes past each hit, then overwrites the
// 2-byte size behind the ID. A missing chunk or ID is reported with EXPECT_, since ASSERT_ cannot
// be used in a function that returns a value.
Bytes withSubChunkSize(const Bytes& file, const SubChunkCase& c)
{
    Bytes broken = file;
    std::optional<ChunkSpan> chunk = findChunk(file, c.chunk);
    EXPECT_TRUE(chunk.has_value()) << c.name;
    if (!chunk) return broken;
    std::optional<size_t> at = findId(file, c.sub, chunk->offset + 8);
    for (int i = 0; i < c.occurrence && at; ++i) at = findId(file, c.sub, *at + 4);
    // The search is given a start but no end, so a hit could lie in a later chunk, and changing
    // its size would test something else.
    EXPECT_TRUE(at && *at < chunk->offset + 8 + chunk->size) << c.name;
    if (at) setU2At(broken, *at + 4, c.size);
    return broken;
}

TEST(LoadFailure, SubChunksPastTheirChunkOrTooShort)
{
    // 0x7FFE and 0x7000 reach past the enclosing data, while 4 and 2 end before the fields do: a
    // COLR begins with three 4-byte floats. Occurrence 1 passes over the first FUNC to reach the
    // shader's.
    const SubChunkCase cases[] = {
        {"COLR past SURF", makeId("SURF"), makeId("COLR"), 0, 0x7FFE},
        {"COLR shorter than its fields", makeId("SURF"), makeId("COLR"), 0, 4},
        {"BLOK past SURF", makeId("SURF"), makeId("BLOK"), 0, 0x7FFE},
        {"IMAP header past its block", makeId("SURF"), makeId("IMAP"), 0, 0x7000},
        {"TMAP past its block", makeId("SURF"), makeId("TMAP"), 0, 0x7000},
        {"CNTR past TMAP", makeId("SURF"), makeId("CNTR"), 0, 0x7000},
        {"FUNC past its block", makeId("SURF"), makeId("FUNC"), 0, 0x7000},
        {"FKEY past its block", makeId("SURF"), makeId("FKEY"), 0, 0x7000},
        {"shader FUNC past its block", makeId("SURF"), makeId("FUNC"), 1, 0x7000},
        {"STIL past CLIP", makeId("CLIP"), makeId("STIL"), 0, 0x7FFE},
        {"STIL shorter than its name", makeId("CLIP"), makeId("STIL"), 0, 2},
        {"KEY past ENVL", makeId("ENVL"), makeId("KEY "), 0, 0x7FFE},
        {"SPAN past ENVL", makeId("ENVL"), makeId("SPAN"), 0, 0x7FFE},
    };
    Bytes file = writeLwo2(richObject());
    for (const SubChunkCase& c : cases) {
        Loaded loaded = loadBytes(withSubChunkSize(file, c));
        EXPECT_EQ(loaded.model, nullptr) << c.name;
        // The ID reported is that of the enclosing chunk, not of the damaged sub-chunk.
        EXPECT_EQ(loaded.failId, c.chunk) << c.name;
    }

    const SubChunkCase lwobCases[] = {
        {"LWOB COLR past SURF", makeId("SURF"), makeId("COLR"), 0, 0x7FFE},
        {"LWOB TSIZ shorter than its fields", makeId("SURF"), makeId("TSIZ"), 0, 6},
        {"LWOB CTEX past SURF", makeId("SURF"), makeId("CTEX"), 0, 0x7FFE},
    };
    Bytes lwob = writeLwob(richLwobObject());
    for (const SubChunkCase& c : lwobCases) {
        Loaded loaded = loadBytes(withSubChunkSize(lwob, c));
        EXPECT_EQ(loaded.model, nullptr) << c.name;
    }
}

// One layer of a quad over points 0..3 and a triangle, with the given chunks replacing or
// following the usual ones.
Object quadObject()
{
    Object object;
    Layer layer;
    uint32_t tag = tagIndex(object, "S");
    addQuad(layer, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, tag);
    // Polygon 1 leaves out point 3, so a VMAD entry can name a valid point and a valid polygon
    // that share no corner.
    addPolygon(layer, {0, 1, 2}, tag);
    object.layers.push_back(layer);
    object.surfaces.push_back(plainSurface("S", {1, 1, 1}));
    return object;
}

Chunk rawChunk(const char (&id)[5], const Bytes& data) { return Chunk{makeId(id), data, std::nullopt}; }

// The pairs are a flat run of polygon index and tag index, each stored as VX. Nothing here
// requires an even count, which is how the half pair case is made.
Chunk ptagPairs(const char (&kind)[5], std::initializer_list<uint32_t> pairs)
{
    Chunk chunk = rawChunk("PTAG", {});
    putId(chunk.data, makeId(kind));
    for (uint32_t v : pairs) putVX(chunk.data, v);
    return chunk;
}

Chunk vertexMap(bool perPolygon, uint32_t point, uint32_t polygon)
{
    VertexMap map;
    map.name = "m";
    map.perPolygon = perPolygon;
    map.points = {point};
    map.polygons = {polygon};
    map.values = {0.5f, 0.5f};
    return vmapChunk(map);
}

// The extra chunks go behind the usual ones, so their indexes refer to points, polygons and tags
// that come earlier in the file, and the last of them ends the file.
Bytes quadFileWith(std::vector<Chunk> extra)
{
    std::vector<Chunk> chunks = lwo2Chunks(quadObject());
    chunks.insert(chunks.end(), extra.begin(), extra.end());
    return formBytes(makeId("LWO2"), chunks);
}

Bytes quadFileWithCorner(uint32_t point)
{
    Object object = quadObject();
    object.layers[0].polygons[1].points[2] = point;
    return writeLwo2(object);
}

TEST(LoadFailure, IndexesOutOfRange)
{
    struct Case {
        const char* name;
        Bytes file;
        // Neighbouring cases differ by one at the limit: with points 0..3 and polygons 0..1, point
        // 3 loads and 4 fails, polygon 1 loads and 2 fails. 0xFF00 is the smallest index that VX
        // stores in four bytes instead of two.
        bool loads;
    } cases[] = {
        {"corner on the last point", quadFileWithCorner(3), true},
        {"corner past the points", quadFileWithCorner(4), false},
        {"corner far past the points", quadFileWithCorner(0xFFFFFF), false},
        {"PTAG on the last polygon", quadFileWith({ptagPairs("SURF", {1, 0})}), true},
        {"PTAG polygon past the polygons", quadFileWith({ptagPairs("SURF", {2, 0})}), false},
        {"PTAG part polygon past the polygons", quadFileWith({ptagPairs("PART", {0xFF00, 0})}), false},
        {"PTAG tag past the tags", quadFileWith({ptagPairs("SURF", {0, 1})}), false},
        {"PTAG with half a pair", quadFileWith({ptagPairs("SURF", {0})}), false},
        {"VMAP on the last point", quadFileWith({vertexMap(false, 3, 0)}), true},
        {"VMAP point past the points", quadFileWith({vertexMap(false, 4, 0)}), false},
        {"VMAD on the last polygon", quadFileWith({vertexMap(true, 0, 1)}), true},
        {"VMAD polygon past the polygons", quadFileWith({vertexMap(true, 0, 2)}), false},
        {"VMAD point past the points", quadFileWith({vertexMap(true, 9, 0)}), false},
        {"VMAD point not a corner of its polygon", quadFileWith({vertexMap(true, 3, 1)}), true},
    };
    for (const Case& c : cases) {
        Loaded loaded = loadBytes(c.file);
        EXPECT_EQ(loaded.model != nullptr, c.loads) << c.name;
    }
}

// The entry pairs point 3 with the triangle 0, 1, 2. The table above shows only that such a file
// loads; here the triangle's corners must also keep a vmadCount of 0, so the entry was not
// attached to a wrong one.
TEST(LoadFailure, DroppedVmadEntryLinksNoCorner)
{
    Loaded loaded = loadBytes(quadFileWith({vertexMap(true, 3, 1)}));
    ASSERT_NE(loaded.model, nullptr);
    const ModelPolygon& triangle = loaded.model->layers->polygons.items[1];
    for (int j = 0; j < triangle.cornerCount; ++j) EXPECT_EQ(triangle.corners[j].vmadCount, 0);
}

Bytes layrChunkData(const std::string& rawName)
{
    Bytes data;
    putU2(data, 0);
    putU2(data, 0);
    putVec3(data, {0, 0, 0});
    putRawString(data, rawName);
    return data;
}

TEST(LoadFailure, StringsWithoutTheirZeroByte)
{
    Bytes vmapName;
    putId(vmapName, makeId("TXUV"));
    putU2(vmapName, 2);
    putRawString(vmapName, "uvuv");
    Bytes surfName;
    putRawString(surfName, "Body");
    Bytes clipName;
    putI4(clipName, 1);
    putId(clipName, makeId("STIL"));
    // The size matches the four characters, so the missing zero byte is all that is wrong with the
    // STIL.
    putU2(clipName, 4);
    putRawString(clipName, "a.pn");
    Bytes tags;
    putS0(tags, "S");
    putRawString(tags, "xy");
    struct Case {
        const char* name;
        Chunk last;  // the last chunk of the file, so nothing after it holds a zero
    } cases[] = {
        {"TAGS", rawChunk("TAGS", tags)},
        {"VMAP name", rawChunk("VMAP", vmapName)},
        {"LAYR name", rawChunk("LAYR", layrChunkData("layers"))},
        {"SURF name", rawChunk("SURF", surfName)},
        {"CLIP still name", rawChunk("CLIP", clipName)},
    };
    for (const Case& c : cases) {
        // The data of these chunks has an even length, so no pad byte is needed: the LAYR has 2 +
        // 2 + 12 bytes of fields and 6 of name, 22 in all. After an odd length a zero pad byte
        // would end the string, and the check on the last byte would stop the test.
        Bytes file = quadFileWith({c.last});
        // No zero byte anywhere after the chunk's ID: nothing can end the string.
        ASSERT_NE(file.back(), 0) << c.name;
        Loaded loaded = loadBytes(file);
        EXPECT_EQ(loaded.model, nullptr) << c.name;
        EXPECT_EQ(loaded.failId, c.last.id) << c.name;
    }
}

// Having no data is not an error in itself: POLS and TAGS load empty, while PNTS, VMAP and VMAD do
// not. Other cases end partway through a chunk's fields, such as a LAYR with 4 of the 16 bytes
// that precede its name.
TEST(LoadFailure, EmptyChunks)
{
    struct Case {
        const char* name;
        Chunk chunk;
        bool loads;
    } cases[] = {
        {"PNTS", rawChunk("PNTS", {}), false},
        {"VMAP", rawChunk("VMAP", {}), false},
        {"VMAD", rawChunk("VMAD", {}), false},
        {"POLS", rawChunk("POLS", {}), true},
        {"TAGS", rawChunk("TAGS", {}), true},
        {"POLS holding only its type", rawChunk("POLS", {'F', 'A', 'C', 'E'}), false},
        {"SURF holding only its names", rawChunk("SURF", {'X', 0, 0, 0}), true},
        {"ENVL holding only its index", rawChunk("ENVL", {0, 1}), false},
        {"LAYR shorter than its fields", rawChunk("LAYR", {0, 0, 0, 0}), false},
        {"BBOX shorter than its fields", rawChunk("BBOX", {0, 0, 0, 0}), false},
    };
    for (const Case& c : cases) {
        std::vector<Chunk> chunks = lwo2Chunks(quadObject());
        chunks.insert(chunks.begin() + 2, c.chunk);  // after TAGS and LAYR, before PNTS
        Loaded loaded = loadBytes(formBytes(makeId("LWO2"), chunks));
        EXPECT_EQ(loaded.model != nullptr, c.loads) << c.name;
    }
}

}  // namespace
