// Envelopes (ENVL chunks): keys in time order with their spans, channel plug-ins, release.
#include "objreader/reader.h"

namespace {

// KEY: a key appended in reading order; the list is sorted by time once the envelope is read.
ModelKey* readKey(ByteStream& file, ModelEnvelope* envelope, ModelKey** tail)
{
    ModelKey* key = allocRecord<ModelKey>();
    if (!key)
        return nullptr;
    key->time = readF4(file);
    key->value = readF4(file);
    listAppend(&envelope->keys, tail, key);
    envelope->keyCount += 1;
    return key;
}

// SPAN: the shape of the span after key, with up to four parameters kept by shape.
void readSpan(ByteStream& file, int size, ModelKey* key)
{
    key->shape = readU4(file);
    int count = (size - 4) / 4;
    if (count > 4)
        count = 4;
    float values[4] = {};
    for (int i = 0; i < count; ++i)
        values[i] = readF4(file);
    if (key->shape == modelId("TCB ")) {
        key->tension = values[0];
        key->continuity = values[1];
        key->bias = values[2];
    } else if (key->shape == modelId("HERM") || key->shape == modelId("BEZI") ||
               key->shape == modelId("BEZ2")) {
        for (int i = 0; i < count; ++i)
            key->params[i] = values[i];
    }
}

// CHAN: a channel plug-in appended to the envelope's list.
bool readChannel(ByteStream& file, int size, ModelEnvelope* envelope, ModelPlugin** tail)
{
    ModelPlugin* channel = allocRecord<ModelPlugin>();
    if (!channel)
        return false;
    channel->name = readS0(file);
    channel->flags = int(readU2(file));
    if (readCount() >= 0)
        channel->data = readDataBytes(file, size - readCount(), &channel->dataSize);
    listAppend(&envelope->channels, tail, channel);
    envelope->channelCount += 1;
    return true;
}

}  // namespace

bool readEnvelopeField(ByteStream& sub, uint32_t id, int size, ModelEnvelope* envelope, EnvelopeTails* tails)
{
    switch (id) {
    case modelId("TYPE"): envelope->type = int(readU2(sub)); break;
    case modelId("NAME"): replaceOwned(&envelope->name, readS0(sub)); break;
    case modelId("PRE "): envelope->preBehavior = int(readU2(sub)); break;
    case modelId("POST"): envelope->postBehavior = int(readU2(sub)); break;
    case modelId("KEY "):
        tails->latest = readKey(sub, envelope, &tails->keys);
        return tails->latest != nullptr;
    case modelId("SPAN"):
        // A span shapes the key read before it.
        if (!tails->latest)
            return false;
        readSpan(sub, size, tails->latest);
        break;
    case modelId("CHAN"): return readChannel(sub, size, envelope, &tails->channels);
    }
    return true;
}

int compareKeyTimes(const ModelKey* a, const ModelKey* b)
{
    if (a->time > b->time)
        return 1;
    if (a->time < b->time)
        return -1;
    return 0;
}

// Reads one ENVL chunk: its index, then at least one sub-chunk. Null on failure.
ModelEnvelope* readEnvelope(ByteStream& file, int size)
{
    ModelEnvelope* envelope = allocRecord<ModelEnvelope>();
    if (!envelope)
        return nullptr;
    size_t end = file.pos + size;
    setReadCount(0);
    envelope->index = readVX(file);
    EnvelopeTails tails = {};
    bool ok = readCount() >= 0 && file.pos < end;
    ok = ok && readSubChunks(file, end, [&](ByteStream& sub, uint32_t id, int subSize) {
        return readEnvelopeField(sub, id, subSize, envelope, &tails);
    });
    if (!ok) {
        freeEnvelope(envelope);
        return nullptr;
    }
    listSortStable(&envelope->keys, compareKeyTimes);
    return envelope;
}

void freeEnvelope(ModelEnvelope* envelope)
{
    if (!envelope)
        return;
    free(envelope->name);
    listFree(envelope->keys, [](ModelKey* key) { free(key); });
    listFree(envelope->channels, freePlugin);
    free(envelope);
}
