// LWO2 surfaces: the SURF chunk, its value sub-chunks and its texture and shader blocks.
#include "tools/lwowriter/lwowriter.h"

namespace lwo {

// Builds the data of an LWO2 surface in memory, from single value sub-chunks up to the whole SURF
// chunk. The image, procedural, gradient and shader builders return a Block whose header and body
// are still separate lists; blockSub then flattens it into one BLOK sub-chunk, which can go into
// the list that surfChunk puts after the two names. Sub-chunks are put in list order, so the order
// of the lists is the order in the file.
Chunk surfChunk(const Surface& surface)
{
    Chunk chunk{makeId("SURF"), {}, std::nullopt};
    putS0(chunk.data, surface.name);
    putS0(chunk.data, surface.sourceName);
    putSubChunks(chunk.data, surface.subChunks);
    return chunk;
}

SubChunk colorSub(Vec3 rgb, uint32_t envelope) { return vec3EnvSub(makeId("COLR"), rgb, envelope); }

SubChunk smoothingSub(float radians) { return f4Sub(makeId("SMAN"), radians); }

// The block's type names the header sub-chunk, which opens with the ordinal string and is nested
// in BLOK ahead of the body. It has to be filled before it goes into blok, because its stored size
// covers everything inside it.
SubChunk blockSub(const Block& block)
{
    SubChunk header{block.type, {}, std::nullopt};
    putS0(header.data, block.ordinal);
    putSubChunks(header.data, block.header);
    SubChunk blok{makeId("BLOK"), {}, std::nullopt};
    putSubChunk(blok.data, header);
    putSubChunks(blok.data, block.body);
    return blok;
}

Bytes mappingData(const Mapping& mapping)
{
    Bytes data;
    putSubChunk(data, vec3EnvSub(makeId("CNTR"), mapping.center));
    putSubChunk(data, vec3EnvSub(makeId("SIZE"), mapping.size));
    putSubChunk(data, vec3EnvSub(makeId("ROTA"), mapping.rotation));
    putSubChunk(data, s0Sub(makeId("OREF"), mapping.refObject));
    putSubChunk(data, u2Sub(makeId("CSYS"), mapping.coordSystem));
    return data;
}

SubChunk mappingSub(const Mapping& mapping) { return rawSub(makeId("TMAP"), mappingData(mapping)); }

static std::vector<SubChunk> textureHeader(uint32_t channel, uint16_t axis, float opacity)
{
    // OPAC data is blend type, opacity and envelope index, where index 0 means no envelope: 2 + 4
    // + 2 = 8 bytes.
    SubChunk opac{makeId("OPAC"), {}, std::nullopt};
    putU2(opac.data, 0);
    putF4(opac.data, opacity);
    putVX(opac.data, 0);
    return {u4Sub(makeId("CHAN"), channel), u2Sub(makeId("ENAB"), 1), opac,
            u2Sub(makeId("AXIS"), axis)};
}

Block imageMapBlock(const ImageMap& map)
{
    Block block{makeId("IMAP"), map.ordinal, textureHeader(map.channel, map.axis, map.opacity), {}};
    SubChunk wrap{makeId("WRAP"), {}, std::nullopt};
    putU2(wrap.data, 1);
    putU2(wrap.data, 1);
    SubChunk aast{makeId("AAST"), {}, std::nullopt};
    putU2(aast.data, 1);
    putF4(aast.data, 1.0f);
    // AXIS occurs in both header and body. Without an imageAxis the body repeats the header's:
    // axis 1 gives 1 and 1, while imageAxis 2 gives 1 and 2.
    block.body = {mappingSub(map.mapping),
                  u2Sub(makeId("PROJ"), map.projection),
                  u2Sub(makeId("AXIS"), map.imageAxis.value_or(map.axis)),
                  vxSub(makeId("IMAG"), map.clip),
                  wrap,
                  floatEnvSub(makeId("WRPW"), map.wrapWidth),
                  floatEnvSub(makeId("WRPH"), map.wrapHeight)};
    if (!map.uvMap.empty()) block.body.push_back(s0Sub(makeId("VMAP"), map.uvMap));
    block.body.push_back(aast);
    block.body.push_back(u2Sub(makeId("PIXB"), 1));
    return block;
}

// The data follows the name with no length of its own; its end is the end of the sub-chunk.
SubChunk funcSub(const std::string& name, const Bytes& data)
{
    SubChunk sub = s0Sub(makeId("FUNC"), name);
    putBytes(sub.data, data);
    return sub;
}

Block proceduralBlock(const std::string& ordinal, uint32_t channel, uint16_t axis,
                      const std::string& function, const Bytes& functionData,
                      const std::vector<float>& values)
{
    Block block{makeId("PROC"), ordinal, textureHeader(channel, axis, 1.0f), {}};
    SubChunk valu{makeId("VALU"), {}, std::nullopt};
    for (float v : values) putF4(valu.data, v);
    block.body = {mappingSub(Mapping{}), u2Sub(makeId("AXIS"), axis), valu,
                  funcSub(function, functionData)};
    return block;
}

Block gradientBlock(const std::string& ordinal, uint32_t channel, uint16_t axis,
                    const std::string& parameter, float start, float end)
{
    Block block{makeId("GRAD"), ordinal, textureHeader(channel, axis, 1.0f), {}};
    block.body = {mappingSub(Mapping{}), s0Sub(makeId("PNAM"), parameter),
                  s0Sub(makeId("INAM"), "(none)"), f4Sub(makeId("GRST"), start),
                  f4Sub(makeId("GREN"), end), u2Sub(makeId("GRPT"), 0)};
    return block;
}

Block shaderBlock(const std::string& ordinal, std::optional<uint16_t> enabled,
                  const std::string& function, const Bytes& functionData)
{
    Block block{makeId("SHDR"), ordinal, {}, {funcSub(function, functionData)}};
    // The test is for presence, not value: an enabled of 0 still writes ENAB with 0, and only
    // nullopt leaves it out.
    if (enabled) block.header.push_back(u2Sub(makeId("ENAB"), *enabled));
    return block;
}

}  // namespace lwo
