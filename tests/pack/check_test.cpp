// The check of a show folder: the demo has no finding and names every file the show reads; a
// maker folder broken one way at a time, and in all those ways at once, gives exactly the expected
// findings, in the order the show meets them; the JSON report says the same as the text.
#include "engine/engine.h"
#include "pack/pack.h"
#include "tests/objreader/json_value.h"
#include "tests/pack/makerfolder.h"
#include "tools/lwowriter/lwowriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

namespace {

using namespace makerfolder;
using pack::Severity;

constexpr char kConfig[] = "IMAGES/config-zelvanore.txt";

struct Expected {
    Severity severity;
    std::string path;
    std::string fragment;  // a part of the message that tells this finding from others
};

// One way to break the demo folder and what the check must say of it.
struct Breakage {
    const char* name;
    std::function<void(const std::string& folder)> apply;
    std::vector<Expected> findings;
};

// An object whose one surface has a procedural colour layer, which the LightWave mode does not draw.
lwo::Object marble()
{
    lwo::Object object;
    lwo::Layer layer;
    lwo::addBox(layer, {-1, 0, -1}, {1, 2, 1}, lwo::tagIndex(object, "Marble"));
    object.layers.push_back(layer);
    lwo::Surface marble = lwo::plainSurface("Marble", {0.8f, 0.8f, 0.8f});
    marble.subChunks.push_back(lwo::blockSub(
        lwo::proceduralBlock("\x80", lwo::makeId("COLR"), 0, "Turbulence", {}, {0.5f, 0.5f, 0.5f})));
    object.surfaces.push_back(marble);
    return object;
}

std::string marbleObject()
{
    lwo::Bytes bytes = lwo::writeLwo2(marble());
    return std::string(bytes.begin(), bytes.end());
}

// The marble as LWO3, its look in a material node of a type the object reader does not know.
std::string principledMarbleObject()
{
    lwo::Object object = marble();
    std::vector<lwo::Chunk> chunks = lwo::lwo3Chunks(object);
    lwo::NodeGraph graph = lwo::standardGraph(object.surfaces[0]);
    graph.nodes[1].type = "Principled BSDF";
    chunks.back() = lwo::lwo3SurfaceForm(object.surfaces[0], graph);
    lwo::Bytes bytes = lwo::formBytes(lwo::makeId("LWO3"), chunks);
    return std::string(bytes.begin(), bytes.end());
}

// An object of one box whose surface shows the image file.
std::string boxShowing(const std::string& surface, const std::string& image)
{
    lwo::Object object;
    lwo::Layer layer;
    lwo::addBox(layer, {-1, 0, -1}, {1, 2, 1}, lwo::tagIndex(object, surface));
    object.layers.push_back(layer);
    object.clips.push_back(lwo::stillClip(1, image));
    object.surfaces.push_back(lwo::imageMappedSurface(surface, {1, 1, 1}, 1, 0, 2, {0, 1, 0}, {2, 2, 2}));
    lwo::Bytes bytes = lwo::writeLwo2(object);
    return std::string(bytes.begin(), bytes.end());
}

// The telephone with its first chunk claiming more bytes than the file holds.
void damageTelephone(const std::string& folder)
{
    std::string path = folder + "/IMAGES/telephone2.lwo";
    std::string bytes = readText(path);
    bytes.replace(16, 4, "\x7f\xff\xff\xfe", 4);
    writeText(path, bytes);
}

void removeFile(const std::string& folder, const std::string& file)
{
    std::filesystem::remove(folder + "/" + file);
}

std::string zofWithKeyCutShort(const std::string& folder)
{
    return readText(folder + "/IMAGES/telephonemove2.zof") + "  <keyframe> 9000\n  <pos> 1 2 3\n";
}

// The city as a LightWave scene file that also loads the marble object, in the LightWave mode.
void cityWithMarbleInLightWaveMode(const std::string& folder)
{
    writeText(folder + "/IMAGES/marble.lwo", marbleObject());
    writeText(folder + "/IMAGES/city.lws",
              "LWSC\n1\n\nLoadObject IMAGES/ville-zelvanore.lwo\nLoadObject IMAGES/marble.lwo\n");
    replaceInFile(folder + "/" + kConfig, "'IMAGES/ville-zelvanore.lwo'", "'IMAGES/city.lws'");
    replaceInFile(folder + "/" + kConfig, "<fullscreen> OFF", "<fullscreen> OFF\n<lightwave_surfaces> ON");
}

const Expected kMissingTexture{Severity::Error, "IMAGES/ville/street.bmp",
                               "texture image of surface 'Ground' in IMAGES/ville-zelvanore.lwo not found"};
const Expected kBrokenObject{Severity::Error, "IMAGES/telephone2.lwo", "the object reader stops at failId TAGS failPos "};
const Expected kMissingKeyModule{Severity::Error, "Musics/mod6.xm", "not found: F6 stops the music"};
const Expected kZofCutShort{Severity::Error, "IMAGES/telephonemove2.zof", " to 9000 of phase 3 come after the last complete key"};
const Expected kLongLine{Severity::Warning, "IMAGES/text-zelvanore.txt", "page 2, line 1: 300 characters"};
const Expected kUndrawn{Severity::Warning, "IMAGES/marble.lwo",
                        "surface 'Marble': procedural texture not drawn by the LightWave surface mode"};
const Expected kFontCase{Severity::Warning, "IMAGES/Font.bmp", "found only as 'IMAGES/FONT.bmp'"};
const Expected kGhostName{Severity::Error, "IMAGES/telephonemove1.zof", "\"ghost Objet Introuvable!! \""};
const Expected kNoKey{Severity::Error, "IMAGES/telephonemove1.zof", "no key is read for phase 2"};

const std::vector<Breakage>& breakages()
{
    static const std::vector<Breakage> list = {
        {"missing texture image", [](const std::string& f) { removeFile(f, "IMAGES/ville/street.bmp"); },
         {kMissingTexture}},
        {"object that fails to load", damageTelephone, {kBrokenObject}},
        {"F-key module missing", [](const std::string& f) { removeFile(f, "Musics/mod6.xm"); }, {kMissingKeyModule}},
        {"zof whose last key is cut short",
         [](const std::string& f) { writeText(f + "/IMAGES/telephonemove2.zof", zofWithKeyCutShort(f)); },
         {kZofCutShort}},
        {"text line over 255 characters",
         [](const std::string& f) {
             replaceInFile(f + "/IMAGES/text-zelvanore.txt", "\"  HOW TO USE THIS DISK\"",
                           "\"" + std::string(300, 'x') + "\"");
         },
         {kLongLine}},
        {"feature the LightWave mode does not draw", cityWithMarbleInLightWaveMode, {kUndrawn}},
        {"font found only in another letter case",
         [](const std::string& f) { std::filesystem::rename(f + "/IMAGES/Font.bmp", f + "/IMAGES/FONT.bmp"); },
         {kFontCase}},
        {"name that no object has",
         [](const std::string& f) {
             replaceInFile(f + "/IMAGES/telephonemove1.zof", "<name_selection> 'camera'", "<name_selection> 'ghost'");
         },
         {kGhostName, kNoKey}},
    };
    return list;
}

class Check : public testing::Test {
protected:
    std::string folder;
    void SetUp() override
    {
        folder = makeDemoFolder();
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { removeFolder(folder); }
};

std::string listed(const pack::CheckReport& report)
{
    return pack::textReport(report);
}

void expectFindings(const pack::CheckReport& report, const std::vector<Expected>& expected, const std::string& what)
{
    ASSERT_EQ(report.findings.size(), expected.size()) << what << "\n" << listed(report);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const pack::Finding& found = report.findings[i];
        EXPECT_EQ(found.severity, expected[i].severity) << what << " #" << i << "\n" << listed(report);
        EXPECT_EQ(found.path, expected[i].path) << what << " #" << i << "\n" << listed(report);
        EXPECT_NE(found.message.find(expected[i].fragment), std::string::npos)
            << what << " #" << i << ": '" << expected[i].fragment << "' not in\n" << listed(report);
    }
}

TEST_F(Check, TheDemoHasNoFindingAndNamesEveryFileTheShowReads)
{
    pack::CheckReport report = pack::checkShowFolder(folder);
    expectFindings(report, {}, "demo");
    EXPECT_EQ(listed(report), folder + ": 0 errors, 0 warnings\n");
    std::set<std::string> names;
    for (const pack::ShowFile& file : report.files) {
        EXPECT_EQ(file.name, file.source);
        names.insert(file.name);
    }
    EXPECT_EQ(names.size(), report.files.size());
    for (const char* file : {"IMAGES/config-zelvanore.txt", "IMAGES/ville-zelvanore.lwo", "IMAGES/ville/street.bmp",
                             "IMAGES/Font.bmp", "IMAGES/ville-zelvanore.zof", "Musics/main.xm", "IMAGES/telephone2.lwo",
                             "IMAGES/telephone/metal.bmp", "IMAGES/telephonemove1.zof", "IMAGES/text-zelvanore.txt",
                             "IMAGES/telephonemove2.zof", "Musics/mod1.xm", "Musics/mod6.xm"})
        EXPECT_EQ(names.count(file), 1u) << file;
    // The screen-grab surface reads no image, and a texture no surface names is not the show's.
    EXPECT_EQ(names.count("IMAGES/telephone/screen.bmp"), 0u);
    EXPECT_EQ(names.count("IMAGES/ville/neon05.bmp"), 0u);
    ASSERT_EQ(report.modules.size(), 13u);
    EXPECT_EQ(report.modules[0].use, "main");
    EXPECT_TRUE(report.modules[0].loaded);
    EXPECT_EQ(report.modules[0].format, "xm");
    EXPECT_GT(report.modules[0].seconds, 10.0);
    EXPECT_GT(report.modules[0].channels, 0);
    EXPECT_EQ(report.fontWidth, 256);
    EXPECT_EQ(report.fontHeight, 256);
}

TEST_F(Check, EachBreakageAloneGivesExactlyItsFindings)
{
    for (const Breakage& breakage : breakages()) {
        std::string broken = makeDemoFolder();
        ASSERT_FALSE(broken.empty());
        breakage.apply(broken);
        expectFindings(pack::checkShowFolder(broken), breakage.findings, breakage.name);
        removeFolder(broken);
    }
}

TEST_F(Check, AllBreakagesAtOnceComeInTheShowsOrder)
{
    for (const Breakage& breakage : breakages())
        breakage.apply(folder);
    pack::CheckReport report = pack::checkShowFolder(folder);
    expectFindings(report,
                   {kMissingTexture, kUndrawn, kFontCase, kBrokenObject, kGhostName, kNoKey, kLongLine, kZofCutShort,
                    kMissingKeyModule},
                   "all at once");
    // A file found in another letter case is packed under the name the show looks up.
    bool fontListed = false;
    for (const pack::ShowFile& file : report.files)
        fontListed |= file.name == "IMAGES/Font.bmp" && file.source == "IMAGES/FONT.bmp";
    EXPECT_TRUE(fontListed);
}

// An LWO3 object goes through the same reader: its warnings come before what the LightWave mode
// does not draw of it.
TEST_F(Check, AnLwo3ObjectIsCheckedThroughTheSameReader)
{
    cityWithMarbleInLightWaveMode(folder);
    writeText(folder + "/IMAGES/marble.lwo", principledMarbleObject());
    const Expected notUnderstood{Severity::Warning, "IMAGES/marble.lwo",
                                 "material node type 'Principled BSDF' not understood: its attributes named as the "
                                 "Standard node's taken, defaults for the others"};
    expectFindings(pack::checkShowFolder(folder), {notUnderstood, kUndrawn}, "LWO3 marble");
}

TEST_F(Check, AConfigurationWithoutItsTagStopsTheCheckAsItStopsTheShow)
{
    ASSERT_TRUE(replaceInFile(folder + "/" + kConfig, "<Zelvanore_config_file>", ""));
    removeFile(folder, "Musics/main.xm");
    expectFindings(pack::checkShowFolder(folder),
                   {{Severity::Error, kConfig, "no <Zelvanore_config_file> tag: the show stops"}}, "no tag");
}

// The engine's own object table: an object of as many layers as the table has entries does not fit
// beside the camera, and the show stops with its box.
TEST_F(Check, AnObjectThatOverflowsTheObjectTableStopsTheShow)
{
    lwo::Object object;
    for (int i = 0; i < kMaxSceneObjects; ++i) {
        lwo::Layer layer;
        layer.index = static_cast<uint16_t>(i);
        object.layers.push_back(layer);
    }
    lwo::writeFile(folder + "/IMAGES/ville-zelvanore.lwo", lwo::writeLwo2(object));
    expectFindings(pack::checkShowFolder(folder),
                   {{Severity::Error, "IMAGES/ville-zelvanore.lwo",
                     "object table of 1024 entries is full: the show stops with the box \"Saturation d'allocation "
                     "d'objets\""}},
                   "full table");
}

TEST_F(Check, ARecordEndingWithEndMakesTheNextPhaseReadOnInItsFile)
{
    std::string city = folder + "/IMAGES/ville-zelvanore.zof";
    writeText(city, readText(city) + "<end>\n");
    expectFindings(pack::checkShowFolder(folder),
                   {{Severity::Warning, "IMAGES/ville-zelvanore.zof", "does not fill the frames between its keys"},
                    {Severity::Warning, "IMAGES/telephonemove1.zof", "phase 2 does not read it"},
                    {Severity::Error, "IMAGES/ville-zelvanore.zof", "the file ends where phase 2 expects its record"}},
                   "<end>");
}

TEST_F(Check, ConfigurationEntriesTheShowPassesOverOrCannotUse)
{
    std::string config = folder + "/" + kConfig;
    ASSERT_TRUE(replaceInFile(config, "<module_file> 'Musics/mod5.xm'   F10", "<module_file> 'NONE'"));
    ASSERT_TRUE(replaceInFile(config, "<interface_zof_file2>", "<interface_zof_file3>"));
    ASSERT_TRUE(replaceInFile(config, "'Musics/main.xm'", "'IMAGES/Font.bmp'"));
    ASSERT_TRUE(replaceInFile(config, "<end>", "<module_file> 'a' <module_file> 'b'\n<end>"));
    pack::CheckReport report = pack::checkShowFolder(folder);
    expectFindings(report,
                   {{Severity::Warning, kConfig, "unknown tag <interface_zof_file3>"},
                    {Severity::Warning, kConfig, "2 <module_file> tag(s) after the twelfth"},
                    {Severity::Error, "IMAGES/Font.bmp", "not a module the music library plays"},
                    {Severity::Error, kConfig, "no <interface_zof_file2>: phase 3 has no animation"}},
                   "configuration");
    ASSERT_EQ(report.modules.size(), 13u);
    EXPECT_EQ(report.modules[10].use, "F10");
    EXPECT_EQ(report.modules[10].path, "NONE");
}

// With <lightwave_scenes> ON the check reads a scene file as the show then lays it out: the scene
// reader's notes, a LoadObjectLayer item whose object lacks the layer, and (with the LightWave
// surfaces) the lights not drawn as such; the design's reader, without the tag, says none of it.
TEST_F(Check, WithLightWaveScenesAScenesItemsAreCheckedAsTheShowLaysThemOut)
{
    writeText(folder + "/IMAGES/city.lws",
              "LWSC\n3\n\nLoadObjectLayer 1 10000000 IMAGES/ville-zelvanore.lwo\n"
              "LoadObjectLayer 9 10000001 IMAGES/ville-zelvanore.lwo\nParentItem 10000007\n"
              "AddLight 20000000\nLightName Strip\nLightType 3\n");
    std::string config = folder + "/" + kConfig;
    ASSERT_TRUE(replaceInFile(config, "'IMAGES/ville-zelvanore.lwo'", "'IMAGES/city.lws'"));
    const std::vector<Expected> none;
    expectFindings(pack::checkShowFolder(folder), none, "the design's reader");

    ASSERT_TRUE(replaceInFile(config, "<fullscreen> OFF", "<fullscreen> OFF\n<lightwave_scenes> ON"));
    const std::vector<Expected> laidOut = {
        {Severity::Warning, "IMAGES/city.lws", "names no item of the scene"},
        {Severity::Warning, "IMAGES/city.lws", ": the object has no such layer; the item stands without it"},
    };
    expectFindings(pack::checkShowFolder(folder), laidOut, "laid out");

    ASSERT_TRUE(replaceInFile(config, "<lightwave_scenes> ON", "<lightwave_scenes> ON\n<lightwave_surfaces> ON"));
    std::vector<Expected> lit = laidOut;
    lit.push_back({Severity::Warning, "IMAGES/city.lws", "a linear light, drawn as a point light"});
    expectFindings(pack::checkShowFolder(folder), lit, "laid out and lit");
}

// Files the show reads from outside its folder: one folder up a warning each (the packages carry
// them beside the folder), further up or by an absolute path an error that says how to move them
// in; a ".." that stays inside the folder is no finding.
TEST_F(Check, EachFileReadFromOutsideTheShowFolderIsNamed)
{
    std::filesystem::path beside = std::filesystem::path(folder).parent_path();
    std::string parentName = beside.filename().string();
    std::filesystem::create_directories(beside / "Images");
    std::filesystem::copy_file(folder + "/IMAGES/ville/street.bmp", beside / "Images/brick.bmp");
    writeText((beside / "LWO/crate.lwo").string(), boxShowing("Crate", "../Images/brick.bmp"));
    std::string pinned = (beside / "Images/brick.bmp").string();
    writeText(folder + "/IMAGES/pinned.lwo", boxShowing("Pinned", pinned));
    writeText(folder + "/IMAGES/city.lws", "LWSC\n1\n\nLoadObject IMAGES/../IMAGES/ville-zelvanore.lwo\n"
                                           "LoadObject ../LWO/crate.lwo\nLoadObject ../../" + parentName +
                                           "/LWO/crate.lwo\nLoadObject IMAGES/pinned.lwo\n");
    ASSERT_TRUE(replaceInFile(folder + "/" + kConfig, "'IMAGES/ville-zelvanore.lwo'", "'IMAGES/city.lws'"));
    pack::CheckReport report = pack::checkShowFolder(folder);
    expectFindings(report,
                   {{Severity::Warning, "../LWO/crate.lwo", "outside the show folder, one folder up: the packages carry "
                                                            "it beside the show folder"},
                    {Severity::Warning, "../Images/brick.bmp", "outside the show folder, one folder up"},
                    {Severity::Error, "../../" + parentName + "/LWO/crate.lwo",
                     "2 folders above the show folder: the packages carry files at most one folder up, beside the "
                     "show folder; move it into the show folder (as 'IMAGES/crate.lwo') or beside it (as '../" +
                         parentName + "/LWO/crate.lwo')"},
                    {Severity::Error, pinned, "an absolute path: the packages carry no file named so; move it into "
                                              "the show folder (as 'IMAGES/brick.bmp') or beside it (as "
                                              "'../brick.bmp')"}},
                   "outside");
    std::set<std::string> names;
    for (const pack::ShowFile& file : report.files)
        names.insert(file.name);
    for (const std::string& name : {std::string("IMAGES/../IMAGES/ville-zelvanore.lwo"), std::string("../LWO/crate.lwo"),
                                    std::string("../Images/brick.bmp"), pinned})
        EXPECT_EQ(names.count(name), 1u) << name;
}

// A scene file named as a phase's animation: with <lightwave_scenes> ON the show views the phase
// through the scene's camera (the scene read once when it is also the phase's object), so the check
// reads it as the show plays it and names what the show does not take of the camera; without the
// tag it is no animation file, as before.
TEST_F(Check, WithLightWaveScenesASceneNamedAsAnAnimationIsItsCamera)
{
    writeText(folder + "/IMAGES/city.lws",
              "LWSC\n3\n\nFirstFrame 0\nLastFrame 60\nFramesPerSecond 30\n"
              "LoadObjectLayer 1 10000000 IMAGES/ville-zelvanore.lwo\nParentItem 10000007\n"
              "AddCamera 30000000\nCameraName Eye\n");
    std::string config = folder + "/" + kConfig;
    ASSERT_TRUE(replaceInFile(config, "'IMAGES/ville-zelvanore.lwo'", "'IMAGES/city.lws'"));
    ASSERT_TRUE(replaceInFile(config, "'IMAGES/ville-zelvanore.zof'", "'IMAGES\\City.lws'"));
    const std::vector<Expected> noAnimation = {
        {Severity::Warning, "IMAGES\\City.lws", "found only as 'IMAGES/city.lws'"},
        {Severity::Error, "IMAGES\\City.lws", "no Zuno_Object_File word: the show logs \"<IMAGES\\City.lws> n'est pas"},
    };
    expectFindings(pack::checkShowFolder(folder), noAnimation, "the design's reader");

    ASSERT_TRUE(replaceInFile(config, "<fullscreen> OFF", "<fullscreen> OFF\n<lightwave_scenes> ON"));
    const std::vector<Expected> camera = {
        {Severity::Warning, "IMAGES/city.lws", "names no item of the scene"},
        {Severity::Warning, "IMAGES/City.lws", "found only as 'IMAGES/city.lws'"},
        {Severity::Warning, "IMAGES/City.lws", "camera \"Eye\" has no ZoomFactor: the show's own lens stands in"},
    };
    pack::CheckReport report = pack::checkShowFolder(folder);
    expectFindings(report, camera, "the scene's camera");
    EXPECT_TRUE(std::any_of(report.files.begin(), report.files.end(),
                            [](const pack::ShowFile& f) { return f.name == "IMAGES/City.lws"; }));
}

TEST_F(Check, TheJsonReportSaysWhatTheTextSays)
{
    damageTelephone(folder);
    removeFile(folder, "Musics/mod6.xm");
    pack::CheckReport report = pack::checkShowFolder(folder);
    std::optional<JsonValue> json = parseJson(pack::jsonReport(report));
    ASSERT_TRUE(json) << pack::jsonReport(report);
    EXPECT_EQ((*json)["errors"].number, 2);
    EXPECT_EQ((*json)["warnings"].number, 0);
    const JsonValue& findings = (*json)["findings"];
    ASSERT_EQ(findings.items.size(), report.findings.size());
    std::string text;
    for (const JsonValue& f : findings.items)
        text += f["severity"].text + ": " + f["path"].text + ": " + f["message"].text + "\n";
    EXPECT_EQ(text + (*json)["summary"].text + "\n", pack::textReport(report));
    EXPECT_EQ((*json)["modules"][6]["use"].text, "F6");
    EXPECT_FALSE((*json)["modules"][6]["loaded"].boolean);
    EXPECT_EQ((*json)["font"]["width"].number, 256);
}

}  // namespace
