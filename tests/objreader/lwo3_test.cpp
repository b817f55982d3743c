// LWO3 files (as LightWave 2018 and later save them) through the object reader: twins of LWO2
// objects read into the same Model field by field, the node graph's material gives the surface
// its look, and bad input fails the load or, where only a surface attribute is wrong, warns.
#include "tests/objreader/fixture.h"
#include "tests/objreader/model_compare.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace lwo;

namespace {

// Puts the loader's result straight into a ModelPtr, so the model is freed at the end of a test
// even when an ASSERT leaves early. A failed load comes back as a null pointer; tests that want to
// know where it stopped pass failId and failPos.
ModelPtr readBytes(const Bytes& file, TexCoordMode mode = TexCoordMode::Classic, uint32_t* failId = nullptr,
                   int* failPos = nullptr)
{
    return ModelPtr(loadObjectFromMemory(file.data(), file.size(), failId, failPos, mode));
}

// Packs the first four characters with the first in the top byte, the order ids have in the file:
// "LUMI" gives 0x4C554D49. The uint8_t casts keep a character above 0x7F from sign-extending over
// its neighbours. The text must hold at least four characters.
uint32_t idOf(const char* text)
{
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint8_t(text[3]);
}

// The same packing as idOf, read out of chunk data. There is no bounds check, so the caller must
// know that four bytes follow offset.
uint32_t idAt(const Bytes& data, size_t offset)
{
    return uint32_t(data[offset]) << 24 | uint32_t(data[offset + 1]) << 16 | uint32_t(data[offset + 2]) << 8 |
           data[offset + 3];
}

// The rich sample without what LWO3 keeps elsewhere: its shader block, and the envelope of a
// value that the material node holds (TRAN).
Object twinnableRichObject()
{
    Object object = richObject();
    for (Surface& surface : object.surfaces) {
        std::vector<SubChunk> kept;
        for (const SubChunk& sub : surface.subChunks) {
            // The order of the test matters: idAt runs only once the subchunk is known to be a
            // block, whose data begins with the id of its header. Other subchunks may be shorter
            // than four bytes.
            if (sub.id == makeId("BLOK") && idAt(sub.data, 0) == makeId("SHDR")) continue;
            // TRAN is replaced where it stands, not dropped, so both twins still carry a
            // transparency, now the plain value 0.75.
            kept.push_back(sub.id == makeId("TRAN") ? floatEnvSub(makeId("TRAN"), 0.75f) : sub);
        }
        surface.subChunks = kept;
    }
    return object;
}

// The texture layer shared by the image cases. Clip must be the index of one of the object's
// clips. The components of centre, and those of size, differ from one another, so a reader that
// swaps two of them shows up in the comparison.
ImageMap imageMap(const char* ordinal, uint32_t channel, uint16_t projection, uint32_t clip)
{
    ImageMap map;
    map.ordinal = ordinal;
    map.channel = channel;
    map.projection = projection;
    map.clip = clip;
    map.axis = 2;
    map.mapping.center = {0.5f, 0.25f, 0};
    map.mapping.size = {2, 3, 4};
    map.mapping.rotation = {0.1f, 0, 0};
    // Projection 5 takes its coordinates from a vertex map; the name must be that of the map
    // everyAttributeObject adds to its layer.
    if (projection == 5) map.uvMap = "uv";
    return map;
}

// One box of a surface that sets every value the Standard node holds, none at its default, with
// texture layers on six channels (two on colour, stored against their ordinals' order).
Object everyAttributeObject()
{
    Object object;
    Layer layer;
    layer.name = "box";
    // The polygons reach their surface through this tag, so it has to match the surface's name
    // below.
    addBox(layer, {-1, -1, -1}, {1, 1, 1}, tagIndex(object, "Paint"));
    addPlanarUVs(layer, "uv", 2, {0, 0, 0}, {2, 2, 2});
    object.layers.push_back(layer);
    // The indices 1 and 2 are what the image maps below give as their clip.
    object.clips = {stillClip(1, "C:storage/3d/box/cc0.png"), stillClip(2, "E:storage/images/WINDOW_1.jpg")};
    Surface surface = plainSurface("Paint", {1, 0.50196f, 0});
    const std::pair<const char*, float> values[] = {
        {"LUMI", 0.1f}, {"DIFF", 0.8f}, {"SPEC", 0.3f},  {"GLOS", 0.6f}, {"REFL", 0.2f},  {"TRAN", 0.25f},
        {"RIND", 1.33f}, {"TRNL", 0.15f}, {"BUMP", 0.5f}, {"CLRH", 0.4f}, {"CLRF", 0.35f}, {"SHRP", 0.45f}};
    for (const auto& [id, value] : values)
        surface.subChunks.push_back(floatEnvSub(idOf(id), value));
    surface.subChunks.push_back(smoothingSub(1.2f));
    surface.subChunks.push_back(u2Sub(makeId("SIDE"), 3));
    // Ordinal 0x80 is stored before 0x7F here, so a reader that keeps file order instead of
    // sorting by ordinal returns the two colour layers the wrong way round.
    // TheMaterialNodeGivesTheSurfaceItsLook relies on this pair.
    surface.subChunks.push_back(blockSub(imageMapBlock(imageMap("\x80", makeId("COLR"), 5, 1))));
    surface.subChunks.push_back(blockSub(imageMapBlock(imageMap("\x7F", makeId("COLR"), 0, 2))));
    surface.subChunks.push_back(blockSub(imageMapBlock(imageMap("\x80", makeId("LUMI"), 2, 2))));
    surface.subChunks.push_back(blockSub(imageMapBlock(imageMap("\x80", makeId("BUMP"), 1, 1))));
    // A procedural and a gradient layer join the image maps, so the three kinds of layer each go
    // through the node's attributes at least once.
    surface.subChunks.push_back(blockSub(proceduralBlock("\x81", makeId("SPEC"), 1, "Turbulence", {5, 6}, {0.5f})));
    surface.subChunks.push_back(blockSub(gradientBlock("\x82", makeId("TRNL"), 2, "Incidence Angle", 0, 1)));
    object.surfaces.push_back(surface);
    return object;
}

// One Object is written in both formats and both files are read in the same mode, so a difference
// comes from the format and not from the sample. Three objects in two modes make six comparisons.
TEST(Lwo3, TwinsReadIntoTheModelOfTheirLwo2Twin)
{
    const std::pair<const char*, Object> objects[] = {
        {"crate", crateSample()}, {"every chunk", twinnableRichObject()}, {"every attribute", everyAttributeObject()}};
    for (const auto& [name, object] : objects) {
        for (TexCoordMode mode : {TexCoordMode::Classic, TexCoordMode::LightWave}) {
            SCOPED_TRACE(std::string(name) + (mode == TexCoordMode::Classic ? " classic" : " LightWave"));
            ModelPtr lwo2 = readBytes(writeLwo2(object), mode);
            ModelPtr lwo3 = readBytes(writeLwo3(object), mode);
            ASSERT_NE(lwo2, nullptr);
            ASSERT_NE(lwo3, nullptr);
            // Shows that the second file really was read as LWO3; without it the test could
            // compare LWO2 with itself and still pass.
            EXPECT_EQ(lwo3->formType, modelId("LWO3"));
            expectSameModel(*lwo2, *lwo3);
        }
    }
}

// The twins hold no defaults where the node speaks: these values come from its attributes.
TEST(Lwo3, TheMaterialNodeGivesTheSurfaceItsLook)
{
    // The twin test would pass if both readers lost the same value. Here the model is held against
    // the numbers set in everyAttributeObject instead.
    ModelPtr model = readBytes(writeLwo3(everyAttributeObject()));
    ASSERT_NE(model, nullptr);
    const ModelSurface& s = *model->surfaces;
    EXPECT_EQ(s.color[0], 1.0f);
    EXPECT_EQ(s.color[1], 0.50196f);
    EXPECT_EQ(s.color[2], 0.0f);
    EXPECT_EQ(s.refractiveIndex, 1.33f);
    EXPECT_EQ(s.bump, 0.5f);
    EXPECT_EQ(s.diffuseSharpness, 0.45f);
    EXPECT_EQ(s.smoothingAngle, 1.2f);
    EXPECT_EQ(s.sidedness, 3);
    // The plain graph wires nothing into the material, so no node shader is counted;
    // WiresBeyondTheMaterialAreNamedANodeShader has the other case.
    EXPECT_EQ(s.nodeShaders, 0);
    // Must be an ASSERT, since the lines below follow the list to its second layer. The planar
    // layer 0x7F, stored second, comes first, and the UV layer 0x80 comes after it.
    ASSERT_EQ(listLength(s.colorTextures), 2);
    EXPECT_STREQ(s.colorTextures->ordinal, "\x7F");
    EXPECT_EQ(s.colorTextures->next->projection, 5);
    EXPECT_STREQ(s.colorTextures->next->vmapName, "uv");
    EXPECT_EQ(s.colorTextures->next->center[1], 0.25f);
    EXPECT_EQ(listLength(s.luminosityTextures), 1);
    EXPECT_EQ(listLength(s.bumpTextures), 1);
    EXPECT_STREQ(s.specularityTextures->procName, "Turbulence");
    EXPECT_STREQ(s.translucencyTextures->paramName, "Incidence Angle");
    EXPECT_STREQ(model->clips->stillName, "C:storage/3d/box/cc0.png");
    EXPECT_EQ(model->warnings, nullptr);
}

TEST(Lwo3, LoadsWithTheLwo2ConsoleLines)
{
    std::string path = tempPath("twin.lwo");
    ASSERT_TRUE(writeFile(path, writeLwo3(crateSample())));
    Loaded loaded = loadPath(path);
    // Removed before the first assertion on the model, so a failing test leaves no file behind.
    std::remove(path.c_str());
    ASSERT_NE(loaded.model, nullptr);
    // The console line names the 6.xx format for LWO3 too, so output stays the same for both
    // formats.
    EXPECT_EQ(loaded.out, "Load " + path + "  LightWave 6.xx Format ");
    EXPECT_EQ(loaded.err, "");
}

// What LWO3 leaves open, read the safe way: a value form's blank chunk may also carry LWO2's
// envelope index after the values, and a block of another kind than a texture layer is skipped.
TEST(Lwo3, ValueFormsWithTheirEnvelopeAndOtherBlocks)
{
    Object object = everyAttributeObject();
    std::vector<Chunk> chunks = lwo3Chunks(object);
    // Three floats and then an envelope index: 12 bytes of values, and 2 more for the index 3 in
    // its short form. A reader that insists on exactly 12 bytes would refuse this chunk.
    Bytes withEnvelope;
    putVec3(withEnvelope, {7, 8, 9});
    putVX(withEnvelope, 3);
    // A colour layer placed directly in the surface form, beside the node graph instead of inside
    // an attribute of the material.
    Chunk texture = formChunk(makeId("BLOK"),
                              {formChunk(makeId("IMAP"), {blankChunk({0x80, 0}), Chunk{makeId("CHAN"), {'C', 'O', 'L', 'R'}, {}}}),
                               formChunk(makeId("TMAP"), {formChunk(makeId("CNTR"), {blankChunk(withEnvelope)})})});
    // The block to be skipped: its header is SHDR, which is no texture layer.
    Chunk shader = formChunk(makeId("BLOK"), {formChunk(makeId("SHDR"), {blankChunk({0x80, 0})}),
                                              Chunk{makeId("FUNC"), {'E', 0}, {}}});
    Bytes names;
    putS0(names, "Paint");
    putS0(names, "");
    // The object has one surface and its form is the last chunk, so back() is the one to replace.
    // The standard graph is kept, so the two colour layers it holds are read along with the direct
    // one.
    chunks.back() = formChunk(makeId("SURF"), {blankChunk(names), texture, shader, nodeGraphForm(standardGraph(object.surfaces[0]))});
    ModelPtr model = readBytes(formBytes(makeId("LWO3"), chunks));
    ASSERT_NE(model, nullptr);
    const ModelSurface& s = *model->surfaces;
    // Two layers from the graph's Color attribute and one from the block beside it.
    ASSERT_EQ(listLength(s.colorTextures), 3);
    const ModelTexture* direct = s.colorTextures;
    // The layer is found by its envelope, not by its place, because it shares ordinal 0x80 with a
    // layer of the graph. If none has an envelope the walk ends at null and the next assertion
    // reports it.
    for (; direct && direct->centerEnvelope == 0; direct = direct->next) {}
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->center[2], 9.0f);
    EXPECT_EQ(direct->centerEnvelope, 3);
    EXPECT_EQ(s.shaders, nullptr);
}

// The every-attribute object as LWO3, its surface's graph changed first.
Bytes withGraph(const std::function<void(NodeGraph&)>& change, int surfaces = 1)
{
    Object object = everyAttributeObject();
    for (int i = 1; i < surfaces; ++i) {
        Surface copy = object.surfaces[0];
        copy.name += std::to_string(i);
        object.surfaces.push_back(copy);
    }
    std::vector<Chunk> chunks = lwo3Chunks(object);
    for (int i = 0; i < surfaces; ++i) {
        NodeGraph graph = standardGraph(object.surfaces[size_t(i)]);
        change(graph);
        // The surface forms are the last chunks, in the order of the surfaces. With two of them, i
        // = 0 replaces the chunk at size - 2 and i = 1 the one at size - 1.
        chunks[chunks.size() - size_t(surfaces - i)] = lwo3SurfaceForm(object.surfaces[size_t(i)], graph);
    }
    return formBytes(makeId("LWO3"), chunks);
}

// Looks in nodes[1], the material; nodes[0] is the Surface node. The reference lets a case edit
// the attribute in place, so it must not be kept past a change to the attribute list.
NodeAttribute& attribute(NodeGraph& graph, const char* name)
{
    for (NodeAttribute& a : graph.nodes[1].attributes)
        if (a.name == name) return a;
    // A misspelt name fails the test through ADD_FAILURE, which does not return, so the caller
    // still needs something to write to. This one object serves for that.
    static NodeAttribute none;
    ADD_FAILURE() << "no attribute " << name;
    return none;
}

// Copies the linked list into strings in list order, so a test can compare count, order and text
// in one step.
std::vector<std::string> warnings(const Model& model)
{
    std::vector<std::string> out;
    for (const ModelWarning* w = model.warnings; w; w = w->next) out.push_back(w->text);
    return out;
}

// The surface's name is part of the text, so this fits only objects whose surface without a
// material is "Paint".
const char kNoMaterial[] = "surface 'Paint': no material node wired to its Surface node, LightWave's default "
                           "material used";

// Where only the look is wrong, the object loads: the surface keeps its defaults where the node
// cannot say, and the model says why, once.
TEST(Lwo3, GraphsThatCannotGiveTheLookWarn)
{
    // The default colour, whose red differs from the object's own 1. A case expecting grey
    // therefore says that Color was not taken from the node.
    const float grey = 0.78431f;
    // The expected numbers tell read from default: diffuse is 0.8 when read and 1 by default,
    // specularity 0.3 and 0. With no usable material colorLayers is 0 as well, because the layers
    // sit in the material's attributes.
    struct Case {
        const char* name;
        std::function<void(NodeGraph&)> change;
        int surfaces;
        std::vector<std::string> warnings;
        float red, diffuse, specularity;  // of the first surface
        int colorLayers;
    } cases[] = {
        {"the Standard node", [](NodeGraph&) {}, 1, {}, 1, 0.8f, 0.3f, 2},
        {"another material type, on two surfaces",
         [](NodeGraph& g) {
             // The warning names the type and not a surface, so two surfaces with the same unknown
             // type must give it once.
             g.nodes[1].type = "Principled BSDF";
             // The attribute taken away falls back to its default of 0, while Diffuse, still
             // present under its Standard name, is read as 0.8.
             g.nodes[1].attributes.erase(g.nodes[1].attributes.begin() + 3);  // Specular
         },
         2,
         {"material node type 'Principled BSDF' not understood: its attributes named as the Standard node's "
          "taken, defaults for the others"},
         1, 0.8f, 0, 2},
        {"a count beyond its bytes", [](NodeGraph& g) { attribute(g, "Color").declaredCount = 1000; }, 1,
         {"surface 'Paint': attribute 'Color' of its material counts more values than it holds, default kept"},
         grey, 0.8f, 0.3f, 2},
        {"fewer values than the colour's three", [](NodeGraph& g) { attribute(g, "Color").values = {0.5}; }, 1,
         {"surface 'Paint': attribute 'Color' of its material holds no value that can be read, default kept"},
         grey, 0.8f, 0.3f, 2},
        {"a value type not read", [](NodeGraph& g) { attribute(g, "Diffuse").valueType = "int"; }, 1,
         {"surface 'Paint': attribute 'Diffuse' of its material holds no value that can be read, default kept"},
         1, 1, 0.3f, 2},
        {"a connection naming a missing node", [](NodeGraph& g) { g.connections[0].outputNode = "Standard (2)"; },
         1,
         {"surface 'Paint': its material node 'Standard (2)' is not in its node graph, LightWave's default "
          "material used"},
         grey, 1, 0, 0},
        {"no connection", [](NodeGraph& g) { g.connections.clear(); }, 1, {kNoMaterial}, grey, 1, 0, 0},
        {"no Surface node", [](NodeGraph& g) { g.nodes[0].type = "Input"; }, 1, {kNoMaterial}, grey, 1, 0, 0},
        {"the Surface node wired into itself", [](NodeGraph& g) { g.connections[0].outputNode = "Surface"; }, 1,
         {kNoMaterial}, grey, 1, 0, 0},
        {"connections that loop beyond the material",
         [](NodeGraph& g) {
             // Standard and Turbulence feed each other, so following wires without remembering
             // visited nodes would not end. The material itself is still wired to the Surface
             // node, so the look is read in full and nothing is warned about.
             g.nodes.push_back(Node{"Turbulence", "Turbulence (1)", {}, {}});
             g.connections.push_back(Connection{"Standard (1)", "Color", "Turbulence (1)", "Color"});
             g.connections.push_back(Connection{"Turbulence (1)", "Color", "Standard (1)", "Material"});
         },
         1, {}, 1, 0.8f, 0.3f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelPtr model = readBytes(withGraph(c.change, c.surfaces));
        ASSERT_NE(model, nullptr);
        // Compares the whole list, so an extra or repeated warning fails as surely as a lost one.
        EXPECT_EQ(warnings(*model), c.warnings);
        const ModelSurface& s = *model->surfaces;
        EXPECT_EQ(s.color[0], c.red);
        EXPECT_EQ(s.diffuse, c.diffuse);
        EXPECT_EQ(s.specularity, c.specularity);
        EXPECT_EQ(listLength(s.colorTextures), c.colorLayers);
    }
}

TEST(Lwo3, WiresBeyondTheMaterialAreNamedANodeShader)
{
    // An Image node feeds the material's Color. It is counted as a node shader, and the constant
    // colour stored in the attribute is still what the surface gets.
    ModelPtr model = readBytes(withGraph([](NodeGraph& g) {
        g.nodes.push_back(Node{"Image", "Image (1)", {}, {}});
        g.connections.push_back(Connection{"Standard (1)", "Color", "Image (1)", "Color"});
    }));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->surfaces->nodeShaders, 1);
    EXPECT_EQ(model->surfaces->color[1], 0.50196f);
}

// Also without the source name after its own.
TEST(Lwo3, ASurfaceWithoutNodeGraphKeepsTheDefaults)
{
    Object object = everyAttributeObject();
    std::vector<Chunk> chunks = lwo3Chunks(object);
    Bytes names;
    putS0(names, "Paint");
    // Only one string goes into the names chunk, so sourceName must stay null and reading must not
    // run past the chunk's end. The smoothing angle lies outside the graph and is still read: 0.5,
    // not the 1.2 of the sample.
    chunks.back() = formChunk(makeId("SURF"), {blankChunk(names), lwo3Child(smoothingSub(0.5f))});
    ModelPtr model = readBytes(formBytes(makeId("LWO3"), chunks));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(warnings(*model), std::vector<std::string>{kNoMaterial});
    EXPECT_EQ(model->surfaces->smoothingAngle, 0.5f);
    EXPECT_EQ(model->surfaces->color[0], 0.78431f);
    EXPECT_STREQ(model->surfaces->name, "Paint");
    EXPECT_EQ(model->surfaces->sourceName, nullptr);
}

// Each surface without a graph has a warning of its own, in file order. A warning that scanned
// the ones said before took minutes on a file of this many surfaces (a few megabytes).
TEST(Lwo3, AWarningForEachOfManySurfacesKeepsTheLoadLinear)
{
    const int surfaces = 200000;
    Object object = everyAttributeObject();
    std::vector<Chunk> chunks = lwo3Chunks(object);
    // Drops the "Paint" surface, whose good graph gives no warning, so the surfaces s0 to s199999
    // match the expected warnings one to one.
    chunks.pop_back();
    for (int i = 0; i < surfaces; ++i) {
        Bytes names;
        putS0(names, "s" + std::to_string(i));
        putS0(names, "");
        chunks.push_back(formChunk(makeId("SURF"), {blankChunk(names)}));
    }
    // The file is built before the clock starts, so the time measured is that of the load.
    const Bytes file = formBytes(makeId("LWO3"), chunks);
    const auto started = std::chrono::steady_clock::now();
    ModelPtr model = readBytes(file);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_NE(model, nullptr);
    const std::vector<std::string> said = warnings(*model);
    // Has to be an ASSERT: front() and back() below are undefined on an empty vector.
    ASSERT_EQ(said.size(), size_t(surfaces));
    EXPECT_EQ(said.front(), "surface 's0': no material node wired to its Surface node, LightWave's default "
                            "material used");
    EXPECT_EQ(said.back(), "surface 's199999': no material node wired to its Surface node, LightWave's default "
                           "material used");
    // Linear: well under a second here, a few under the sanitizers; the scan took minutes.
    EXPECT_LT(seconds, 30.0) << file.size() << " bytes";
}

// A form holding a child of odd size whose pad byte the form does not hold.
Chunk formWithoutPad()
{
    Chunk form{makeId("FORM"), {}, {}};
    putId(form.data, makeId("XXXX"));
    putId(form.data, kBlankId);
    putU4(form.data, 3);
    putBytes(form.data, {1, 2, 3});
    return form;
}

// Broken nesting and data chunks too short for what they hold fail the load, never more; the
// failure names the top-level chunk (a FORM) and stops inside it.
TEST(Lwo3, BrokenNestingFailsTheLoad)
{
    Bytes names;
    putS0(names, "Paint");
    putS0(names, "");
    // One float, 4 bytes, where a centre needs 12.
    Bytes shortCenter;
    putF4(shortCenter, 1);
    // Children that each spoil a surface form in one way. The form too short for its type has two
    // bytes, where the type id alone takes four.
    const std::pair<const char*, Chunk> surfaceChildren[] = {
        {"a child of odd size without its pad", formWithoutPad()},
        {"a form too short for its type", Chunk{makeId("FORM"), {'A', 'B'}, {}}},
        {"a centre's data chunk too short for its three values",
         formChunk(makeId("BLOK"), {formChunk(makeId("IMAP"), {blankChunk({0x80, 0})}),
                                    formChunk(makeId("TMAP"), {formChunk(makeId("CNTR"), {blankChunk(shortCenter)})})})},
    };
    struct Case {
        const char* name;
        Bytes file;
    };
    std::vector<Case> cases;
    Object object = everyAttributeObject();
    for (const auto& [name, child] : surfaceChildren) {
        // The chunks are built anew for each case, so a file carries one fault and a failure can
        // be put down to it.
        std::vector<Chunk> chunks = lwo3Chunks(object);
        chunks.back() = formChunk(makeId("SURF"), {blankChunk(names), child});
        cases.push_back({name, formBytes(makeId("LWO3"), chunks)});
    }
    {
        std::vector<Chunk> chunks = lwo3Chunks(object);
        // The name runs to the end of its chunk without a terminator, so reading must stop at the
        // chunk's end and fail there.
        chunks.back() = formChunk(makeId("SURF"), {blankChunk({'P', 'a', 'i', 'n'})});
        cases.push_back({"surface names without their zero byte", formBytes(makeId("LWO3"), chunks)});
        chunks = lwo3Chunks(object);
        // The index here has two bytes, while a clip index in LWO3 takes four, as in the next
        // case. There the index is whole but no source form follows it.
        chunks.push_back(formChunk(makeId("CLIP"), {blankChunk({0, 3}), formChunk(makeId("STIL"), {blankChunk({'a', 0})})}));
        cases.push_back({"a clip index of two bytes", formBytes(makeId("LWO3"), chunks)});
        chunks = lwo3Chunks(object);
        chunks.push_back(formChunk(makeId("CLIP"), {blankChunk({0, 0, 0, 3})}));
        cases.push_back({"a clip without its source", formBytes(makeId("LWO3"), chunks)});
    }
    cases.push_back({"nesting that never ends", withGraph([](NodeGraph& g) {
                         // 200000 forms, one inside the other, hidden in the material node. A
                         // reader that calls itself for each level without a limit could run out
                         // of stack, so it has to give up with an ordinary failure.
                         g.nodes[1].extraData.push_back(nestedForms(makeId("DEEP"), 200000));
                     })});
    Bytes valid = writeLwo3(object);
    // Each nested size in turn claims more than its parent holds.
    for (const char* id : {"NODS", "NNDS", "NTAG", "NDTA", "ENTR", "VALU", "TXTR", "BLOK", "TMAP", "CNTR"}) {
        std::optional<size_t> at = findId(valid, idOf(id));
        // Stops before the empty optional is dereferenced, should the writer no longer produce
        // this id.
        ASSERT_TRUE(at) << id;
        Bytes broken = valid;
        // A form is "FORM", size, type, so the size is the four bytes just before the type id that
        // was found. 0x7FFF0000 is about 2 GB, yet still positive as a signed 32-bit number, so a
        // check for negative sizes alone would not catch it.
        setU4At(broken, *at - 4, 0x7FFF0000u);
        cases.push_back({id, broken});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start values that would fail the checks below, so they also prove that the loader filled
        // in both.
        uint32_t failId = 0;
        int failPos = -1;
        EXPECT_EQ(readBytes(c.file, TexCoordMode::Classic, &failId, &failPos), nullptr);
        EXPECT_EQ(idName(failId), "FORM");
        // The first 12 bytes are the file's own FORM, size and LWO3 type, so a position beyond
        // them shows the failure was found inside the content and not at the header.
        EXPECT_GT(failPos, 12);
        EXPECT_LE(failPos, int(c.file.size()));
    }
}

}  // namespace
