// Envelopes (key order, spans, channel plug-ins) and clips (sources, filters, lookup).
#include <gtest/gtest.h>

#include "helpers.h"

namespace {

using lwo::makeId;

// Builds envelope and clip chunks with the fixture writer and gives only their data to
// readEnvelope or readClip, along with the length that bounds the read. The helpers pass on the
// reader's record, or null when it refuses the input, and the caller has to free it. Bytes and
// stream end with the helper, so a record must not point into them. Beyond plain values, the tests
// cover key order, spans, defaults, plug-in data and broken input.
ModelEnvelope* envelopeFrom(const lwo::Envelope& source)
{
    lwo::Chunk chunk = lwo::envlChunk(source);
    ByteStream file = streamOf(chunk.data);
    return readEnvelope(file, int(chunk.data.size()));
}

ModelClip* clipFrom(const lwo::Clip& source)
{
    lwo::Chunk chunk = lwo::clipChunk(source);
    ByteStream file = streamOf(chunk.data);
    return readClip(file, int(chunk.data.size()));
}

// Follows the forward links, so the result shows the order of the list. The envelope must not be
// null.
std::vector<float> keyValues(const ModelEnvelope* envelope)
{
    std::vector<float> values;
    for (const ModelKey* key = envelope->keys; key; key = key->next)
        values.push_back(key->value);
    return values;
}

TEST(Envelope, KeysInTimeOrderWithSpansOnTheKeyTheyFollow)
{
    lwo::Envelope source;
    source.index = 4;
    source.type = 0x301;
    source.name = "Position.X";
    source.preBehavior = 1;
    source.postBehavior = 4;
    // The times run 2, 0, 1, 1, 3, so the reader has to sort. A span belongs to the key written
    // before it and must stay with it: BEZ2 goes with time 2, although that key ends up fourth.
    source.keys = {{2, 20, makeId("BEZ2"), {1, 2, 3, 4, 5, 6}},
                   {0, 0, 0, {}},
                   {1, 10, makeId("TCB "), {0.5f, -0.5f, 0.25f}},
                   {1, 11, makeId("HERM"), {7, 8}},
                   {3, 30, makeId("LINE"), {9, 9, 9, 9}}};
    ModelEnvelope* e = envelopeFrom(source);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->index, 4);
    EXPECT_EQ(e->type, 0x301);
    EXPECT_STREQ(e->name, "Position.X");
    EXPECT_EQ(e->preBehavior, 1);
    EXPECT_EQ(e->postBehavior, 4);
    EXPECT_EQ(e->keyCount, 5);
    // The two keys at time 1 keep their file order, 10 before 11.
    EXPECT_EQ(keyValues(e), (std::vector<float>{0, 10, 11, 20, 30}));
    const ModelKey* k1 = e->keys->next;
    EXPECT_EQ(k1->shape, makeId("TCB "));
    EXPECT_EQ(k1->tension, 0.5f);
    EXPECT_EQ(k1->continuity, -0.5f);
    EXPECT_EQ(k1->bias, 0.25f);
    const ModelKey* k1b = k1->next;
    EXPECT_EQ(k1b->params[0], 7.0f);
    EXPECT_EQ(k1b->params[1], 8.0f);
    // HERM brought two values; the slot after them stays 0.
    EXPECT_EQ(k1b->params[2], 0.0f);
    const ModelKey* k2 = k1b->next;
    EXPECT_EQ(k2->params[3], 4.0f);  // BEZ2 keeps four of its six values
    const ModelKey* k3 = k2->next;
    EXPECT_EQ(k3->shape, makeId("LINE"));
    // The nines written with the LINE span are not stored as parameters.
    EXPECT_EQ(k3->params[0], 0.0f);
    EXPECT_EQ(k3->next, nullptr);
    EXPECT_EQ(k3->prev, k2);
    freeEnvelope(e);
}

TEST(Envelope, ChannelPluginsWithAndWithoutData)
{
    lwo::Envelope source;
    source.keys = {{0, 1, 0, {}}};
    lwo::SubChunk noData = lwo::s0Sub(makeId("CHAN"), "Noise");
    lwo::putU2(noData.data, 1);
    lwo::SubChunk withData = lwo::s0Sub(makeId("CHAN"), "Cycle");
    lwo::putU2(withData.data, 0);
    // What is left after name and flags is plug-in data: of 12 bytes, Cycle with its zero byte
    // takes 6 and the flags 2, which leaves 4. Noise has nothing left, so its data is null.
    lwo::putBytes(withData.data, {5, 6, 7, 8});
    source.extra = {noData, withData};
    ModelEnvelope* e = envelopeFrom(source);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->channelCount, 2);
    EXPECT_STREQ(e->channels->name, "Noise");
    EXPECT_EQ(e->channels->flags, 1);
    EXPECT_EQ(e->channels->data, nullptr);
    ASSERT_EQ(e->channels->next->dataSize, 4);
    EXPECT_EQ(e->channels->next->data[3], 8);
    freeEnvelope(e);
}

TEST(Envelope, BrokenEnvelopesFail)
{
    lwo::Envelope spanFirst;
    // A span describes the key before it, and here there is none to attach it to.
    spanFirst.extra = {lwo::rawSub(makeId("SPAN"), {'L', 'I', 'N', 'E'})};
    lwo::Envelope indexOnly;
    lwo::Envelope keyCut;
    // A key is two 4-byte floats, time and value; only five of the eight bytes are there.
    keyCut.extra = {lwo::rawSub(makeId("KEY "), {0, 0, 0, 0, 0x3F})};
    const std::pair<const char*, lwo::Envelope> cases[] = {
        {"SPAN before any KEY", spanFirst}, {"only the index", indexOnly}, {"KEY cut short", keyCut}};
    for (const auto& [name, source] : cases)
        EXPECT_EQ(envelopeFrom(source), nullptr) << name;

    lwo::Envelope ok;
    ok.keys = {{0, 1, 0, {}}};
    lwo::Chunk chunk = lwo::envlChunk(ok);
    ByteStream file = streamOf(chunk.data);
    // The stream still holds all the bytes, so only the length passed in shows that the last
    // sub-chunk runs over.
    EXPECT_EQ(readEnvelope(file, int(chunk.data.size()) - 2), nullptr);  // sub-chunk past the chunk
}

TEST(Clip, SourcesDefaultsAndFilters)
{
    ModelClip* still = clipFrom(lwo::stillClip(7, "IMAGES/wall.png"));
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->index, 7);
    EXPECT_EQ(still->type, makeId("STIL"));
    EXPECT_STREQ(still->stillName, "IMAGES/wall.png");
    // No sub-chunk sets these fields, so they show the reader's defaults: 1 for contrast,
    // brightness, saturation and gamma, 0 for hue.
    EXPECT_EQ(still->contrast, 1.0f);
    EXPECT_EQ(still->brightness, 1.0f);
    EXPECT_EQ(still->saturation, 1.0f);
    EXPECT_EQ(still->gamma, 1.0f);
    EXPECT_EQ(still->hue, 0.0f);

    lwo::Clip sequence{-2, lwo::sequenceSource(3, 1, -1, 1, 30, "frame", ".png"), {}};
    lwo::SubChunk filter = lwo::s0Sub(makeId("IFLT"), "Blur");
    lwo::putU2(filter.data, 3);
    // The unknown ZZZZ sub-chunk must be passed over without failing the clip.
    sequence.subChunks = {lwo::floatEnvSub(makeId("GAMM"), 2.2f, 5), filter,
                          lwo::rawSub(makeId("ZZZZ"), {1})};
    ModelClip* seq = clipFrom(sequence);
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->index, -2);
    EXPECT_EQ(seq->seqDigits, 3);
    EXPECT_EQ(seq->seqFlags, 1);
    EXPECT_EQ(seq->seqOffset, -1);
    EXPECT_EQ(seq->seqStart, 1);
    EXPECT_EQ(seq->seqEnd, 30);
    EXPECT_STREQ(seq->seqPrefix, "frame");
    EXPECT_STREQ(seq->seqSuffix, ".png");
    EXPECT_EQ(seq->gamma, 2.2f);
    EXPECT_EQ(seq->gammaEnvelope, 5);
    ASSERT_EQ(seq->imageFilterCount, 1);
    EXPECT_STREQ(seq->imageFilters->name, "Blur");
    EXPECT_EQ(seq->imageFilters->flags, 3);
    EXPECT_EQ(seq->imageFilters->data, nullptr);

    lwo::Clip strange{3, lwo::rawSub(makeId("WHAT"), {1, 2}), {lwo::f4Sub(makeId("CONT"), 0.5f)}};
    strange.subChunks[0].data.push_back(0);
    strange.subChunks[0].data.push_back(9);  // VX envelope 9
    ModelClip* odd = clipFrom(strange);
    ASSERT_NE(odd, nullptr);
    // An unknown source keeps its id as the clip's type, and the sub-chunks after it are still
    // read.
    EXPECT_EQ(odd->type, makeId("WHAT"));
    EXPECT_EQ(odd->contrast, 0.5f);
    EXPECT_EQ(odd->contrastEnvelope, 9);

    // Lookup: the first clip with the number wins.
    ModelClip* clips = nullptr;
    ModelClip* tail = nullptr;
    ModelClip* again = clipFrom(lwo::stillClip(7, "second.png"));
    // still and again both carry number 7, so their order in this list decides the lookup.
    for (ModelClip* c : {seq, still, odd, again})
        listAppend(&clips, &tail, c);
    EXPECT_EQ(findClip(clips, 7), still);
    EXPECT_EQ(findClip(clips, -2), seq);
    EXPECT_EQ(findClip(clips, 8), nullptr);
    // Releases all four clips through the list, so none of them may be freed on its own as well.
    listFree(clips, freeClip);

    lwo::Clip indexOnly{1, lwo::stillSource("x"), {}};
    lwo::Chunk chunk = lwo::clipChunk(indexOnly);
    ByteStream file = streamOf(chunk.data);
    // A length of 4 covers just the clip's number and shuts out the source that follows it in the
    // stream, so the clip is refused.
    EXPECT_EQ(readClip(file, 4), nullptr);
}

}  // namespace
