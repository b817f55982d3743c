// LWO3 texture layers (FORM BLOK): LWO2's block sub-chunks nested in forms, read by the same
// field readers as LWO2's.
#include "objreader/reader.h"

namespace {

bool isTextureType(uint32_t type)
{
    return type == modelId("IMAP") || type == modelId("PROC") || type == modelId("GRAD");
}

// The header form: the ordinal in a blank chunk, then CHAN, OPAC, ENAB, NEGA and AXIS.
bool readLwo3TextureHeader(ByteStream& header, ModelTexture* texture)
{
    bool ordered = false;
    return readFormChildren(header, header.size, [&](ByteStream& child, uint32_t id, int size, bool form) {
        if (!form && id == kBlankId) {
            if (!ordered)
                replaceOwned(&texture->ordinal, readS0(child));
            ordered = true;
            return true;
        }
        return readLwo3Field(child, id, size, form, [&](ByteStream& sub, uint32_t subId, int subSize) {
            return readTextureHeaderField(sub, subId, subSize, texture);
        });
    });
}

// FORM TMAP: CNTR, SIZE, ROTA, FALL (forms of their values), OREF and CSYS.
bool readLwo3Mapping(ByteStream& mapping, ModelTexture* texture)
{
    return readFormChildren(mapping, mapping.size, [&](ByteStream& child, uint32_t id, int size, bool form) {
        return readLwo3Field(child, id, size, form, [&](ByteStream& sub, uint32_t subId, int subSize) {
            return readMappingField(sub, subId, subSize, texture);
        });
    });
}

}  // namespace

// The first child is the header, as in LWO2; a block whose header is not a texture layer's
// (a shader) is skipped whole.
bool readLwo3Block(ByteStream& block, ModelTexture** texture)
{
    *texture = nullptr;
    ModelTexture* layer = nullptr;
    bool first = true;
    bool ok = readFormChildren(block, block.size, [&](ByteStream& child, uint32_t id, int size, bool form) {
        if (first) {
            first = false;
            if (!form || !isTextureType(id))
                return true;
            layer = newTexture(id);
            return layer && readLwo3TextureHeader(child, layer);
        }
        if (!layer)
            return true;
        if (form && id == modelId("TMAP"))
            return readLwo3Mapping(child, layer);
        return readLwo3Field(child, id, size, form, [&](ByteStream& sub, uint32_t subId, int subSize) {
            return readTextureField(sub, subId, subSize, layer);
        });
    });
    if (!ok) {
        freeTexture(layer);
        return false;
    }
    *texture = layer;
    return true;
}
