// A material node's attributes (FORM ENTR in its data form): the values and texture layers of
// the surface channels whose names the Standard node uses. An attribute whose value cannot be
// read keeps the surface's default and leaves a warning; only broken nesting fails the load.
#include <cstring>

#include "objreader/reader.h"

namespace {

// A node's data nests its attributes a few forms deep (SATR, META, ADAT); deeper nesting is
// a broken file, and the search stops there rather than recurse without end.
constexpr int kMaxDataDepth = 32;

// Where an attribute of the Standard node goes in the surface.
struct AttributeTarget {
    const char* name;
    int valueCount;                      // 3 for a colour; 0 for one that only carries layers
    float* (*field)(ModelSurface* surface);
    uint32_t channel;                    // of its texture layers; 0 keeps the layer's own CHAN
};

const AttributeTarget kTargets[] = {
    {"Color", 3, [](ModelSurface* s) { return s->color; }, modelId("COLR")},
    {"Luminosity", 1, [](ModelSurface* s) { return &s->luminosity; }, modelId("LUMI")},
    {"Diffuse", 1, [](ModelSurface* s) { return &s->diffuse; }, modelId("DIFF")},
    {"Specular", 1, [](ModelSurface* s) { return &s->specularity; }, modelId("SPEC")},
    {"Glossiness", 1, [](ModelSurface* s) { return &s->glossiness; }, modelId("GLOS")},
    {"Reflection", 1, [](ModelSurface* s) { return &s->reflection; }, modelId("REFL")},
    {"Transparency", 1, [](ModelSurface* s) { return &s->transparency; }, modelId("TRAN")},
    {"Refraction Index", 1, [](ModelSurface* s) { return &s->refractiveIndex; }, modelId("RIND")},
    {"Translucency", 1, [](ModelSurface* s) { return &s->translucency; }, modelId("TRNL")},
    {"Bump Height", 1, [](ModelSurface* s) { return &s->bump; }, modelId("BUMP")},
    {"Bump", 0, nullptr, modelId("BUMP")},
    {"Color Highlight", 1, [](ModelSurface* s) { return &s->colorHighlights; }, 0},
    {"Color Filter", 1, [](ModelSurface* s) { return &s->colorFilter; }, 0},
    {"Diffuse Sharpness", 1, [](ModelSurface* s) { return &s->diffuseSharpness; }, 0},
};

struct MaterialRead {
    ModelSurface* surface;
    SurfaceTails* tails;
    ModelBuild* build;
};

const AttributeTarget* findTarget(const char* name)
{
    for (const AttributeTarget& target : kTargets) {
        if (name && strcmp(name, target.name) == 0)
            return &target;
    }
    return nullptr;
}

const char* surfaceName(const MaterialRead* read)
{
    return read->surface->name ? read->surface->name : "";
}

void warnUnreadable(const AttributeTarget& target, MaterialRead* read)
{
    addModelWarning(read->build, "surface '%s': attribute '%s' of its material holds no value that "
                    "can be read, default kept", surfaceName(read), target.name);
}

// The value types whose numbers are doubles after a count.
bool numericType(const char* type)
{
    return !type || strcmp(type, "vparam") == 0 || strcmp(type, "vparam3") == 0 || strcmp(type, "double") == 0;
}

// The inner VALU's data: U4 count, then count F8 values. Checked against its bytes before it
// is read, so a bad count leaves the read counter clear.
void takeValues(const char* type, ByteStream numbers, const AttributeTarget& target, MaterialRead* read)
{
    size_t bytes = numbers.size - numbers.pos;
    if (!numericType(type) || bytes < 4) {
        warnUnreadable(target, read);
        return;
    }
    uint32_t count = readU4(numbers);
    if (count > (bytes - 4) / 8) {
        addModelWarning(read->build, "surface '%s': attribute '%s' of its material counts more values "
                        "than it holds, default kept", surfaceName(read), target.name);
        return;
    }
    if (count < uint32_t(target.valueCount)) {
        warnUnreadable(target, read);
        return;
    }
    float* field = target.field(read->surface);
    for (int i = 0; i < target.valueCount; ++i)
        field[i] = float(readF8(numbers));
}

// FORM TXTR: texture layers (FORM BLOK) on the attribute's channel.
bool readAttributeTextures(ByteStream& textures, const AttributeTarget& target, MaterialRead* read)
{
    return readFormChildren(textures, textures.size, [&](ByteStream& child, uint32_t id, int, bool form) {
        if (!form || id != modelId("BLOK"))
            return true;
        ModelTexture* texture = nullptr;
        if (!readLwo3Block(child, &texture))
            return false;
        if (texture) {
            if (target.channel)
                texture->channel = target.channel;
            fileTexture(read->surface, texture, read->tails);
        }
        return true;
    });
}

// The outer FORM VALU: its value type in a blank chunk, its numbers in an inner FORM VALU,
// its texture layers in a FORM TXTR.
bool readAttributeValue(ByteStream& value, const AttributeTarget& target, MaterialRead* read)
{
    const char* type = nullptr;
    ByteStream numbers = {};
    bool numbered = false;
    bool ok = readFormChildren(value, value.size, [&](ByteStream& child, uint32_t id, int, bool form) {
        if (!form && id == kBlankId && !type) {
            type = readS0Text(child);
        } else if (form && id == modelId("VALU") && !numbered) {
            numbered = true;
            return findBlankChunk(child, &numbers);
        } else if (form && id == modelId("TXTR")) {
            return readAttributeTextures(child, target, read);
        }
        return true;
    });
    if (!ok || target.valueCount == 0)
        return ok;
    if (!numbered)
        warnUnreadable(target, read);
    else
        takeValues(type, numbers, target, read);
    return true;
}

// FORM ENTR: the attribute's NAME and its FORM VALU; attributes of other names are skipped.
bool readAttribute(ByteStream& entry, MaterialRead* read)
{
    const char* name = nullptr;
    ByteStream value = {};
    bool valued = false;
    bool ok = readFormChildren(entry, entry.size, [&](ByteStream& child, uint32_t id, int, bool form) {
        if (!form && id == modelId("NAME") && !name) {
            name = readS0Text(child);
        } else if (form && id == modelId("VALU") && !valued) {
            value = child;
            valued = true;
        }
        return true;
    });
    const AttributeTarget* target = ok ? findTarget(name) : nullptr;
    if (!target)
        return ok;
    if (!valued) {
        if (target->valueCount > 0)
            warnUnreadable(*target, read);
        return true;
    }
    return readAttributeValue(value, *target, read);
}

// Every FORM ENTR below the node's data, whatever forms hold them.
bool readAttributeForms(ByteStream& form, int depth, MaterialRead* read)
{
    return readFormChildren(form, form.size, [&](ByteStream& child, uint32_t id, int, bool isForm) {
        if (!isForm)
            return true;
        if (id == modelId("ENTR"))
            return readAttribute(child, read);
        return depth < kMaxDataDepth && readAttributeForms(child, depth + 1, read);
    });
}

}  // namespace

bool readMaterialAttributes(ByteStream& data, ModelSurface* surface, SurfaceTails* tails, ModelBuild* build)
{
    MaterialRead read = {surface, tails, build};
    return readAttributeForms(data, 0, &read);
}
