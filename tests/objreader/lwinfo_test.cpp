// The lwinfo tool, run as a program: its JSON and text reports, failure line and exit status.
#include "tests/objreader/fixture.h"
#include "tests/objreader/json_value.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/wait.h>

using namespace lwo;

namespace {

// What one run of the tool left behind. The tests read the report from out and the failure line
// from err.
struct ToolRun {
    // Stays -1 when the command did not end by a normal exit, a value no exit status can have.
    int status = -1;
    std::string out;
    std::string err;
};

// Reads in binary, so line ends reach the comparisons unchanged. A file that cannot be opened
// gives an empty string, the same as an empty file.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the tool through the shell with stdout and stderr sent to two files, which are read back
// and deleted before returning. The names are the same for each call, so runs must follow one
// another. The shell splits the arguments, so a path in them must hold no blanks or shell
// characters.
ToolRun runLwinfo(const std::string& arguments)
{
    std::string out = tempPath("lwinfo.out"), err = tempPath("lwinfo.err");
    std::string command = std::string(LWINFO_PATH) + " " + arguments + " >" + out + " 2>" + err;
    int raw = std::system(command.c_str());
    ToolRun run;
    // std::system gives a wait status, not the exit code, so the code has to be unpacked first.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readText(out);
    run.err = readText(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
}

// Writes the file and runs lwinfo on it; the file stays for the caller's own loadObject.
ToolRun runOn(const Bytes& file, const std::string& name, const std::string& options)
{
    // EXPECT, since the ASSERT macros return without a value and cannot stand in a function that
    // returns one.
    EXPECT_TRUE(writeFile(tempPath(name), file));
    // Empty options leave just a leading blank, which the shell drops.
    return runLwinfo(options + " " + tempPath(name));
}

// Compares at float precision: the parsed double is narrowed and must equal the expected float
// exactly, so the tool has to print enough digits to bring it back. A size mismatch ends this
// helper, while the calling test goes on.
void expectFloats(const JsonValue& array, const float* expected, int n, const char* what)
{
    ASSERT_EQ(array.items.size(), size_t(n)) << what;
    for (int i = 0; i < n; ++i) EXPECT_EQ(float(array[i].number), expected[i]) << what << " " << i;
}

// Checks the report against the same sample object that the loader tests use, so the counts here
// have to change together with theirs.
TEST(Lwinfo, JsonSummaryOfARichObject)
{
    ToolRun run = runOn(writeLwo2(richObject()), "rich.lwo", "--json");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::optional<JsonValue> json = parseJson(run.out);
    ASSERT_TRUE(json) << run.out;
    const JsonValue& j = *json;
    EXPECT_EQ(j["form"].text, "LWO2");
    // The loader's console text is carried as a field of the report, which keeps stdout a single
    // JSON document.
    EXPECT_EQ(j["log"].text, "Load " + tempPath("rich.lwo") + "  LightWave 6.xx Format ");

    ASSERT_EQ(j["layers"].items.size(), 2u);
    const JsonValue& main = j["layers"][0];
    EXPECT_EQ(main["name"].text, "main");
    EXPECT_EQ(main["points"].number, 12);
    EXPECT_EQ(main["polygons"].number, 7);
    EXPECT_EQ(main["corners"].number, 27);
    const float box[6] = {-1, -1, -1, 3, 1, 1};
    expectFloats(main["bbox"], box, 6, "bbox");
    const JsonValue& uv = main["vmaps"][0];
    EXPECT_EQ(uv["type"].text, "TXUV");
    EXPECT_EQ(uv["dim"].number, 2);
    EXPECT_EQ(uv["count"].number, 12);
    EXPECT_EQ(main["vmaps"][1]["perPolygon"].number, 1);
    EXPECT_EQ(j["layers"][1]["parent"].number, 0);
    // Both parent and index are the file's layer numbers: the child is layer 1 under layer 0.
    EXPECT_EQ(j["layers"][1]["index"].number, 1);

    ASSERT_EQ(j["surfaces"].items.size(), 3u);
    const JsonValue& body = j["surfaces"][0];
    EXPECT_EQ(body["name"].text, "Body");
    EXPECT_EQ(float(body["smoothingAngle"].number), 1.5707964f);
    EXPECT_EQ(body["sidedness"].number, 3);
    const JsonValue& texture = body["colorTexture"];
    EXPECT_EQ(texture["type"].text, "IMAP");
    EXPECT_EQ(texture["projection"].number, 1);
    EXPECT_EQ(texture["clip"].number, 1);
    const float size[3] = {2, 2, 2};
    expectFloats(texture["size"], size, 3, "size");
    // Glass has no colour texture, and that shows as null.
    EXPECT_EQ(j["surfaces"][1]["colorTexture"].kind, JsonValue::Null);
    // Bare shows the loader's default grey, the same value in all three components.
    const float bareGrey[3] = {0.78431f, 0.78431f, 0.78431f};
    expectFloats(j["surfaces"][2]["color"], bareGrey, 3, "default colour");

    EXPECT_EQ(j["clips"][0]["type"].text, "STIL");
    EXPECT_EQ(j["clips"][0]["name"].text, "IMAGES/body.png");
    // The file's own clip number, which here is one more than the position in the array.
    EXPECT_EQ(j["clips"][1]["index"].number, 2);
    // A sequence is named by its prefix alone, without the digits and the ".png" suffix.
    EXPECT_EQ(j["clips"][1]["name"].text, "frames/img");
    EXPECT_EQ(j["envelopes"][0]["index"].number, 1);
    EXPECT_EQ(j["envelopes"][0]["keys"].number, 3);
    std::remove(tempPath("rich.lwo").c_str());
}

// Every polygon's values survive the trip through the printed numbers bit for bit.
TEST(Lwinfo, PolygonListRoundTripsTheModel)
{
    // runOn leaves the file in place, so the loader can read the very bytes that the tool saw. It
    // is deleted only after both have finished.
    ToolRun run = runOn(writeLwo2(richObject()), "polygons.lwo", "--json --polygons");
    ASSERT_EQ(run.status, 0) << run.err;
    std::optional<JsonValue> json = parseJson(run.out);
    ASSERT_TRUE(json);
    Loaded loaded = loadPath(tempPath("polygons.lwo"));
    std::remove(tempPath("polygons.lwo").c_str());
    ASSERT_NE(loaded.model, nullptr);
    const ModelLayer* layer = loaded.model->layers;
    // The linked list of layers and the JSON array are walked in step, so the report has to keep
    // the model's layer order.
    for (size_t l = 0; layer; layer = layer->next, ++l) {
        const JsonValue& list = (*json)["layers"][l]["polygonList"];
        // Checked before indexing; a shorter list would otherwise be read past its end.
        ASSERT_EQ(list.items.size(), size_t(layer->polygons.count));
        for (int i = 0; i < layer->polygons.count; ++i) {
            const ModelPolygon& p = layer->polygons.items[i];
            const JsonValue& jp = list[size_t(i)];
            EXPECT_EQ(jp["surface"].text, p.surface->name);
            expectFloats(jp["normal"], p.normal, 3, "normal");
            ASSERT_EQ(jp["points"].items.size(), size_t(p.cornerCount));
            for (int c = 0; c < p.cornerCount; ++c) {
                EXPECT_EQ(jp["points"][size_t(c)].number, p.corners[c].point);
                expectFloats(jp["cornerNormals"][size_t(c)], p.corners[c].normal, 3, "corner normal");
                // The model keeps coordinates flat, two floats per corner, while the report nests
                // them: corner c starts at 2 * c, so corner 3 is floats 6 and 7.
                if (p.texCoords) expectFloats(jp["texCoords"][size_t(c)], p.texCoords + 2 * c, 2, "uv");
            }
            // Holds in both directions: the report has null exactly where the loader made no
            // coordinates.
            EXPECT_EQ(jp["texCoords"].kind == JsonValue::Null, p.texCoords == nullptr) << i;
        }
    }
}

TEST(Lwinfo, OddNamesAndNumbersStayValidJson)
{
    Object object;
    Layer layer;
    // The quote and the backslash need escaping in JSON, and the byte 0xE9 on its own is not valid
    // UTF-8. The name must still come back byte for byte.
    layer.name = "quote \" back \\ caf\xE9";
    addQuad(layer, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, tagIndex(object, "S"));
    object.layers.push_back(layer);
    Surface surface = plainSurface("S", {1, 1, 1});
    // JSON has no way to write infinity as a number, so the report has to put null in its place.
    surface.subChunks.push_back(smoothingSub(std::numeric_limits<float>::infinity()));
    object.surfaces.push_back(surface);
    ToolRun run = runOn(writeLwo2(object), "odd.lwo", "--json");
    std::remove(tempPath("odd.lwo").c_str());
    ASSERT_EQ(run.status, 0) << run.err;
    std::optional<JsonValue> json = parseJson(run.out);
    ASSERT_TRUE(json) << run.out;
    EXPECT_EQ((*json)["layers"][0]["name"].text, layer.name);
    EXPECT_EQ((*json)["surfaces"][0]["smoothingAngle"].kind, JsonValue::Null);
}

TEST(Lwinfo, OlderFormAndTextReport)
{
    // The older form goes through the same report, told apart by its form field.
    ToolRun json = runOn(writeLwob(richLwobObject()), "old.lwo", "--json");
    ASSERT_EQ(json.status, 0) << json.err;
    std::optional<JsonValue> parsed = parseJson(json.out);
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)["form"].text, "LWOB");
    EXPECT_EQ((*parsed)["envelopes"].items.size(), 3u);

    // Without options the tool prints the text report. The file is the one that runOn left for the
    // JSON run.
    ToolRun text = runLwinfo(tempPath("old.lwo"));
    std::remove(tempPath("old.lwo").c_str());
    ASSERT_EQ(text.status, 0);
    // rfind with position 0 can match only at the start, so this tests a prefix. The loader's own
    // line comes first and is closed by a newline.
    EXPECT_EQ(text.out.rfind("Load " + tempPath("old.lwo") + "  LightWave 5.xx Format \n", 0), 0u) << text.out;
    // The newlines on both sides make this match a whole line, not a part of one.
    EXPECT_NE(text.out.find("\nform LWOB\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nsurface \"Hull\" color 1 "), std::string::npos) << text.out;
}

// The README's first command: lwosample writes an object that lwinfo reads.
TEST(Lwinfo, ReadsTheSampleObject)
{
    std::string path = tempPath("sample.lwo");
    // A raw status of 0 already means a normal exit with code 0, so nothing needs unpacking here.
    ASSERT_EQ(std::system((std::string(LWOSAMPLE_PATH) + " " + path).c_str()), 0);
    ToolRun run = runLwinfo("--json " + path);
    std::remove(path.c_str());
    ASSERT_EQ(run.status, 0) << run.err;
    std::optional<JsonValue> json = parseJson(run.out);
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["surfaces"][0]["name"].text, "Crate");
    // In LWO2's numbering, projection 3 is cubic mapping.
    EXPECT_EQ((*json)["surfaces"][0]["colorTexture"]["projection"].number, 3);
    EXPECT_EQ((*json)["layers"][0]["polygons"].number, 7);
}

// lwosample --lwo3 writes the sample as LightWave 2018 saves objects; lwinfo reads it.
TEST(Lwinfo, ReadsTheSampleObjectWrittenAsLwo3)
{
    std::string path = tempPath("sample3.lwo");
    ASSERT_EQ(std::system((std::string(LWOSAMPLE_PATH) + " --lwo3 " + path).c_str()), 0);
    ToolRun run = runLwinfo("--json " + path);
    std::remove(path.c_str());
    ASSERT_EQ(run.status, 0) << run.err;
    std::optional<JsonValue> json = parseJson(run.out);
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["form"].text, "LWO3");
    EXPECT_EQ((*json)["surfaces"][0]["name"].text, "Crate");
    EXPECT_EQ((*json)["surfaces"][0]["colorTexture"]["projection"].number, 3);
    // The key itself must be absent, which tells a load without warnings from one that reports an
    // empty list.
    EXPECT_FALSE(json->has("warnings"));
}

// The same object written both ways: every report line the same but the file and form lines.
TEST(Lwinfo, AnLwo3TwinReportsAsItsLwo2Twin)
{
    ASSERT_TRUE(writeFile(tempPath("twin2.lwo"), writeLwo2(crateSample())));
    ASSERT_TRUE(writeFile(tempPath("twin3.lwo"), writeLwo3(crateSample())));
    // Puts X for each occurrence of the file path and of the form name, in a copy of the report.
    // The search restarts at the beginning after each replacement and ends because X contains
    // neither text.
    auto sameButForm = [](std::string report, const char* file, const char* form) {
        for (const std::string& from : {tempPath(file), std::string(form)}) {
            for (size_t at = report.find(from); at != std::string::npos; at = report.find(from))
                report.replace(at, from.size(), "X");
        }
        return report;
    };
    // Covers both report styles, with and without polygon lists, and the LightWave surface mode.
    for (const char* options : {"", "--json", "--polygons", "--json --polygons", "--lightwave-surfaces"}) {
        ToolRun lwo2 = runLwinfo(std::string(options) + " " + tempPath("twin2.lwo"));
        ToolRun lwo3 = runLwinfo(std::string(options) + " " + tempPath("twin3.lwo"));
        ASSERT_EQ(lwo3.status, 0) << options << lwo3.err;
        // Makes sure the report really names the newer form; without this, two reports that both
        // said LWO2 would pass.
        EXPECT_NE(lwo3.out.find("LWO3"), std::string::npos) << options;
        EXPECT_EQ(sameButForm(lwo3.out, "twin3.lwo", "LWO3"), sameButForm(lwo2.out, "twin2.lwo", "LWO2")) << options;
    }
    std::remove(tempPath("twin2.lwo").c_str());
    std::remove(tempPath("twin3.lwo").c_str());
}

// What the reader took with defaults: one warning line each, and a JSON key only then.
TEST(Lwinfo, ReaderWarningsOfAnLwo3File)
{
    Object object = crateSample();
    std::vector<Chunk> chunks = lwo3Chunks(object);
    NodeGraph graph = standardGraph(object.surfaces[1]);
    // Node 1 of the standard graph is the material node. Renaming its type leaves its attributes
    // as they were, so the reader can still take those it knows by name.
    graph.nodes[1].type = "Principled BSDF";
    // Relies on the chunk list ending with the form of surfaces[1]; another chunk added at the end
    // would be the one overwritten.
    chunks.back() = lwo3SurfaceForm(object.surfaces[1], graph);
    const std::string warning =
        "material node type 'Principled BSDF' not understood: its attributes named as the Standard node's taken, "
        "defaults for the others";
    ToolRun text = runOn(formBytes(makeId("LWO3"), chunks), "principled.lwo", "");
    ASSERT_EQ(text.status, 0) << text.err;
    // In the text report the warnings follow directly after the envelope count.
    EXPECT_NE(text.out.find("\nenvelopes 0\nwarning " + warning + "\n"), std::string::npos) << text.out;
    ToolRun json = runLwinfo("--json " + tempPath("principled.lwo"));
    std::remove(tempPath("principled.lwo").c_str());
    std::optional<JsonValue> parsed = parseJson(json.out);
    ASSERT_TRUE(parsed) << json.out;
    // Exactly one entry, so the same node must not be reported twice.
    ASSERT_EQ((*parsed)["warnings"].items.size(), 1u);
    EXPECT_EQ((*parsed)["warnings"][0].text, warning);
}

// Everything but the " uv U V" ends of the corner lines.
std::string withoutUvs(const std::string& report)
{
    std::string out;
    std::istringstream lines(report);
    // A line without " uv " gives npos, and substr then keeps the whole line. The newline that
    // getline removes is put back.
    for (std::string line; std::getline(lines, line);)
        out += line.substr(0, line.find(" uv ")) + "\n";
    return out;
}

// One quad is reported in both modes. The classic mode maps it planar on Z with size 4, while the
// LightWave mode takes the coordinates from the vertex map that the texture names. The numbers are
// chosen so that the two cannot agree.
TEST(Lwinfo, LightWaveSurfacesPrintThatModesCoordinates)
{
    Object object;
    Layer layer;
    addQuad(layer, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, tagIndex(object, "Skin"));
    VertexMap uv;
    uv.name = "uv";
    uv.points = {0, 1, 2, 3};
    // Flat u, v pairs in the order of points: point 0 has (0, 0), point 1 (1, 0), point 2 (1, 1),
    // point 3 (0, 1).
    uv.values = {0, 0, 1, 0, 1, 1, 0, 1};
    layer.vmaps.push_back(uv);
    object.layers.push_back(layer);
    ImageMap map;
    map.projection = 5;
    map.axis = 2;
    map.uvMap = "uv";
    map.mapping.size = {4, 4, 4};
    Surface surface = plainSurface("Skin", {1, 1, 1});
    surface.subChunks.push_back(blockSub(imageMapBlock(map)));
    object.surfaces.push_back(surface);
    object.clips.push_back(stillClip(0, "skin.png"));

    ToolRun classic = runOn(writeLwo2(object), "uvquad.lwo", "--polygons");
    ToolRun lightwave = runLwinfo("--lightwave-surfaces " + tempPath("uvquad.lwo"));
    ToolRun json = runLwinfo("--json --lightwave-surfaces " + tempPath("uvquad.lwo"));
    std::remove(tempPath("uvquad.lwo").c_str());
    ASSERT_EQ(classic.status, 0) << classic.err;
    ASSERT_EQ(lightwave.status, 0) << lightwave.err;
    // Planar on Z for the point (-1, -1): u = 0.5 - 1/4 = 0.25 and v = 0.5 + 1/4 = 0.75.
    EXPECT_NE(classic.out.find("      corner 0 point 0 normal 0 0 1 uv 0.25 0.75\n"), std::string::npos) << classic.out;
    // The map's (0, 0) is the image's bottom left: texture row 1.
    EXPECT_NE(lightwave.out.find("      corner 0 point 0 normal 0 0 1 uv 0 1\n"), std::string::npos) << lightwave.out;
    // Point 2 has (1, 1) in the map, and turning v over gives (1, 0).
    EXPECT_NE(lightwave.out.find("      corner 2 point 2 normal 0 0 1 uv 1 0\n"), std::string::npos) << lightwave.out;
    // The LightWave mode adds its own lines from "lightwave layer" on, so the report is cut there.
    // What stands before may differ from the classic one in the coordinates alone.
    EXPECT_EQ(withoutUvs(lightwave.out.substr(0, lightwave.out.find("lightwave layer"))), withoutUvs(classic.out));

    ASSERT_EQ(json.status, 0) << json.err;
    std::optional<JsonValue> parsed = parseJson(json.out);
    ASSERT_TRUE(parsed) << json.out;
    const JsonValue& corners = (*parsed)["layers"][0]["polygonList"][0]["texCoords"];
    ASSERT_EQ(corners.items.size(), 4u);
    // Corner 1 has (1, 0) in the map, so with v turned over both numbers are 1.
    EXPECT_EQ(corners[1][0].number, 1);
    EXPECT_EQ(corners[1][1].number, 1);
}

// Real files keep an image map's axis in the map's own AXIS; the header's may say otherwise.
TEST(Lwinfo, ImageMapsShowTheirOwnAxisBesideTheHeaders)
{
    Object object;
    Layer layer;
    addQuad(layer, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, tagIndex(object, "Map"));
    addQuad(layer, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, tagIndex(object, "Noise"));
    object.layers.push_back(layer);
    ImageMap map;
    // The header and the map's own AXIS get different values on purpose, so a report that showed
    // one of them twice would fail.
    map.axis = 0;
    map.imageAxis = 2;
    map.clip = 1;
    map.mapping.size = {2, 2, 2};
    Surface mapped = plainSurface("Map", {1, 1, 1});
    mapped.subChunks.push_back(blockSub(imageMapBlock(map)));
    Surface procedural = plainSurface("Noise", {1, 1, 1});
    procedural.subChunks.push_back(blockSub(proceduralBlock("\x80", makeId("COLR"), 1, "Turbulence", {}, {0.5f, 0.5f, 0.5f})));
    object.surfaces = {mapped, procedural};
    object.clips.push_back(stillClip(1, "map.png"));

    ToolRun text = runOn(writeLwo2(object), "axes.lwo", "");
    ToolRun json = runLwinfo("--json " + tempPath("axes.lwo"));
    std::remove(tempPath("axes.lwo").c_str());
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("\n  colorTexture IMAP projection 0 axis 0 imageAxis 2 clip 1 size 2 2 2 "), std::string::npos)
        << text.out;
    // For a procedural texture the clip follows the axis directly, with no imageAxis between them.
    EXPECT_NE(text.out.find("\n  colorTexture PROC projection 0 axis 1 clip 0 size "), std::string::npos) << text.out;
    ASSERT_EQ(json.status, 0) << json.err;
    std::optional<JsonValue> parsed = parseJson(json.out);
    ASSERT_TRUE(parsed) << json.out;
    EXPECT_EQ((*parsed)["surfaces"][0]["colorTexture"]["axis"].number, 0);
    EXPECT_EQ((*parsed)["surfaces"][0]["colorTexture"]["imageAxis"].number, 2);
    EXPECT_EQ((*parsed)["surfaces"][0]["colorTexture"]["imageAxis"].kind, JsonValue::Number);
    EXPECT_EQ((*parsed)["surfaces"][1]["colorTexture"]["axis"].number, 1);
    // Null and not 0, as 0 would be a real axis.
    EXPECT_EQ((*parsed)["surfaces"][1]["colorTexture"]["imageAxis"].kind, JsonValue::Null);
}

// Exit status 1 stands for a file that does not load, 2 for a command line the tool cannot use.
TEST(Lwinfo, FailureLineAndStatus)
{
    Bytes broken = writeLwo2(richObject());
    ChunkSpan surf = *findChunk(broken, makeId("SURF"));
    // The surface chunk now claims 0x1000, or 4096, bytes more than it holds, so the sizes in the
    // file no longer fit together.
    setChunkSize(broken, surf, surf.size + 0x1000);
    // The expected id and position come from loading the same bytes in this process, so the tool's
    // line is checked against the loader and not against fixed numbers.
    Loaded expected = loadBytes(broken, "broken-ref.lwo");
    ASSERT_EQ(expected.model, nullptr);
    std::string path = tempPath("broken.lwo");
    std::string line = "lwinfo: cannot load " + path + ": failId " + idName(expected.failId) + " failPos " +
                       std::to_string(expected.failPos) + "\n";
    for (const char* options : {"--json", "", "--polygons"}) {
        ToolRun run = runOn(broken, "broken.lwo", options);
        EXPECT_EQ(run.status, 1) << options;
        EXPECT_EQ(run.err, line) << options;
        // In JSON mode a failure leaves stdout empty, so a consumer does not meet half a document.
        if (std::string(options) == "--json") {
            EXPECT_EQ(run.out, "");
        }
    }
    std::remove(path.c_str());

    ToolRun missing = runLwinfo("--json " + tempPath("missing.lwo"));
    EXPECT_EQ(missing.status, 1);
    // A dash stands for an id or position that was not set, as happens when there is no file to
    // read.
    EXPECT_EQ(missing.err, "lwinfo: cannot load " + tempPath("missing.lwo") + ": failId - failPos -\n");
    EXPECT_EQ(runLwinfo("").status, 2);
    EXPECT_EQ(runLwinfo("--bogus x.lwo").status, 2);
}

// Layer 0 tests cutting a concave outline into triangles, layer 1 the subdivision of patches, and
// the surface the report of its vertex colours.
TEST(Lwinfo, LightWaveSurfacesCountWhatThatModeTessellatesAndSubdivides)
{
    Object object;
    Layer flat;
    std::uint32_t skin = tagIndex(object, "Skin");
    // A square ring stored as one polygon: the outline, a bridge, the hole the other way round.
    std::vector<std::uint32_t> outer, inner;
    for (Vec3 corner : {Vec3{-1, -1, 0}, Vec3{1, -1, 0}, Vec3{1, 1, 0}, Vec3{-1, 1, 0}}) {
        outer.push_back(addPoint(flat, corner));
        // Half the outer corner, so the hole spans -0.5 to 0.5. The two loops are stored
        // alternately, which is why their indices are collected separately.
        inner.push_back(addPoint(flat, {corner.x / 2, corner.y / 2, 0}));
    }
    // The outline has 10 corners because outer[0] and inner[0] each appear twice, once on each
    // side of the bridge. Ten corners cut into 10 - 2 = 8 triangles, the count expected below.
    addPolygon(flat, {outer[0], outer[1], outer[2], outer[3], outer[0], inner[0], inner[3], inner[2], inner[1],
                      inner[0]},
               skin);
    object.layers.push_back(flat);
    Layer cage;
    cage.index = 1;
    // The type applies to the whole layer, so all six faces of the box are SubPatch cages. At
    // level 3 each becomes 4 * 4 * 4 = 64 polygons, and 6 * 64 = 384.
    cage.polygonType = makeId("PTCH");
    addBox(cage, {-1, -1, -1}, {1, 1, 1}, skin);
    object.layers.push_back(cage);
    Surface surface = plainSurface("Skin", {1, 1, 1});
    SubChunk colours{makeId("VCOL"), {}, std::nullopt};
    // The calls write the fields in file order: intensity, envelope index, map type, map name.
    // Swapping two of them would make the reader take one field for another.
    putF4(colours.data, 0.5f);
    putVX(colours.data, 0);
    putId(colours.data, makeId("RGB "));
    putS0(colours.data, "Paint");
    surface.subChunks.push_back(colours);
    object.surfaces.push_back(surface);

    ToolRun run = runOn(writeLwo2(object), "shapes.lwo", "--lightwave-surfaces");
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* line :
         {"lightwave layer 0: tessellated 1 polygons into 8 triangles, split 0 non-planar polygons into 0 triangles, "
          "subdivided 0 SubPatch polygons into 0 polygons at level 3\n",
          "lightwave layer 1: tessellated 0 polygons into 0 triangles, split 0 non-planar polygons into 0 triangles, "
          "subdivided 6 SubPatch polygons into 384 polygons at level 3\n",
          "lightwave surface \"Skin\": vertex colours from the RGB map \"Paint\" at 0.5\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
}

std::string writeScene(const std::string& name, const std::string& text)
{
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before a tool is started on it.
    std::ofstream(tempPath(name), std::ios::binary) << text;
    return tempPath(name);
}

// A door swinging out of a wall turned by heading 90: the door's own x moves along the wall's
// x, which is world -Z; a spot light; the ambient light and a solid backdrop; a wall whose parent
// the scene does not have.
const char kDoorScene[] = R"(LWSC
3

FirstFrame 0
LastFrame 60
FramesPerSecond 30

LoadObjectLayer 1 10000000 Objects/door.lwo
ObjectMotion
NumChannels 1
Channel 0
{ Envelope
  2
  Key 0 0 3 0 0 0 0 0 0
  Key 2 2 3 0 0 0 0 0 0
  Behaviors 1 1
}
PivotPosition 0.5 0 0
ParentItem 10000001

AddNullObject 10000001 Wall
ObjectMotion
NumChannels 4
Channel 0
{ Envelope
  1
  Key 10 0 0 0 0 0 0 0 0
  Behaviors 1 1
}
Channel 3
{ Envelope
  1
  Key 1.57079633 0 0 0 0 0 0 0 0
  Behaviors 1 1
}
ParentItem 10000009

AddLight 20000000
LightName Sun
LightColor 1 0.5 0.25
LightIntensity 0.8
LightType 2
LightConeAngle 0.523598776

AmbientColor 1 1 1
AmbientIntensity 0.1
BackdropColor 0.1 0.2 0.3
SolidBackdrop 1
)";

// Allows a small tolerance, as rotated positions and angles converted from radians do not come out
// exact.
void expectTriple(const JsonValue& array, double x, double y, double z, const char* what)
{
    ASSERT_EQ(array.items.size(), 3u) << what;
    EXPECT_NEAR(array[0].number, x, 1e-6) << what;
    EXPECT_NEAR(array[1].number, y, 1e-6) << what;
    EXPECT_NEAR(array[2].number, z, 1e-6) << what;
}

// Follows the door through its parent: the wall stands at x = 10 with a heading of 90 degrees, so
// the door's own x runs along world -Z. The door names the wall before the scene adds it, so
// parents can be resolved only after the items have been read.
TEST(Lwinfo, JsonReportOfAScene)
{
    ToolRun run = runLwinfo("--json " + writeScene("door.lws", kDoorScene));
    ASSERT_EQ(run.status, 0) << run.err;
    std::optional<JsonValue> parsed = parseJson(run.out);
    ASSERT_TRUE(parsed) << run.out;
    const JsonValue& scene = *parsed;
    EXPECT_EQ(scene["form"].text, "LWSC");
    EXPECT_EQ(scene["version"].number, 3);
    EXPECT_EQ(scene["framesPerSecond"].number, 30);
    EXPECT_EQ(scene["lastFrame"].number, 60);
    // Frame 60 at 30 frames per second is 2 seconds.
    EXPECT_EQ(scene["endTime"].number, 2);
    ASSERT_EQ(scene["items"].items.size(), 3u);

    const JsonValue& door = scene["items"][0];
    EXPECT_EQ(door["kind"].text, "object");
    EXPECT_EQ(door["name"].text, "Objects/door.lwo");
    EXPECT_EQ(door["layer"].number, 1);
    // The position of the wall in the items array, not the item number 10000001 that the scene
    // uses.
    EXPECT_EQ(door["parent"].number, 1);
    EXPECT_EQ(door["target"].kind, JsonValue::Null);
    expectTriple(door["pivot"], 0.5, 0, 0, "pivot");
    EXPECT_TRUE(door["pivotGiven"].boolean);
    EXPECT_EQ(door["channels"]["x"].number, 2);
    // The channel fields count keys, so 0 means that the scene gave none for this channel.
    EXPECT_EQ(door["channels"]["heading"].number, 0);
    // The pivot of 0.5 is reported on its own and does not shift the position.
    expectTriple(door["first"]["position"], 10, 0, 0, "first position");
    // The last key moves the door 2 along its own x, and the wall's heading turns that into -2 on
    // Z.
    expectTriple(door["last"]["position"], 10, 0, -2, "last position");
    expectTriple(door["last"]["rotation"], 90, 0, 0, "last rotation");
    EXPECT_EQ(door["dissolve"].number, 0);
    EXPECT_EQ(door["light"].kind, JsonValue::Null);

    EXPECT_EQ(scene["items"][1]["kind"].text, "null");
    // The wall's parent is not in the scene, so the wall counts as having none and a warning says
    // so.
    EXPECT_EQ(scene["items"][1]["parent"].kind, JsonValue::Null);
    const JsonValue& sun = scene["items"][2];
    EXPECT_EQ(sun["light"]["type"].text, "spot");
    expectTriple(sun["light"]["color"], 1, 0.5, 0.25, "light colour");
    EXPECT_EQ(sun["light"]["intensity"].number, 0.8);
    // The scene gives the angle in radians: 0.523598776 is pi/6, or 30 degrees.
    EXPECT_NEAR(sun["light"]["coneAngle"].number, 30, 1e-6);
    EXPECT_EQ(scene["ambient"]["intensity"].number, 0.1);
    EXPECT_TRUE(scene["backdrop"]["solid"].boolean);
    expectTriple(scene["backdrop"]["color"], 0.1, 0.2, 0.3, "backdrop");
    // The warning counts the scene's lines from 1, starting at LWSC, so a line added to the text
    // above the wall's ParentItem changes the expected number.
    ASSERT_EQ(scene["warnings"].items.size(), 1u);
    EXPECT_EQ(scene["warnings"][0].text,
              "line 36: ParentItem 10000009 of null \"Wall\" names no item of the scene; it stays in world space");
}

// The older scene form differs in its units: headings are in degrees, key times in frames and
// colours from 0 to 255. So frame 50 at 25 per second becomes 2 seconds, and 128 becomes 128/255 =
// 0.501960784.
TEST(Lwinfo, TextReportOfAFiveScene)
{
    const std::string path = writeScene("box.lws", "LWSC\n1\n\nFramesPerSecond 25\nLoadObject Objects/box.lwo\n"
                                                   "ObjectMotion (unnamed)\n  9\n  2\n  0 0 0 0 0 0 1 1 1\n  0 0 0 0 0\n"
                                                   "  5 0 0 90 0 0 1 1 1\n  50 1 0 0 0\nEndBehavior 1\n"
                                                   "AddLight\nLightName Lamp\nLightColor 255 128 0\nLgtIntensity 0.5\n"
                                                   "LightType 1\nAmbientColor 255 255 255\nAmbIntensity 0.25\n");
    ToolRun run = runLwinfo(path);
    ASSERT_EQ(run.status, 0) << run.err;
    // The whole report is compared, so a new or reordered line needs a change here. The range
    // fields show dashes as the scene gives no frames; the 2 seconds come from the last key. The
    // lamp has no motion, so it has no keys and stays at the origin.
    EXPECT_EQ(run.out, "file " + path +
                           "\nscene version 1 framesPerSecond 25\n"
                           "range firstFrame - lastFrame - previewFirstFrame - previewLastFrame - seconds 0 2\n"
                           "items 2\n"
                           "item 0 object \"Objects/box.lwo\" layer all parent - target - pivot 0 0 0 (none given)\n"
                           "  channels x 2 y 2 z 2 heading 2 pitch 2 bank 2 scaleX 2 scaleY 2 scaleZ 2\n"
                           "  first time 0 position 0 0 0 rotation 0 0 0\n"
                           "  last time 2 position 5 0 0 rotation 90 0 0\n"
                           "  dissolve 0 (keys 1)\n"
                           "item 1 light \"Lamp\" parent - target - pivot 0 0 0 (none given)\n"
                           "  channels x 0 y 0 z 0 heading 0 pitch 0 bank 0 scaleX 0 scaleY 0 scaleZ 0\n"
                           "  first time 0 position 0 0 0 rotation 0 0 0\n"
                           "  last time 2 position 0 0 0 rotation 0 0 0\n"
                           "  light point color 1 0.501960784 0 intensity 0.5 (keys 1)\n"
                           "ambient color 1 1 1 intensity 0.25\n"
                           "backdrop solid color 0 0 0\n"
                           "warnings 0\n");
}

// Each camera's lens: ZoomFactor with its key count and the view's height in degrees, the word
// of another lens the reader does not take, and which camera the show views the scene through.
TEST(Lwinfo, ReportsEachCamerasLens)
{
    // Just the first camera has a ZoomFactor, and no line of the scene chooses a camera; the first
    // one is taken as rendered.
    const std::string path = writeScene("eyes.lws", "LWSC\n3\nAddCamera 30000000\nCameraName Front\nZoomFactor 3.2\n"
                                                    "ZoomType 2\nAddCamera 30000001\nCameraName Side\n");
    ToolRun text = runLwinfo(path);
    ASSERT_EQ(text.status, 0) << text.err;
    // The height is twice the arc tangent of 1/3.2: 2 * 17.354 = 34.708 degrees.
    for (const char* line : {"  camera rendered zoomFactor 3.2 (keys 1) viewHeight 34.7080493 unread ZoomType\n",
                             "  camera not rendered zoomFactor - (none given)\n"})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << text.out;
    ToolRun json = runLwinfo("--json " + path);
    std::optional<JsonValue> parsed = parseJson(json.out);
    ASSERT_TRUE(parsed) << json.out;
    const JsonValue& front = (*parsed)["items"][0]["camera"];
    EXPECT_TRUE(front["rendered"].boolean);
    EXPECT_NEAR(front["zoomFactor"].number, 3.2, 1e-6);
    EXPECT_NEAR(front["viewHeight"].number, 34.708, 1e-3);
    EXPECT_EQ(front["lensWordNotRead"].text, "ZoomType");
    const JsonValue& side = (*parsed)["items"][1]["camera"];
    EXPECT_FALSE(side["rendered"].boolean);
    // Without a ZoomFactor the height cannot be worked out either, so both are null and no default
    // is shown.
    EXPECT_EQ(side["zoomFactor"].kind, JsonValue::Null);
    EXPECT_EQ(side["viewHeight"].kind, JsonValue::Null);
}

TEST(Lwinfo, ASceneThatDoesNotReadIsOneLineAndStatusOne)
{
    // Key times are frames divided by the rate, so a rate of 0 has to be refused on reading.
    const std::string path = writeScene("broken.lws", "LWSC\n1\nFramesPerSecond 0\n");
    ToolRun run = runLwinfo("--json " + path);
    EXPECT_EQ(run.status, 1);
    // No JSON is started for a scene that fails. The single line on stderr gives the scene's line
    // and what was expected there.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "lwinfo: cannot read " + path + ": line 3: expected a frame rate above 0 after FramesPerSecond\n");
}

}  // namespace
