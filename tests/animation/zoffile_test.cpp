// The .zof reader and writer: tags, keys, records, save and read back.
#include "animation/animation.h"
#include "tests/engine/testsupport.h"
#include "tools/lwowriter/lwowriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Checks how .zof text becomes a MotionPlayer's key table and how that table is written back. Each
// fixture test gets a fresh Scene, and the load helper writes the text, runs the player's load and
// returns what was printed. A true result, kept in loaded, means reading stopped at an <end> tag
// with the file still open, so the next load goes on there whatever path it gets. False means the
// end of the file or a file that could not be read. A test that loads through a second
// MotionPlayer must finish that file itself, because TearDown looks at loaded alone.
class ZofTest : public testing::Test {
protected:
    void SetUp() override
    {
        openTestWindow();
        startCapture();
        scene = std::make_unique<Scene>();
        stopCapture();
    }
    // The loop must run before the scene is reset, because load passes the scene and the address
    // of its camera field. The limit of 100 keeps a load that keeps returning true from hanging
    // the run.
    void TearDown() override
    {
        // Leave no record file open for the next test.
        for (int i = 0; i < 100 && loaded; ++i)
            load(scratchPath("unused.zof"), "");
        startCapture();
        scene.reset();
        stopCapture();
    }

    // Writes text to a file (when given) and loads it; returns the log.
    std::string load(const std::string& path, const std::string& text)
    {
        // An empty text leaves the disk alone. Tests use that to load a missing file, a file
        // written earlier, or the next record of an open file.
        if (!text.empty())
            writeTextFile(path, text);
        startCapture();
        // The player gets the address of the camera field, not its value, so a tag in the file can
        // make the field point to another entry.
        loaded = player.load(scene.get(), &scene->camera, path.c_str());
        return stopCapture();
    }

    // The entry is not checked against the table, so look at lastKey first when a test may leave
    // the table shorter.
    float x(int entry) const { return player.keys[entry].position[0]; }

    std::unique_ptr<Scene> scene;
    MotionPlayer player;
    bool loaded = false;
};

// The text before the Zuno_Object_File word is skipped. With no <end> in the file, load runs to
// its end, fills the gap between the keys and rebuilds the lists.
TEST_F(ZofTest, TwoKeysAreInterpolatedAndTheListsRebuilt)
{
    std::string path = scratchPath("two.zof");
    std::string log = load(path, "some words first Zuno_Object_File\n<keyframe> 0 <pos> 0 0 0 <ang> 0 0 0\n"
                                 "<keyframe> 10 <pos> 9 0 0 <ang> 0 90 0\n");
    EXPECT_FALSE(loaded);
    EXPECT_EQ(log, "Tarvelin3DV3:: Chargement de:<" + path + ">\nTarvelin3DV3:: Premier Record\n");
    EXPECT_EQ(player.lastKey, 10);
    EXPECT_EQ(x(0), 0.0f);
    // Entry 1 still has the value of key 0, so the 9 units are spread over the nine steps from
    // entry 1 to entry 10. Entry 9 gets 9 * 8 / 9 = 8, and its angle 90 * 8 / 9 = 80.
    EXPECT_EQ(x(1), 0.0f);
    EXPECT_FLOAT_EQ(x(2), 9.0f / 9.0f);
    EXPECT_FLOAT_EQ(x(9), 8.0f);
    EXPECT_FLOAT_EQ(player.keys[9].angles[1], 80.0f);
    EXPECT_EQ(player.object, scene->camera);
    EXPECT_TRUE(scene->listsBuilt);
}

// The file on disk is Moves.ZOF but moves.zof is asked for. The log must show the name as it was
// asked for, not the one found.
TEST_F(ZofTest, AFileNamedInOtherLetterCasesIsReadUnderItsWrittenName)
{
    writeTextFile(scratchPath("Moves.ZOF"), "Zuno_Object_File <keyframe> 4 <pos> 4 0 0 <ang> 0 0 0\n");
    std::string written = scratchPath("moves.zof");
    std::string log = load(written, "");
    EXPECT_EQ(log, "Tarvelin3DV3:: Chargement de:<" + written + ">\nTarvelin3DV3:: Premier Record\n");
    EXPECT_EQ(player.lastKey, 4);
    EXPECT_FLOAT_EQ(x(4), 4.0f);
}

TEST_F(ZofTest, ACrlfFileReadsLikeItsLfTwin)
{
    const std::string text = "Zuno_Object_File\n<anim_speed> 30\n<keyframe> 0 <pos> 0 1 2 <ang> 0 0 0\n"
                             "<keyframe> 6 <pos> 6.5 1 2 <ang> 0 30 0\n";
    std::string lfLog = load(scratchPath("lf.zof"), text);
    // Copied by value, because the second load writes into the same player's table.
    const MotionKey lastLf = player.keys[6];
    const int speedLf = player.animSpeed;
    const float middleLf = x(3);
    std::string crlfLog = load(scratchPath("crlf.zof"), withCrlf(text));
    EXPECT_EQ(player.lastKey, 6);
    // Checked against the number itself, so that two loads which both ignored the tag could not
    // pass by being equal.
    EXPECT_EQ(speedLf, 30);
    EXPECT_EQ(player.animSpeed, speedLf);
    EXPECT_FLOAT_EQ(player.keys[6].position[0], lastLf.position[0]);
    EXPECT_FLOAT_EQ(player.keys[6].position[2], 2.0f);
    EXPECT_FLOAT_EQ(player.keys[6].angles[1], lastLf.angles[1]);
    EXPECT_FLOAT_EQ(x(3), middleLf);
    EXPECT_EQ(crlfLog.find('\r'), std::string::npos);
    EXPECT_EQ(lfLog.find('\r'), std::string::npos);
}

// Each row is one file text with the last key, the x positions and the log part it must give. The
// rows share one scratch file and one player.
TEST_F(ZofTest, TagCases)
{
    struct Case {
        const char* name;
        std::string text;
        int lastKey;
        std::vector<std::pair<int, float>> x;  // entry, position x
        std::string logPart;                   // must appear in the log ("" for none)
    };
    // The octal row reads 010 as 8. In the row with two <pos> tags the second one wins, so x is 2.
    // In the last row <end> is glued to 200 letters: taken as a tag, it would stop the load before
    // the key and make it return true.
    const Case cases[] = {
        {"octal keyframe", "Zuno_Object_File <keyframe> 010 <pos> 8 0 0 <ang> 0 0 0", 8, {{8, 8}}, ""},
        {"pos and ang before any keyframe store key 0", "Zuno_Object_File <ang> 0 0 0 <pos> 3 0 0", 0, {{0, 3}}, ""},
        {"two pos after one keyframe store a key with the old angles",
         "Zuno_Object_File <keyframe> 2 <pos> 1 0 0 <pos> 2 0 0", 2, {{2, 2}}, ""},
        {"a smaller keyframe drops the keys above it",
         "Zuno_Object_File <keyframe> 9 <pos> 9 0 0 <ang> 0 0 0 <keyframe> 4 <pos> 4 0 0 <ang> 0 0 0", 4, {{4, 4}}, ""},
        {"writer's Version: and target lines are not tags",
         "Zuno_Object_File Version: 1 <keyframe> 1 <pos> 1 0 0 <ang> 0 0 0 <target> 5 5 5", 1, {{1, 1}}, ""},
        {"old version", "Zuno_Object_File Version 2", 0, {}, "Tarvelin3DV3:: Le fichier .zof est une ancienne version, support non garanti.\n"},
        {"version 3", "Zuno_Object_File Version 3", 0, {}, "Tarvelin3DV3:: Chargement d'un .zof en Version 3, Camera par defaut\n"},
        {"an over-long word is one word", "Zuno_Object_File " + std::string(200, 'w') + "<end> <pos> 1 0 0 <ang> 0 0 0",
         0, {{0, 1}}, ""},
    };
    for (const Case& c : cases) {
        // Without this the last key of the row before would stay. The old version row expects 0
        // but follows a row that ends at 1.
        player.resizeKeys(0);
        std::string log = load(scratchPath("case.zof"), c.text);
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_EQ(player.lastKey, c.lastKey) << c.name;
        for (auto [entry, value] : c.x)
            EXPECT_FLOAT_EQ(x(entry), value) << c.name << " entry " << entry;
        if (!c.logPart.empty()) {
            EXPECT_NE(log.find(c.logPart), std::string::npos) << c.name << ": " << log;
        }
    }
}

// A missing file and a file without the Zuno_Object_File word both give false. The second text has
// a key at 5, so a lastKey of 0 shows that its tags were not acted on.
TEST_F(ZofTest, FilesThatCannotBeReadLeaveThePlayerAsItWas)
{
    std::string missing = scratchPath("missing.zof");
    EXPECT_EQ(load(missing, ""), "Tarvelin3DV3:: Chargement de:<" + missing + ">\nTarvelin3DV3:: Premier Record\n"
                                 "Tarvelin3DV3:: Probleme lors d'une tentative de lecture de:<" + missing + ">\n");
    EXPECT_FALSE(loaded);
    std::string plain = scratchPath("plain.txt");
    std::string log = load(plain, "<keyframe> 5 <pos> 1 1 1 <ang> 1 1 1\n");
    EXPECT_NE(log.find("Tarvelin3DV3:: <" + plain + "> n'est pas un fichier .zof!\n"), std::string::npos);
    EXPECT_EQ(player.lastKey, 0);
    EXPECT_EQ(player.object, nullptr);
    EXPECT_FALSE(scene->listsBuilt);
}

// The loads build on each other: the first one moves the camera field to the tower, and the later
// renames reach the tower through that field.
TEST_F(ZofTest, NameSelectionPicksRenamesOrReportsTheEntry)
{
    SceneObject* tower = scene->addObject("tower");
    std::string log = load(scratchPath("sel.zof"), "Zuno_Object_File <name_selection> 'tower' <pos> 1 0 0 <ang> 0 0 0");
    EXPECT_EQ(scene->camera, tower);  // the slot is the Scene's camera field
    EXPECT_EQ(player.object, tower);

    SceneObject* original = scene->objects[0];
    load(scratchPath("sel.zof"), "Zuno_Object_File <name_selection> 'camera2' <pos> 2 0 0 <ang> 0 0 0");
    // "camera" in the name: the entry the camera field designates (now the tower) is renamed.
    EXPECT_STREQ(tower->name, "camera2");
    EXPECT_EQ(player.object, tower);
    EXPECT_STREQ(original->name, "camera");

    // The name is longer than the reader keeps: the message shows its first 127 characters.
    std::string longName(300, 'n');
    log = load(scratchPath("sel.zof"), "Zuno_Object_File <name_selection> '" + longName +
                                           "' <keyframe> 3 <pos> 3 0 0 <ang> 0 0 0");
    EXPECT_NE(log.find("Tarvelin3DV3:: " + longName.substr(0, 127) + " Objet Introuvable!! \n"), std::string::npos);
    EXPECT_EQ(player.keys[3].isSet, 0);  // no current object: the key is not stored

    // The name has 106 characters and the entry keeps 31 of them, \"camera\" and 25 times c. The
    // tower is renamed although the selection before it failed.
    std::string longCamera = "camera" + std::string(100, 'c');
    load(scratchPath("sel.zof"), "Zuno_Object_File <name_selection> '" + longCamera + "'");
    EXPECT_EQ(std::string(tower->name), longCamera.substr(0, 31));
}

// Whole numbers may be hexadecimal: 0x1e is 30. The ratio 1.5 has an exact float value, so it can
// be compared with EXPECT_EQ.
TEST_F(ZofTest, SpeedAndPixelRatioAreTaken)
{
    load(scratchPath("speed.zof"), "Zuno_Object_File <anim_speed> 0x1e <pixel_ratio> 1.5");
    EXPECT_EQ(player.animSpeed, 30);
    EXPECT_EQ(scene->pixelRatio, 1.5f);
}

TEST_F(ZofTest, SavedAnimationReadsBackWithTheSameKeys)
{
    // Sizes the table up to the last frame used below, 20, which is also the lastKey the reader
    // must end with.
    player.resizeKeys(20);
    const float positions[3][3] = {{1.25f, -2.5f, 3.75f}, {10, 20, 30}, {-4, 0.5f, 99.99f}};
    const float angles[3][3] = {{0, 90, 180}, {-45, 12.34f, 0}, {360, 1, 2}};
    const int frames[3] = {0, 7, 20};
    for (int k = 0; k < 3; ++k)
        player.setKey(frames[k], scene.get(), scene->camera, positions[k], angles[k]);
    player.animSpeed = 25;
    std::string path = scratchPath("saved.zof");
    ASSERT_TRUE(player.save(path.c_str()));
    std::string text = readTextFile(path);
    // The header is compared as a whole up to the first <name_selection>, so an extra or moved
    // line fails too. The ratio is written with four decimals.
    EXPECT_EQ(text.substr(0, text.find("<name_selection>")),
              "Zuno_Object_File\nVersion: 4\n<pixel_ratio> 1.3333\n<anim_speed> 25\n");
    EXPECT_NE(text.find("<name_selection> 'camera'\n  <keyframe> 0\n  <pos> 1.25 -2.50 3.75\n  <ang> 0.00 90.00 180.00\n"),
              std::string::npos);

    MotionPlayer reader;
    startCapture();
    EXPECT_TRUE(reader.load(scene.get(), &scene->camera, path.c_str()));  // ends with <end>
    stopCapture();
    EXPECT_EQ(reader.lastKey, 20);
    EXPECT_EQ(reader.animSpeed, 25);
    for (int j = 0; j <= 20; ++j) {
        // Where no key was set, just the flag is compared. It must still be unset after reading.
        EXPECT_EQ(reader.keys[j].isSet, player.keys[j].isSet) << j;
        if (!player.keys[j].isSet)
            continue;
        for (int c = 0; c < 3; ++c) {
            // The file holds two decimals, so a value may come back changed by up to half of the
            // last one, 0.005.
            EXPECT_NEAR(reader.keys[j].position[c], player.keys[j].position[c], 0.005f) << j;
            EXPECT_NEAR(reader.keys[j].angles[c], player.keys[j].angles[c], 0.005f) << j;
        }
    }
    // Between records: finish this file.
    startCapture();
    EXPECT_FALSE(reader.load(scene.get(), &scene->camera, "ignored"));
    stopCapture();
}

// Three records are read by three loads. The first two stop at <end>, and the third reaches the
// end of the file, which is when the gaps are filled and the lists built.
TEST_F(ZofTest, RecordsFollowEachOtherInOneFile)
{
    scene->addObject("wheel");
    std::string path = scratchPath("records.zof");
    std::string log = load(path, "Zuno_Object_File\n<keyframe> 2 <pos> 2 0 0 <ang> 0 0 0 <end>\n"
                                 "<name_selection> 'wheel' <keyframe> 4 <pos> 4 0 0 <ang> 0 0 0 <end>\n"
                                 "<keyframe> 6 <pos> 6 0 0 <ang> 0 0 0\n");
    EXPECT_TRUE(loaded);
    EXPECT_EQ(player.lastKey, 2);
    EXPECT_EQ(player.keys[1].isSet, 0);
    EXPECT_EQ(x(1), 0.0f);  // not interpolated at <end>
    EXPECT_FALSE(scene->listsBuilt);

    // The path names no file that was written. It appears in the log, but the reading goes on in
    // records.zof.
    log = load(scratchPath("any other path.zof"), "");
    EXPECT_EQ(log, "Tarvelin3DV3:: Chargement de:<" + scratchPath("any other path.zof") +
                       ">\nTarvelin3DV3:: Record Suivant\n");
    EXPECT_TRUE(loaded);
    EXPECT_EQ(player.object, scene->findObject("wheel"));
    EXPECT_EQ(player.lastKey, 4);

    load(path, "");
    EXPECT_FALSE(loaded);  // the end of the file
    EXPECT_EQ(player.lastKey, 6);
    // No record has a key at 5, so this value comes from the filling done at the end of the file.
    EXPECT_FLOAT_EQ(x(5), 5.0f);
    EXPECT_TRUE(scene->listsBuilt);

    // This load stops at the first <end> again and leaves the file open. TearDown needs two more
    // loads to finish it: one for the wheel record, one for the last.
    log = load(path, "");
    EXPECT_NE(log.find("Premier Record"), std::string::npos);  // the file starts again
    EXPECT_TRUE(loaded);
}

// appendRecord takes no path, so it depends on the save before it.
TEST_F(ZofTest, AppendRecordAddsToTheLastSavedFile)
{
    const float p[3] = {1, 2, 3};
    player.setKey(0, scene.get(), scene->camera, p, p);
    std::string path = scratchPath("append.zof");
    ASSERT_TRUE(player.save(path.c_str()));
    ASSERT_TRUE(player.appendRecord());
    std::string text = readTextFile(path);
    std::size_t first = text.find("<end>\n");
    ASSERT_NE(first, std::string::npos);
    // \"<end>\\n\" has 6 characters and \"<name_selection>\" has 16, so this is the text right
    // after the first record.
    EXPECT_EQ(text.substr(first + 6, 16), "<name_selection>");  // no second header
    // The search starts at 1 to pass over the header at the start of the file.
    EXPECT_EQ(text.find("Zuno_Object_File", 1), std::string::npos);

    MotionPlayer reader;
    startCapture();
    EXPECT_TRUE(reader.load(scene.get(), &scene->camera, path.c_str()));
    EXPECT_TRUE(reader.load(scene.get(), &scene->camera, path.c_str()));
    // Both records end with <end>, so a third load is needed to meet the end of the file.
    EXPECT_FALSE(reader.load(scene.get(), &scene->camera, path.c_str()));
    stopCapture();
}

// Covers a player with no keys, a folder that does not exist, and a player whose Scene is gone.
// Each save must return false and print a warning.
TEST_F(ZofTest, SaveWithoutAnimationOrWritableFileWarns)
{
    startCapture();
    EXPECT_FALSE(player.save(scratchPath("nothing.zof").c_str()));
    std::string log = stopCapture();
    EXPECT_EQ(log, "[Vireo-Lunt2 Warning]:: Attention, <Pas d'animation a sauvegarder!>\n");

    const float p[3] = {1, 2, 3};
    player.setKey(0, scene.get(), scene->camera, p, p);
    std::string bad = scratchPath("no/such/dir.zof");
    startCapture();
    EXPECT_FALSE(player.save(bad.c_str()));
    EXPECT_EQ(stopCapture(),
              "[Vireo-Lunt2 Warning]:: Attention, <Probleme lors d'une tentative de sauvegarde de:<" + bad + ">>\n");

    startCapture();
    scene.reset();
    EXPECT_FALSE(player.save(scratchPath("gone.zof").c_str()));  // its Scene was destroyed
    EXPECT_NE(stopCapture().find("Pas d'animation a sauvegarder!"), std::string::npos);
    scene = std::make_unique<Scene>();
}

// Loading an object in the middle of a record moves the camera field and the player to the new
// entry and drops the keys read so far. The <pos> 7 pair is therefore lost, and key 0 with x 1 is
// what remains.
TEST_F(ZofTest, LoadObjectAnimatesTheNewEntryAndEmptiesTheTable)
{
    lwo::Object object;
    lwo::Layer layer;
    lwo::addBox(layer, {0, 0, 0}, {1, 1, 1}, lwo::tagIndex(object, "Box"));
    object.layers.push_back(layer);
    std::string objectPath = scratchPath("box.lwo");
    lwo::writeFile(objectPath, lwo::writeLwo2(object));

    std::string log = load(scratchPath("obj.zof"), "Zuno_Object_File <keyframe> 5 <pos> 5 0 0 <ang> 0 0 0\n"
                                                   "<load_object> '" + objectPath + "'\n"
                                                   // The key index stays 5, outside the emptied table.
                                                   "<pos> 7 0 0 <ang> 0 0 0\n"
                                                   "<keyframe> 0 <pos> 1 0 0 <ang> 0 0 0\n");
    EXPECT_NE(log.find("box.lwo Chargement ok"), std::string::npos) << log;
    // Stops the test here on failure, since objects[1] is read next.
    ASSERT_EQ(scene->objectCount, 2);
    EXPECT_EQ(scene->camera, scene->objects[1]);
    EXPECT_EQ(player.object, scene->objects[1]);
    EXPECT_EQ(player.lastKey, 0);  // the keys before the object were dropped
    EXPECT_FLOAT_EQ(x(0), 1.0f);

    std::string saved = scratchPath("obj-saved.zof");
    // The saved text must load the object before it selects it. The entry's name is the last part
    // of the object's path.
    ASSERT_TRUE(player.save(saved.c_str()));
    EXPECT_NE(readTextFile(saved).find("<load_object> '" + objectPath + "'\n<name_selection> 'box.lwo'\n"),
              std::string::npos);
}

// Uses no fixture, since that would open a window and build a Scene.
TEST(ZofWithoutSceneTest, LoadingWithoutASceneEndsTheProgram)
{
    // In this style the child process runs the test again from its start, so scratchPath must give
    // the same path in both processes.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    std::string path = scratchPath("noscene.out");
    // EXPECT_EXIT matches stderr, so the child sends stdout to a file that the parent reads
    // afterwards. Exit code 3 tells a failed freopen from the expected 255.
    EXPECT_EXIT(
        {
            if (!std::freopen(path.c_str(), "w", stdout))
                std::exit(3);
            unsetenv("DISPLAY");
            MotionPlayer player;
            SceneObject* slot = nullptr;
            player.load(nullptr, &slot, "any.zof");
        },
        testing::ExitedWithCode(255), "");
    EXPECT_EQ(readTextFile(path),
              "Erreur dans le Chargement d'un .zof, l'instance ou l'objet n'existe pas! [OveltTools Error]\n");
}

}  // namespace
