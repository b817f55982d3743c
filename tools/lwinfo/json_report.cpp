// The --json report: one JSON object describing a loaded Model.
#include "tools/lwinfo/lwinfo.h"

#include <string>

// Builds the JSON report of a loaded object by string concatenation, with one helper for each kind
// of record. jsonReport is the entry point: it hands the head of each linked list to listJson,
// which runs the matching helper on each node. Helpers return finished values, so separators and
// enclosing brackets belong to their callers; warningsJson is the exception, since it brings its
// own leading comma and key. Missing strings, textures and non-finite numbers become null, which
// keeps the keys of a record the same whatever it holds.
static std::string floats(const float* v, int n)
{
    std::string out = "[";
    // A non-finite element is written as null, so the array still has n entries and positions keep
    // their meaning.
    for (int i = 0; i < n; ++i) out += (i ? ", " : "") + jsonNumber(v[i]);
    return out + "]";
}

static std::string quotedId(uint32_t id) { return "\"" + idText(id) + "\""; }

static std::string vmapJson(const ModelVertexMap& map)
{
    return "{\"name\": " + jsonString(map.name) + ", \"type\": " + quotedId(map.type) +
           ", \"dim\": " + std::to_string(map.dim) + ", \"count\": " + std::to_string(map.count) +
           ", \"perPolygon\": " + std::to_string(map.perPolygon) + "}";
}

// Points, corner normals and texture coordinates are parallel arrays: entry j of each belongs to
// corner j. A polygon without texture coordinates gets null for the whole array, not an empty one.
static std::string polygonJson(const ModelPolygon& polygon)
{
    std::string points = "[", normals = "[", uvs = polygon.texCoords ? "[" : "null";
    for (int j = 0; j < polygon.cornerCount; ++j) {
        const ModelCorner& corner = polygon.corners[j];
        const char* comma = j ? ", " : "";
        points += comma + std::to_string(corner.point);
        normals += comma + floats(corner.normal, 3);
        // Two floats per corner in one flat array: corner 3 reads elements 6 and 7.
        if (polygon.texCoords) uvs += comma + floats(polygon.texCoords + 2 * j, 2);
    }
    points += "]";
    normals += "]";
    if (polygon.texCoords) uvs += "]";
    // A polygon may have no surface; the null name passed on then comes out as JSON null.
    return "{\"surface\": " + jsonString(polygon.surface ? polygon.surface->name : nullptr) +
           ", \"points\": " + points + ", \"normal\": " + floats(polygon.normal, 3) +
           ", \"cornerNormals\": " + normals + ", \"texCoords\": " + uvs + "}";
}

// The object stays open until the last return, so that the optional polygon list can be appended
// as one more key. Without that option the key is absent, while the polygon and corner counts are
// still there.
static std::string layerJson(const ModelLayer& layer, const ReportOptions& options)
{
    std::string out = "{\"name\": " + jsonString(layer.name) + ", \"index\": " +
                      std::to_string(layer.index) + ", \"parent\": " + std::to_string(layer.parent) +
                      ", \"flags\": " + std::to_string(layer.flags) + ", \"pivot\": " +
                      floats(layer.pivot, 3) + ", \"bbox\": " + floats(layer.bbox, 6) +
                      ", \"points\": " + std::to_string(layer.points.count) +
                      ", \"polygons\": " + std::to_string(layer.polygons.count) +
                      ", \"corners\": " + std::to_string(layer.polygons.cornerTotal) + ", \"vmaps\": [";
    // Comparing with the head finds the first node, which takes no comma before it.
    for (const ModelVertexMap* map = layer.vmaps; map; map = map->next)
        out += (map == layer.vmaps ? "" : ", ") + vmapJson(*map);
    out += "]";
    if (options.polygons) {
        out += ", \"polygonList\": [";
        for (int i = 0; i < layer.polygons.count; ++i)
            out += (i ? ",\n    " : "\n    ") + polygonJson(layer.polygons.items[i]);
        out += "]";
    }
    return out + "}";
}

// An image map's own AXIS (its projection's axis, which can differ from the header's).
static std::string imageAxisJson(const ModelTexture& t)
{
    // For any other texture type the axis is reported as null, so that it is not read as a real
    // axis number.
    return t.type == modelId("IMAP") ? std::to_string(t.imageAxis) : "null";
}

// Describes the one texture it is given and does not follow its next pointer. Null stands for a
// surface without a colour texture.
static std::string textureJson(const ModelTexture* t)
{
    if (!t) return "null";
    return "{\"type\": " + quotedId(t->type) + ", \"projection\": " + std::to_string(t->projection) +
           ", \"axis\": " + std::to_string(t->axis) + ", \"imageAxis\": " + imageAxisJson(*t) +
           ", \"clip\": " + std::to_string(t->clipIndex) +
           ", \"size\": " + floats(t->size, 3) + ", \"center\": " + floats(t->center, 3) +
           ", \"ordinal\": " + jsonString(t->ordinal) + ", \"vmapName\": " + jsonString(t->vmapName) +
           ", \"procName\": " + jsonString(t->procName) + ", \"wrapWidthAmount\": " +
           jsonNumber(t->wrapWidthAmount) + ", \"wrapHeightAmount\": " + jsonNumber(t->wrapHeightAmount) + "}";
}

static int listLength(const ModelTexture* t)
{
    int n = 0;
    for (; t; t = t->next) ++n;
    return n;
}

// colorTextureCount covers the whole list, but colorTexture shows its first entry alone: with
// three textures the count is 3 and the other two are not described.
static std::string surfaceJson(const ModelSurface& s)
{
    return "{\"name\": " + jsonString(s.name) + ", \"color\": " + floats(s.color, 3) +
           ", \"diffuse\": " + jsonNumber(s.diffuse) + ", \"specularity\": " + jsonNumber(s.specularity) +
           ", \"luminosity\": " + jsonNumber(s.luminosity) + ", \"glossiness\": " + jsonNumber(s.glossiness) +
           ", \"reflection\": " + jsonNumber(s.reflection) + ", \"transparency\": " + jsonNumber(s.transparency) +
           ", \"smoothingAngle\": " + jsonNumber(s.smoothingAngle) + ", \"sidedness\": " +
           std::to_string(s.sidedness) + ", \"colorTextureCount\": " + std::to_string(listLength(s.colorTextures)) +
           ", \"shaderCount\": " + std::to_string(s.shaderCount) +
           ", \"colorTexture\": " + textureJson(s.colorTextures) + "}";
}

// The name of a clip's source, whichever source kind it has.
static const char* clipName(const ModelClip& clip)
{
    // The type decides which name field is read. A type not listed here yields a null pointer,
    // which clipJson writes as a null name.
    if (clip.type == modelId("STIL")) return clip.stillName;
    if (clip.type == modelId("ISEQ")) return clip.seqPrefix;
    if (clip.type == modelId("ANIM")) return clip.animName;
    if (clip.type == modelId("XREF")) return clip.xrefName;
    if (clip.type == modelId("STCC")) return clip.cycleName;
    return nullptr;
}

static std::string clipJson(const ModelClip& clip)
{
    return "{\"index\": " + std::to_string(clip.index) + ", \"type\": " + quotedId(clip.type) +
           ", \"name\": " + jsonString(clipName(clip)) + "}";
}

static std::string envelopeJson(const ModelEnvelope& e)
{
    std::string keys = "[";
    // "keys" in the result is the count stored in the envelope, while "keyList" is made by walking
    // the nodes. A shape of 0 means there is no ID to print and becomes null.
    for (const ModelKey* k = e.keys; k; k = k->next)
        keys += (k == e.keys ? "" : ", ") + std::string("{\"time\": ") + jsonNumber(k->time) +
                ", \"value\": " + jsonNumber(k->value) + ", \"shape\": " +
                (k->shape ? quotedId(k->shape) : "null") + "}";
    return "{\"index\": " + std::to_string(e.index) + ", \"keys\": " + std::to_string(e.keyCount) +
           ", \"type\": " + std::to_string(e.type) + ", \"name\": " + jsonString(e.name) +
           ", \"keyList\": " + keys + "]}";
}

// Works for any node type with a next pointer; toJson takes one node and returns its text. An
// empty list gives "[\n]"-free output, plain "[]", because the line breaks come with the items.
template <typename T, typename F>
static std::string listJson(const T* head, F toJson)
{
    std::string out = "[";
    for (const T* item = head; item; item = item->next) out += (item == head ? "\n  " : ",\n  ") + toJson(*item);
    return out + "]";
}

// Only a model with warnings has the key, so that a file read as written reports as before.
static std::string warningsJson(const Model& model)
{
    // The text starts with its own comma because it directly follows the envelopes; returning an
    // empty string leaves the object well formed.
    if (!model.warnings) return "";
    return ",\n \"warnings\": " + listJson(model.warnings, [](const ModelWarning& w) { return jsonString(w.text); });
}

std::string jsonReport(const Model& model, const char* path, const std::string& log,
                       const ReportOptions& options)
{
    // listJson calls its function with the node alone, so the lambda carries the options to
    // layerJson.
    auto layer = [&](const ModelLayer& l) { return layerJson(l, options); };
    return "{\"file\": " + jsonString(path) + ", \"form\": \"" + idText(model.formType) + "\", \"log\": " +
           jsonString(log.c_str()) + ",\n \"layers\": " + listJson(model.layers, layer) +
           ",\n \"surfaces\": " + listJson(model.surfaces, surfaceJson) +
           ",\n \"clips\": " + listJson(model.clips, clipJson) +
           ",\n \"envelopes\": " + listJson(model.envelopes, envelopeJson) + warningsJson(model) + "}\n";
}
