// LightWave scene files: keywords, the sampled camera table, and the loadFile dispatch.
#include "engine/engine.h"
#include "tests/engine/testsupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// The fields a scene-file read writes, outside any Scene.
struct SceneFileRecord {
    int previewFirstFrame = 0;
    int previewLastFrame = 0;
    // Zero-initialised, so frameTable is null until a read creates a table; the tests use that to
    // tell "no table" from an empty one.
    SceneObject camera{};
    // The target takes the address of a camera pointer, not of the camera, so the record needs
    // this extra variable to point at.
    SceneObject* cameraSlot = &camera;
    std::vector<std::string> loaded;

    // The record owns the table a read leaves behind. Without one the pointer is null, which free
    // accepts.
    ~SceneFileRecord() { std::free(camera.frameTable); }

    // Writes text to a scratch file and reads it back through the real parser, with this record as
    // the callback's context. Repeated calls overwrite the file but keep the record's state: the
    // preview range, the camera and the list of loaded paths carry over.
    SceneFileResult read(const std::string& text)
    {
        std::string path = scratchPath("scene.lws");
        writeTextFile(path, text);
        SceneFileTarget target{&previewFirstFrame, &previewLastFrame, &cameraSlot, remember, this, nullptr};
        return readSceneFile(path.c_str(), target);
    }

    // Static because the target holds a plain function pointer; context leads back to the record.
    // It answers false, as for an object that could not be loaded, and the reads still go on to
    // later keywords and return Read.
    static bool remember(void* context, const char* path)
    {
        static_cast<SceneFileRecord*>(context)->loaded.push_back(path);
        return false;
    }
};

// A CameraMotion key line: position, heading/pitch/bank, scale, frame and spline values.
std::string key(float x, float y, float z, float h, int frame)
{
    // Nine numbers come before the frame, matching the channel count of 9 that the tests write
    // ahead of their keys.
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + " " + std::to_string(h) +
           " 0 0 1 1 1 " + std::to_string(frame) + " 0 0 0 0\n";
}

TEST(SceneFileTest, CameraMotionIsSampledByRepeatedAddition)
{
    SceneFileRecord scene;
    startCapture();
    ASSERT_EQ(scene.read("LWSC\n1\nPreviewLastFrame 60\nCameraMotion (unnamed)\n9\n2\n" + key(0, 0, 0, 0, 0) +
                         key(0, 0, -30, 0, 30)),
              SceneFileResult::Read);
    EXPECT_EQ(stopCapture(), "Tarvelin3DV3:: Chargement d'une scene en cours\n"
                             "Tarvelin3DV3::  Mouvement Camera en cours de calcul\n"
                             "Tarvelin3DV3:: nouvelle cle\n"
                             "Tarvelin3DV3:: fin de chargement\n");
    // The table has two records more than PreviewLastFrame: 60 gives 62.
    ASSERT_EQ(scene.camera.frameCount, 62);
    float z = 0.0f;
    // From 0 to -30 over 30 frames is a step of -1 per frame. The expected value is built by the
    // same repeated addition, so an exact comparison is possible.
    for (int f = 0; f < 30; ++f, z += -1.0f) {
        EXPECT_EQ(scene.camera.frameTable[f].position[2], z) << f;
        EXPECT_EQ(scene.camera.frameTable[f].angles[0], 0.0f) << f;
    }
    // The second key's own frame is not written: records 0 to 29 are sampled, and record 30
    // onwards keeps the zeros of the new table.
    for (int f = 30; f < 62; ++f)
        EXPECT_EQ(scene.camera.frameTable[f].position[2], 0.0f) << "not written: " << f;
}

TEST(SceneFileTest, KeywordCases)
{
    struct Case {
        const char* name;
        std::string text;
        int frameCount;                 // -1: no table
        // For the heading case, 0 to 90 degrees over 10 frames is 9 per record, so record 5 holds
        // 45 and record 9 holds 81.
        std::vector<std::pair<int, float>> heading;  // record, expected angles[0]
        // A key at frame 100 with x = 100 gives a step of 1; with only five records, the last one,
        // record 4, holds 4. Without PreviewLastFrame the range is 0, so two records exist, and 10
        // over 5 frames puts 2 in record 1.
        std::vector<std::pair<int, float>> x;        // record, expected position[0]
        int previewFirst;
        std::vector<std::string> loaded;
    };
    // Some expectations follow from small rules. Numbers may be hexadecimal, so 0x10 is 16. A
    // range of -7 plus two is below zero and gives zero records, yet the read succeeds. Layer
    // lines drop an eight-digit item id, while the shorter 1234 stays part of the file name; they
    // also drop trailing blanks and the carriage return, and a line with no name adds nothing.
    // Keys inside envelope blocks create no table at all.
    const Case cases[] = {
        {"second key on frame 0 counts as frame 1",
         "PreviewLastFrame 4 CameraMotion c 9 2 " + key(7, 0, 0, 0, 0) + key(9, 0, 0, 0, 0), 6, {}, {{0, 7}, {1, 0}}, 0,
         {}},
        {"heading goes into the first angle", "PreviewLastFrame 20 CameraMotion c 9 2 " + key(0, 0, 0, 0, 0) +
         key(0, 0, 0, 90, 10), 22, {{5, 45}, {9, 81}}, {}, 0, {}},
        {"a key beyond the table fills it to its end", "PreviewLastFrame 3 CameraMotion c 9 2 " + key(0, 0, 0, 0, 0) +
         key(100, 0, 0, 0, 100), 5, {}, {{4, 4}}, 0, {}},
        {"camera motion before PreviewLastFrame gets two records",
         "CameraMotion c 9 2 " + key(0, 0, 0, 0, 0) + key(10, 0, 0, 0, 5), 2, {}, {{1, 2}}, 0, {}},
        {"object motion consumes channels x keys numbers, the rest is skipped",
         "ObjectMotion o 9 2\n" + key(1, 1, 1, 1, 0) + key(2, 2, 2, 2, 10) + "PreviewFirstFrame 0x10 LoadObject a.lwo",
         -1, {}, {}, 16, {"a.lwo"}},
        {"no camera motion leaves the table alone", "PreviewLastFrame 99 LoadObject Objects/b.lwo LoadObject c d", -1,
         {}, {}, 0, {"Objects/b.lwo", "c"}},
        {"an over-long token is one token, not a keyword", std::string(1500, 'x') + "LoadObject e.lwo LoadObject f", -1,
         {}, {}, 0, {"f"}},
        {"a negative preview range leaves an empty table",
         "PreviewLastFrame -7 CameraMotion c 9 2 " + key(0, 0, 0, 0, 0) + key(1, 0, 0, 0, 5), 0, {}, {}, 0, {}},
        {"LoadObjectLayer: item ids, blanks, backslashes; each file once",
         "LoadObjectLayer 1 10000000 Objects\\Car Body.lwo\nLoadObjectLayer 2 1000000A Objects\\Car Body.lwo\n"
         "LoadObjectLayer 1 Objects/Wheel.lwo\nLoadObjectLayer 1 10000002   Objects/Spare Wheel.lwo  \r\n"
         "LoadObjectLayer 3\nLoadObjectLayer 1 1234 x.lwo\n",
         -1, {}, {}, 0, {"Objects/Car Body.lwo", "Objects/Wheel.lwo", "Objects/Spare Wheel.lwo", "1234 x.lwo"}},
        {"envelope motion blocks are skipped whole, never sampled as keys",
         "PreviewLastFrame 9\nCameraMotion\nNumChannels 2\nChannel 0\n{ Envelope\n  2\n  Key 0 0 0 0 0 0 0 0 0\n"
         "  Key 5 1 0 0 0 0 0 0 0\n  Behaviors 1 1\n}\nChannel 1\n{ Envelope\n  1\n  Key 0 0 0 0 0 0 0 0 0\n"
         "  Behaviors 1 1\n}\nObjectMotion\nNumChannels 1\nChannel 0\n{ Envelope\n  1\n"
         "  Key 0 0 0 0 0 0 0 0 0\n  Behaviors 1 1\n}\nPreviewFirstFrame 3\nLoadObject a.lwo\n",
         -1, {}, {}, 3, {"a.lwo"}},
        {"a word where a channel block belongs is read as a keyword",
         "ObjectMotion NumChannels 3 Channel 0 { Envelope 1 Key 0 0 0 0 0 0 0 0 0 Behaviors 1 1 } LoadObject b.lwo "
         "CameraMotion NumChannels 6 Channel 0 LoadObject c.lwo",
         -1, {}, {}, 0, {"b.lwo", "c.lwo"}},
    };
    for (const Case& c : cases) {
        // A fresh record per case, because the preview range and the loaded list would otherwise
        // leak into the next one.
        SceneFileRecord scene;
        startCapture();
        EXPECT_EQ(scene.read(c.text), SceneFileResult::Read) << c.name;
        stopCapture();
        if (c.frameCount < 0) {
            EXPECT_EQ(scene.camera.frameTable, nullptr) << c.name;
        } else {
            // ASSERT rather than EXPECT: the lookups below index the table and rely on its having
            // the expected size.
            ASSERT_EQ(scene.camera.frameCount, c.frameCount) << c.name;
        }
        // The samples come from repeated addition, which can round, so these comparisons allow a
        // few units in the last place.
        for (auto [record, value] : c.heading)
            EXPECT_FLOAT_EQ(scene.camera.frameTable[record].angles[0], value) << c.name << " record " << record;
        for (auto [record, value] : c.x)
            EXPECT_FLOAT_EQ(scene.camera.frameTable[record].position[0], value) << c.name << " record " << record;
        EXPECT_EQ(scene.previewFirstFrame, c.previewFirst) << c.name;
        EXPECT_EQ(scene.loaded, c.loaded) << c.name;
    }
}

TEST(SceneFileTest, DamagedMotionsEndWithoutHangingAndHugeTablesAreRefused)
{
    SceneFileRecord truncated;
    // The time limit is part of the test: a reader that trusted the announced counts would loop
    // for billions of turns.
    auto start = std::chrono::steady_clock::now();
    startCapture();
    // Two billion keys are announced, but the text ends within the second, and reading must stop
    // there.
    EXPECT_EQ(truncated.read("PreviewLastFrame 10 CameraMotion c 9 2000000000 " + key(0, 0, 0, 0, 0) + "1 2"),
              SceneFileResult::Read);
    // Channels times keys is 4e18 here, far beyond 32 bits. The block ends at the first word that
    // is not a number, so LoadObject is still seen as a keyword and g is recorded.
    EXPECT_EQ(truncated.read("ObjectMotion o 2000000000 2000000000 1 2 3 LoadObject g"), SceneFileResult::Read);
    // A stray word ends the motion after one of five keys. The numbers of the next key are then
    // skipped as unknown tokens until LoadObject h.
    EXPECT_EQ(truncated.read("PreviewLastFrame 10 CameraMotion c 9 5 " + key(0, 0, 0, 0, 0) + "word " +
                             key(5, 0, 0, 0, 5) + "LoadObject h"),
              SceneFileResult::Read);
    stopCapture();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(truncated.loaded, (std::vector<std::string>{"g", "h"}));

    SceneFileRecord huge;
    startCapture();
    // This is the largest 32-bit int, so the two additional records cannot be counted in an int.
    // The read must report the failure and leave the camera without a table.
    EXPECT_EQ(huge.read("PreviewLastFrame 2147483647 CameraMotion c 9 1 " + key(0, 0, 0, 0, 0)),
              SceneFileResult::FrameTableFailed);
    stopCapture();
    EXPECT_EQ(huge.camera.frameTable, nullptr);

    SceneFileRecord missing;
    // No callback is supplied: the open fails before any object could be named.
    SceneFileTarget target{&missing.previewFirstFrame, &missing.previewLastFrame, &missing.cameraSlot, nullptr, nullptr,
                           nullptr};
    startCapture();
    EXPECT_EQ(readSceneFile(scratchPath("absent.lws").c_str(), target), SceneFileResult::CannotOpen);
    stopCapture();
}

// Runs whole files through Scene::loadFile, which picks the reader from the file's first bytes.
// The window is opened before the Scene is made, since construction needs it. load returns the
// captured log and hands the success flag back through result, so a test can check both.
class LoadFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        openTestWindow();
        scene = std::make_unique<Scene>();
    }
    std::string load(const std::string& path, bool& result)
    {
        startCapture();
        result = scene->loadFile(path.c_str());
        return stopCapture();
    }
    std::unique_ptr<Scene> scene;
};

TEST_F(LoadFileTest, DispatchLogsTheMagicAndRefusesUnknownFormats)
{
    const struct {
        const char* name;
        std::string content;  // empty: no file at all
        // In the "text" case the magic is read up to and including its line end. That newline and
        // the log's own one together produce the empty line.
        std::string log;
    } cases[] = {
        {"text", "LW\nrest", "Tarvelin3DV3:: LW\n\nTarvelin3DV3:: Format inconnu\n"},
        {"short", "FOR", "Tarvelin3DV3:: FOR\nTarvelin3DV3:: Format inconnu\n"},
        {"missing", "", ""},
    };
    for (const auto& c : cases) {
        std::string path = scratchPath(c.name);
        if (!c.content.empty())
            writeTextFile(path, c.content);
        bool result = true;
        std::string log = load(path, result);
        EXPECT_FALSE(result) << c.name;
        if (c.content.empty())
            EXPECT_EQ(log, "Tarvelin3DV3::  '" + path + "' Fichier Inexistant\n");
        else
            EXPECT_EQ(log, c.log) << c.name;
    }
    startCapture();
    // A null path is reported and refused like any other unusable file name.
    EXPECT_FALSE(scene->loadFile(nullptr));
    EXPECT_EQ(stopCapture(), "Tarvelin3DV3::  Pointeur nom fichier foireux \n");
}

// The same with the line ends of a file saved on Windows.
TEST_F(LoadFileTest, SceneFileLoadsItsObjectsAndSamplesTheSceneCamera)
{
    // The object file does not exist on purpose: its failure is logged, but the scene file as a
    // whole still counts as loaded.
    const std::string text = "LWSC\n3\nLoadObject " + scratchPath("absent.lwo") + "\nPreviewLastFrame 8\n"
                             "CameraMotion c 9 2 " + key(0, 0, 0, 0, 0) + key(0, 8, 0, 0, 8);
    for (const std::string& content : {text, withCrlf(text)}) {
        // Each pass needs a new Scene, or the second one would find the camera table and range
        // left by the first.
        scene = std::make_unique<Scene>();
        std::string path = scratchPath("city.lws");
        writeTextFile(path, content);
        bool result = false;
        std::string log = load(path, result);
        EXPECT_TRUE(result);
        EXPECT_NE(log.find("Tarvelin3DV3::  '" + scratchPath("absent.lwo") + "' Fichier Inexistant\n"), std::string::npos);
        EXPECT_EQ(scene->previewLastFrame, 8);
        ASSERT_EQ(scene->camera->frameCount, 10);
        // A rise of 8 over 8 frames is 1 per frame, so record 7 holds 7. The table has 8 + 2
        // records, and the camera remains the only object.
        EXPECT_FLOAT_EQ(scene->camera->frameTable[7].position[1], 7.0f);
        EXPECT_EQ(scene->objectCount, 1);
    }
}

TEST_F(LoadFileTest, BackslashesInThePathAreReadAsSlashes)
{
    std::string path = scratchPath("slashes.lws");
    writeTextFile(path, "LWSC\nPreviewFirstFrame 3\n");
    // The scratch path is absolute, so its folder separators change as well as the one before the
    // file name. On this platform a backslash is an ordinary character, and the altered path opens
    // only if it is converted back.
    std::string windowsPath = path;
    for (char& c : windowsPath)
        if (c == '/')
            c = '\\';
    bool result = false;
    load(windowsPath, result);
    EXPECT_TRUE(result);
    EXPECT_EQ(scene->previewFirstFrame, 3);
}

TEST_F(LoadFileTest, SceneFilesThatLoadThemselvesStopAtTheNestingLimit)
{
    std::string path = scratchPath("loop.lws");
    // The file names itself, so without a limit on nesting the load would never end.
    writeTextFile(path, "LWSC\nLoadObject " + path + "\n");
    bool result = false;
    std::string log = load(path, result);
    EXPECT_TRUE(result);
    EXPECT_NE(log.find("Tarvelin3DV3:: Scene imbriquee trop profondement, '" + path + "' ignoree\n"), std::string::npos);
    // Each read logs its start once, so counting that text counts the reads: eight are nested, the
    // next is logged as ignored, and the outermost load still returns true.
    std::size_t reads = 0;
    for (std::size_t at = log.find("Chargement d'une scene en cours"); at != std::string::npos;
         at = log.find("Chargement d'une scene en cours", at + 1))
        ++reads;
    EXPECT_EQ(reads, 8u);
}

}  // namespace
