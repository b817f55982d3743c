// The plain-text report: a readable summary of a loaded Model.
#include "tools/lwinfo/lwinfo.h"

#include <string>

// Builds the whole report as one string and returns it. textReport walks the model's linked lists
// in a fixed order (layers, surfaces, clips, envelopes, warnings) and hands each item except the
// warnings to its own helper. Those item helpers return complete lines ending in a newline, while
// floats, name and imageAxisText return fragments to be placed inside a line. Totals come from the
// stored count fields and not from the walk, so a total and the lines below it are separate
// readings of the model.
static std::string floats(const float* v, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? " " : "") + number(v[i]);
    return out;
}

// Null gives a bare dash and an empty string gives a pair of quotes, so the two stay distinct in
// the report.
static std::string name(const char* s) { return s ? "\"" + std::string(s) + "\"" : "-"; }

static std::string polygonText(int i, const ModelPolygon& p)
{
    // A polygon may have no surface; null is then passed on to name, which prints the dash.
    std::string out = "    polygon " + std::to_string(i) + " surface " +
                      name(p.surface ? p.surface->name : nullptr) + " normal " + floats(p.normal, 3) + "\n";
    for (int j = 0; j < p.cornerCount; ++j) {
        out += "      corner " + std::to_string(j) + " point " + std::to_string(p.corners[j].point) +
               " normal " + floats(p.corners[j].normal, 3);
        // texCoords is flat with two floats per corner, so corner 3 reads elements 6 and 7. When
        // it is null the uv part is left out.
        if (p.texCoords) out += " uv " + floats(p.texCoords + 2 * j, 2);
        out += "\n";
    }
    return out;
}

static std::string layerText(const ModelLayer& l, const ReportOptions& options)
{
    std::string out = "layer " + std::to_string(l.index) + " name " + name(l.name) + " parent " +
                      std::to_string(l.parent) + " pivot " + floats(l.pivot, 3) + "\n  bbox " +
                      floats(l.bbox, 6) + "\n  points " + std::to_string(l.points.count) + " polygons " +
                      std::to_string(l.polygons.count) + " corners " + std::to_string(l.polygons.cornerTotal) +
                      "\n";
    for (const ModelVertexMap* m = l.vmaps; m; m = m->next)
        out += "  vmap " + name(m->name) + " type " + idText(m->type) + " dim " + std::to_string(m->dim) +
               " count " + std::to_string(m->count) + (m->perPolygon ? " per-polygon\n" : " per-point\n");
    // The polygon count above is printed either way; this option adds only the listing.
    if (options.polygons)
        for (int i = 0; i < l.polygons.count; ++i) out += polygonText(i, l.polygons.items[i]);
    return out;
}

// An image map keeps its projection axis in its own AXIS, which can differ from the header's.
static std::string imageAxisText(const ModelTexture& t)
{
    // Other types yield an empty string, so surfaceText can append the result without a test.
    return t.type == modelId("IMAP") ? " imageAxis " + std::to_string(t.imageAxis) : "";
}

static std::string surfaceText(const ModelSurface& s)
{
    std::string out = "surface " + name(s.name) + " color " + floats(s.color, 3) + " diffuse " +
                      number(s.diffuse) + " specularity " + number(s.specularity) + " smoothingAngle " +
                      number(s.smoothingAngle) + " sidedness " + std::to_string(s.sidedness) + "\n";
    // At most one texture is printed per surface; without one the surface keeps its single line.
    if (const ModelTexture* t = s.colorTextures)
        out += "  colorTexture " + idText(t->type) + " projection " + std::to_string(t->projection) + " axis " +
               std::to_string(t->axis) + imageAxisText(*t) + " clip " + std::to_string(t->clipIndex) + " size " +
               floats(t->size, 3) + " center " + floats(t->center, 3) + "\n";
    return out;
}

static std::string clipText(const ModelClip& c)
{
    // The type decides which name field is read. A type not listed here leaves source null, which
    // name prints as a dash.
    const char* source = c.type == modelId("STIL")   ? c.stillName
                         : c.type == modelId("ISEQ") ? c.seqPrefix
                         : c.type == modelId("ANIM") ? c.animName
                         : c.type == modelId("XREF") ? c.xrefName
                         : c.type == modelId("STCC") ? c.cycleName
                                                     : nullptr;
    return "clip " + std::to_string(c.index) + " " + idText(c.type) + " " + name(source) + "\n";
}

static std::string envelopeText(const ModelEnvelope& e)
{
    std::string out = "envelope " + std::to_string(e.index) + " name " + name(e.name) + " keys " +
                      std::to_string(e.keyCount);
    for (const ModelKey* k = e.keys; k; k = k->next) out += " (" + number(k->time) + " " + number(k->value) + ")";
    return out + "\n";
}

std::string textReport(const Model& model, const char* path, const ReportOptions& options)
{
    // path must not be null, because it goes straight into std::string and not through name; the
    // same holds for the text of each warning below.
    std::string out = "file " + std::string(path) + "\nform " + idText(model.formType) + "\nlayers " +
                      std::to_string(model.layerCount) + "\n";
    for (const ModelLayer* l = model.layers; l; l = l->next) out += layerText(*l, options);
    out += "surfaces " + std::to_string(model.surfaceCount) + "\n";
    for (const ModelSurface* s = model.surfaces; s; s = s->next) out += surfaceText(*s);
    out += "clips " + std::to_string(model.clipCount) + "\n";
    for (const ModelClip* c = model.clips; c; c = c->next) out += clipText(*c);
    out += "envelopes " + std::to_string(model.envelopeCount) + "\n";
    for (const ModelEnvelope* e = model.envelopes; e; e = e->next) out += envelopeText(*e);
    for (const ModelWarning* w = model.warnings; w; w = w->next) out += "warning " + std::string(w->text) + "\n";
    return out;
}
