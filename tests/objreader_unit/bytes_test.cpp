// Byte primitives: value decoding, string padding, block reads and the failure mark.
#include <gtest/gtest.h>

#include <cstring>

#include "helpers.h"

namespace {

// Feeds small byte arrays to two sets of primitives, the read functions on a ByteStream and the
// take functions on a ByteCursor, and checks values, positions and the read counter. Both sets
// share that counter and it adds up over calls, so a test sets it to 0 before a measured read. A
// negative counter marks a failure and lasts until it is set again. The last tests cover skipping,
// blocks and the sub-chunk loop.
struct VxCase {
    lwo::Bytes bytes;
    int value;
    int consumed;
};

// The first byte selects the width: FE 10 is a 2-byte index, 0xFE10 = 65040, while FF 00 00 07 is
// a 4-byte one whose last three bytes give 7. The largest is 0xFFFFFF = 16777215.
TEST(Bytes, VariableLengthIndexFromStreamAndBlock)
{
    const VxCase cases[] = {
        {{0x00, 0x05}, 5, 2},
        {{0xFF, 0x01, 0x02, 0x03}, 66051, 4},
        {{0xFE, 0x10}, 65040, 2},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 16777215, 4},
        {{0xFF, 0x00, 0x00, 0x07}, 7, 4},
    };
    for (const VxCase& c : cases) {
        ByteStream file = streamOf(c.bytes);
        setReadCount(0);
        EXPECT_EQ(readVX(file), c.value);
        EXPECT_EQ(readCount(), c.consumed);
        EXPECT_EQ(file.pos, size_t(c.consumed));

        ByteCursor cursor = cursorOf(c.bytes);
        setReadCount(0);
        EXPECT_EQ(takeVX(cursor), c.value);
        EXPECT_EQ(readCount(), c.consumed);
        // A cursor's position is a pointer into the test's bytes, a stream's is an offset from the
        // start.
        EXPECT_EQ(cursor.pos, c.bytes.data() + c.consumed);
    }
}

TEST(Bytes, CutVariableLengthIndexFails)
{
    // A 4-byte index with only three bytes left.
    lwo::Bytes bytes = {0xFF, 0x01, 0x02};
    ByteStream file = streamOf(bytes);
    setReadCount(0);
    EXPECT_EQ(readVX(file), 0);
    EXPECT_LT(readCount(), 0);
    ByteCursor cursor = cursorOf(bytes);
    setReadCount(0);
    EXPECT_EQ(takeVX(cursor), 0);
    EXPECT_LT(readCount(), 0);
    // The refused index leaves the cursor where it was, in front of the 0xFF.
    EXPECT_EQ(cursor.pos, bytes.data());
}

// consumed counts the text, its zero byte and the padding: ab takes 2 + 1 + 1 = 4 bytes, abc takes
// 3 + 1 = 4.
struct StringCase {
    const char* text;
    int consumed;
};

TEST(Bytes, StringsArePaddedToEvenLength)
{
    const StringCase cases[] = {{"", 2}, {"a", 2}, {"ab", 4}, {"abc", 4}, {"abcd", 6}};
    for (const StringCase& c : cases) {
        lwo::Bytes bytes;
        lwo::putS0(bytes, c.text);
        bytes.push_back(0x7A);  // the next value must not be swallowed
        ByteStream file = streamOf(bytes);
        setReadCount(0);
        char* fromStream = readS0(file);
        EXPECT_EQ(readCount(), c.consumed) << c.text;
        ByteCursor cursor = cursorOf(bytes);
        setReadCount(0);
        char* fromBlock = takeS0(cursor);
        EXPECT_EQ(readCount(), c.consumed) << c.text;
        // An empty string comes back as null, just like a failed read. The counter tells them
        // apart: 2 here, negative on failure.
        if (c.text[0] == 0) {
            EXPECT_EQ(fromStream, nullptr);
            EXPECT_EQ(fromBlock, nullptr);
        } else {
            ASSERT_NE(fromStream, nullptr);
            ASSERT_NE(fromBlock, nullptr);
            EXPECT_STREQ(fromStream, c.text);
            EXPECT_STREQ(fromBlock, c.text);
        }
        // The caller owns the strings; free accepts the null of the empty case.
        free(fromStream);
        free(fromBlock);
    }
}

TEST(Bytes, StringWithoutZeroByteFails)
{
    lwo::Bytes bytes;
    lwo::putRawString(bytes, "abc");
    ByteStream file = streamOf(bytes);
    setReadCount(0);
    EXPECT_EQ(readS0(file), nullptr);
    EXPECT_LT(readCount(), 0);
    ByteCursor cursor = cursorOf(bytes);
    setReadCount(0);
    EXPECT_EQ(takeS0(cursor), nullptr);
    EXPECT_LT(readCount(), 0);
}

TEST(Bytes, ReadBytesRejectsZeroAndNegativeCounts)
{
    lwo::Bytes bytes = {1, 2, 3, 4};
    // 5 is one more than the four bytes there are.
    for (int n : {0, -1, 5}) {
        ByteStream file = streamOf(bytes);
        setReadCount(0);
        EXPECT_EQ(readBytes(file, n), nullptr) << n;
        EXPECT_LT(readCount(), 0) << n;
    }
    ByteStream file = streamOf(bytes);
    setReadCount(0);
    unsigned char* copy = readBytes(file, 4);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(memcmp(copy, bytes.data(), 4), 0);
    EXPECT_EQ(readCount(), 4);
    free(copy);
}

TEST(Bytes, EmptyPluginDataIsNoDataRatherThanFailure)
{
    lwo::Bytes bytes = {9, 8};
    ByteStream file = streamOf(bytes);
    setReadCount(0);
    // Starts at -1, so the 0 checked below must have been written by the call.
    int size = -1;
    // A zero length, which readBytes treats as a failure, is valid here: null data, size 0 and no
    // mark.
    EXPECT_EQ(readDataBytes(file, 0, &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(readCount(), 0);
    unsigned char* data = readDataBytes(file, 2, &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(data[1], 8);
    free(data);
}

TEST(Bytes, ShortReadSetsTheMarkUntilTheCounterIsSetAgain)
{
    lwo::Bytes bytes = {0x12, 0x34, 0x56};
    ByteStream file = streamOf(bytes);
    setReadCount(0);
    EXPECT_EQ(readU2(file), 0x1234u);
    EXPECT_EQ(readU2(file), 0u);  // one byte before the end
    EXPECT_EQ(readCount(), kReadFailMark);
    // The failed 2-byte read still moves to the end, past the single byte that was left.
    EXPECT_EQ(file.pos, bytes.size());
    // Every later read gives its zero value and leaves the mark.
    file.pos = 0;
    EXPECT_EQ(readU1(file), 0u);
    EXPECT_EQ(readF4(file), 0.0f);
    EXPECT_EQ(readS0(file), nullptr);
    // Rewinding does not lift the mark: the reads took nothing, so the position is still 0.
    EXPECT_EQ(file.pos, 0u);
    EXPECT_EQ(readCount(), kReadFailMark);
    setReadCount(0);
    EXPECT_EQ(readU1(file), 0x12u);
    EXPECT_EQ(readCount(), 1);
}

TEST(Bytes, BigEndianValues)
{
    lwo::Bytes bytes = {0x12, 0x34, 0xFF, 0xFE, 0x3F, 0x80, 0x00, 0x00, 0xDE, 0xAD, 0xBE, 0xEF};
    ByteCursor cursor = cursorOf(bytes);
    setReadCount(0);
    EXPECT_EQ(takeU2(cursor), 0x1234u);
    EXPECT_EQ(takeI2(cursor), -2);
    EXPECT_EQ(takeF4(cursor), 1.0f);
    EXPECT_EQ(takeU4(cursor), 0xDEADBEEFu);
    // The four values take 2 + 2 + 4 + 4 bytes.
    EXPECT_EQ(readCount(), 12);
    EXPECT_EQ(takeU2(cursor), 0u);  // past the block's end
    EXPECT_LT(readCount(), 0);

    ByteStream file = streamOf(bytes);
    setReadCount(0);
    EXPECT_EQ(readU2(file), 0x1234u);
    EXPECT_EQ(readI2(file), -2);
    EXPECT_EQ(readF4(file), 1.0f);
    // The same four bytes as takeU4 read above, now as a signed and therefore negative value.
    EXPECT_EQ(readI4(file), int32_t(0xDEADBEEF));
}

TEST(Bytes, SkipStopsAtTheEndAndBlocksMustFit)
{
    lwo::Bytes bytes(10, 0);
    ByteStream file = streamOf(bytes);
    skipBytes(file, 4);
    EXPECT_EQ(file.pos, 4u);
    // Far more than the 6 bytes left; the skip stops at the end.
    skipBytes(file, 0xFFFFFFFFull);
    EXPECT_EQ(file.pos, 10u);

    file.pos = 4;
    ByteCursor block;
    setReadCount(0);
    // 7 bytes from position 4 would need 11 bytes, and there are 10.
    EXPECT_FALSE(readBlock(file, 7, &block));
    setReadCount(0);
    file.pos = 4;
    ASSERT_TRUE(readBlock(file, 6, &block));
    EXPECT_EQ(block.end - block.pos, 6);
    EXPECT_EQ(readCount(), 6);
}

TEST(Bytes, SubChunkLoopStopsAtEveryOverrun)
{
    struct Case {
        const char* name;
        lwo::Bytes body;
        bool ok;
        int seen;
    };
    lwo::Bytes twoValues = subChunkBytes({lwo::u2Sub(lwo::makeId("AAAA"), 1), lwo::u2Sub(lwo::makeId("BBBB"), 2)});
    lwo::Bytes pastEnd = twoValues;
    // Offset 4 is the size field, right after the 4-byte id.
    lwo::setU2At(pastEnd, 4, 0x7FFE);  // first sub-chunk claims more than the chunk holds
    lwo::Bytes cutHeader = twoValues;
    // Each sub-chunk takes 4 + 2 + 2 = 8 bytes. Cutting 16 to 11 leaves the second with 3 of its 6
    // header bytes.
    cutHeader.resize(twoValues.size() - 5);  // the second header loses its size
    lwo::Bytes longRead = subChunkBytes({lwo::u2Sub(lwo::makeId("LONG"), 1)});
    const Case cases[] = {
        {"two sub-chunks", twoValues, true, 2},
        {"nothing", {}, true, 0},
        {"size past the end", pastEnd, false, 0},
        {"cut header", cutHeader, false, 1},
        {"field read past its sub-chunk", longRead, false, 1},
    };
    for (const Case& c : cases) {
        ByteStream file = streamOf(c.body);
        int seen = 0;
        bool ok = readSubChunks(file, c.body.size(), [&](ByteStream& sub, uint32_t id, int) {
            ++seen;
            if (id == lwo::makeId("LONG"))
                readU4(sub);  // 4 bytes from a 2-byte sub-chunk
            else
                readU2(sub);
            // The callback itself reports success, so a false result has to come from the loop's
            // own checks.
            return true;
        });
        EXPECT_EQ(ok, c.ok) << c.name;
        // An oversized sub-chunk is refused before the callback runs, so seen stays 0; a field
        // read that goes too far shows only afterwards, so seen is 1.
        EXPECT_EQ(seen, c.seen) << c.name;
    }
}

}  // namespace
