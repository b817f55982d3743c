// The configuration reader: tags, values, defaults and the file's bounds.
#include "show/show.h"
#include "tests/show/streams.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs one text through readConfigStream and passes its verdict on unchanged. The stream is closed
// before the caller looks at config, so the checks see only what the reader stored there.
bool readConfigText(const std::string& text, ShowConfig* config)
{
    FILE* file = streamOf(text);
    const bool valid = readConfigStream(file, config);
    std::fclose(file);
    return valid;
}

// Repeated <module_file> tags fill moduleFiles in order, one slot per tag, whereas a repeated
// <ville_lwo_file> replaces the earlier value. The space in 'mod 1.xm' shows that the quotes, not
// blanks, bound a value.
TEST(Config, ReadsEveryTagOfATypicalFile)
{
    ShowConfig config;
    ASSERT_TRUE(readConfigText("<Zelvanore_config_file>\n"
                               "<main_module_file> 'Musics/main.xm'\n"
                               "<module_file> 'Musics/mod 1.xm'\n"
                               "<module_file> 'Musics/mod2.xm'\n"
                               "<module_file> 'NONE'\n"
                               "<ville_lwo_file> 'IMAGES/ville.lwo'\n"
                               "<ville_zof_file> 'IMAGES/ville.zof'\n"
                               "<interface_lwo_file1> 'IMAGES/tel1.lwo'\n"
                               "<interface_lwo_file2> 'IMAGES/tel2.lwo'\n"
                               "<interface_zof_file1> 'IMAGES/move1.zof'\n"
                               "<interface_zof_file2> 'IMAGES/move2.zof'\n"
                               "<fullscreen> ON\n"
                               "<end>\n",
                               &config));
    EXPECT_STREQ(config.mainModuleFile, "Musics/main.xm");
    EXPECT_STREQ(config.moduleFiles[0], "Musics/mod 1.xm");
    EXPECT_STREQ(config.moduleFiles[1], "Musics/mod2.xm");
    // NONE is stored as an ordinary value and takes up its slot; only moduleForKey turns it into a
    // null pointer. The slot after the last tag holds an empty string.
    EXPECT_STREQ(config.moduleFiles[2], "NONE");
    EXPECT_STREQ(config.moduleFiles[3], "");
    EXPECT_STREQ(config.villeLwoFile, "IMAGES/ville.lwo");
    EXPECT_STREQ(config.villeZofFile, "IMAGES/ville.zof");
    EXPECT_STREQ(config.interfaceLwoFile1, "IMAGES/tel1.lwo");
    EXPECT_STREQ(config.interfaceLwoFile2, "IMAGES/tel2.lwo");
    EXPECT_STREQ(config.interfaceZofFile1, "IMAGES/move1.zof");
    EXPECT_STREQ(config.interfaceZofFile2, "IMAGES/move2.zof");
    EXPECT_TRUE(config.fullscreen);
    // F3 (entry 2) reads NONE and chooses nothing; F1 plays its entry.
    EXPECT_EQ(moduleForKey(config, 2), nullptr);
    EXPECT_STREQ(moduleForKey(config, 0), "Musics/mod 1.xm");
    // Key numbers outside the list, above and below, must give null instead of an entry.
    EXPECT_EQ(moduleForKey(config, 12), nullptr);
    EXPECT_EQ(moduleForKey(config, -1), nullptr);
}

// The switches are the sensitive part: ON stands right before the line end, so a carriage return
// kept as part of the word would make it differ from ON and leave the mode off.
TEST(Config, ACrlfFileReadsLikeItsLfTwin)
{
    const std::string text = "<Zelvanore_config_file>\n<main_module_file> 'Musics/main.xm'\n"
                             "<module_file> 'Musics/mod 1.xm'\n<module_file> 'NONE'\n"
                             "<ville_lwo_file> 'IMAGES/ville.lwo'\n<interface_zof_file2> 'IMAGES/move2.zof'\n"
                             "<fullscreen> ON\n<lightwave_surfaces> ON\n<end>\n";
    ShowConfig lf;
    ShowConfig crlf;
    ASSERT_TRUE(readConfigText(text, &lf));
    ASSERT_TRUE(readConfigText(withCrlf(text), &crlf));
    for (int i = 0; i < kModuleCount; ++i)
        EXPECT_STREQ(crlf.moduleFiles[i], lf.moduleFiles[i]) << i;
    // A literal is expected here because comparing the two results with each other would also pass
    // if both were wrong in the same way.
    EXPECT_STREQ(crlf.mainModuleFile, "Musics/main.xm");
    EXPECT_STREQ(crlf.villeLwoFile, lf.villeLwoFile);
    EXPECT_STREQ(crlf.interfaceZofFile2, lf.interfaceZofFile2);
    EXPECT_TRUE(crlf.fullscreen);
    EXPECT_TRUE(crlf.lightwaveSurfaces);
}

TEST(Config, FollowsTheWordRules)
{
    // One text with the two results expected from it; name appears in the failure message to tell
    // the cases apart.
    struct Case {
        const char* name;
        std::string text;
        std::string villeLwo;
        bool fullscreen;
    };
    // Most texts lack <end>, so the end of the file closes a configuration just as well. A valid
    // file without a <ville_lwo_file> value leaves that field empty, not at its built-in path.
    // After that tag the reader skips to the next quote: in "junk 'c' <fullscreen> ON" it drops
    // junk, stores c, then goes on with the following tag, so fullscreen is true.
    const std::vector<Case> cases = {
        {"only the tags", "<Zelvanore_config_file> <end>", "", false},
        {"text before the opening tag", "hello world <Zelvanore_config_file> <ville_lwo_file> 'a'", "a", false},
        {"last occurrence wins", "<Zelvanore_config_file> <ville_lwo_file> 'a' <ville_lwo_file> 'b'", "b", false},
        {"tag after <end> ignored", "<Zelvanore_config_file> <ville_lwo_file> 'a' <end> <ville_lwo_file> 'b'", "a", false},
        {"lower-case on", "<Zelvanore_config_file> <fullscreen> on", "", false},
        {"OFF", "<Zelvanore_config_file> <fullscreen> ON <fullscreen> OFF", "", false},
        {"fullscreen at the end of file", "<Zelvanore_config_file> <fullscreen>", "", false},
        {"line end inside a value", "<Zelvanore_config_file> <ville_lwo_file> 'IMAGES/a\nb.lwo'", "IMAGES/a\nb.lwo", false},
        {"words between tag and quote", "<Zelvanore_config_file> <ville_lwo_file>\n junk 'c' <fullscreen> ON", "c", true},
        {"no closing quote", "<Zelvanore_config_file> <ville_lwo_file> 'to the end", "to the end", false},
        {"no opening quote", "<Zelvanore_config_file> <ville_lwo_file> nothing", "", false},
        {"case-sensitive tags", "<Zelvanore_config_file> <VILLE_LWO_FILE> 'x'", "", false},
    };
    for (const Case& c : cases) {
        ShowConfig config;
        ASSERT_TRUE(readConfigText(c.text, &config)) << c.name;
        // The expected side is a std::string, so this compares characters, not addresses.
        EXPECT_EQ(config.villeLwoFile, c.villeLwo) << c.name;
        EXPECT_EQ(config.fullscreen, c.fullscreen) << c.name;
    }
}

// Each mode's switch: on only with the word ON, the last tag winning, and each apart from the other.
TEST(Config, LightWaveModesOnlyWithTheWordON)
{
    // Pointers to members let the same cases run for both switches: field is the one the tag sets,
    // other the one that must stay off.
    const struct {
        const char* tag;
        bool ShowConfig::*field;
        bool ShowConfig::*other;
    } switches[] = {
        {"<lightwave_surfaces>", &ShowConfig::lightwaveSurfaces, &ShowConfig::lightwaveScenes},
        {"<lightwave_scenes>", &ShowConfig::lightwaveScenes, &ShowConfig::lightwaveSurfaces},
    };
    // Words other than ON turn the switch off again, so "% ON % YES" ends false. Quotes count as
    // part of the word here, which makes 'ON' differ from ON.
    const struct {
        const char* text;  // % stands for the tag
        bool on;
    } cases[] = {
        {"<Zelvanore_config_file> % ON <end>", true},
        {"<Zelvanore_config_file> % on", false},
        {"<Zelvanore_config_file> % OFF", false},
        {"<Zelvanore_config_file> % 'ON'", false},
        {"<Zelvanore_config_file> % ON % YES", false},
        {"<Zelvanore_config_file> % OFF % ON", true},
        {"<Zelvanore_config_file> %", false},
        {"<Zelvanore_config_file> <fullscreen> ON", false},
        {"<Zelvanore_config_file> <end> % ON", false},
    };
    for (const auto& s : switches) {
        for (const auto& c : cases) {
            std::string text = c.text;
            // Replaces every % in turn, so "% OFF % ON" gets the tag twice. The loop ends because
            // the tags themselves contain no %.
            for (std::size_t at; (at = text.find('%')) != std::string::npos;)
                text.replace(at, 1, s.tag);
            ShowConfig config;
            ASSERT_TRUE(readConfigText(text, &config)) << text;
            EXPECT_EQ(config.*s.field, c.on) << text;
            EXPECT_FALSE(config.*s.other) << text;
        }
    }
}

// Made on Windows: the folder and the file in other letter cases than the built-in path.
TEST(Config, AConfigurationInOtherLetterCasesIsRead)
{
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/zelva-config-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string images = std::string(folder) + "/Images";
    ASSERT_EQ(mkdir(images.c_str(), 0755), 0);
    FILE* file = std::fopen((images + "/Config-Zelvanore.TXT").c_str(), "w");
    ASSERT_NE(file, nullptr);
    // The doubled backslash is a single one in the file, and the value is expected back with it
    // unchanged.
    std::fputs("<Zelvanore_config_file> <ville_lwo_file> 'Objects\\City.lwo' <lightwave_surfaces> ON <end>", file);
    std::fclose(file);
    char previous[1024];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // readShowConfig takes no path and looks from the working directory, so the test has to move
    // there. That directory belongs to the whole process, hence the saved copy in previous.
    ASSERT_EQ(chdir(folder), 0);
    ShowConfig config;
    readShowConfig(&config);
    ASSERT_EQ(chdir(previous), 0);
    // Removal goes from the inside out because rmdir only takes empty folders. It comes before the
    // expectations, which need nothing but config.
    std::remove((images + "/Config-Zelvanore.TXT").c_str());
    rmdir(images.c_str());
    rmdir(folder);
    EXPECT_STREQ(config.villeLwoFile, "Objects\\City.lwo");
    EXPECT_TRUE(config.lightwaveSurfaces);
}

TEST(Config, RejectsAFileWithoutTheOpeningTag)
{
    ShowConfig config;
    // Known tags and a proper <end> do not make up for the missing opening tag.
    EXPECT_FALSE(readConfigText("<main_module_file> 'Musics/main.xm' <end>", &config));
    EXPECT_FALSE(readConfigText("", &config));
    // A longer word that merely begins with the tag is not the tag.
    EXPECT_FALSE(readConfigText("<Zelvanore_config_file>x", &config));
}

// Input past a limit is dropped, and reading carries on behind it.
TEST(Config, BoundsLongValuesWordsAndExtraModules)
{
    std::string text = "<Zelvanore_config_file>\n<ville_lwo_file> '" + std::string(500, 'v') + "'\n";
    // Writes m0 to m13, more than the list holds. The first kModuleCount names must stay; later
    // ones may not wrap round and replace m0.
    for (int i = 0; i < 14; ++i)
        text += "<module_file> 'm" + std::to_string(i) + "'\n";
    // An over-long word whose tail would read as a tag is skipped as a whole.
    text += std::string(300, 'w') + "<fullscreen> ON\n";
    // Placed after the over-long word to show that the reader finds its way back to normal tags.
    text += "<main_module_file> 'main'\n";
    ShowConfig config;
    ASSERT_TRUE(readConfigText(text, &config));
    // Of the 500 characters 127 are kept, followed by the terminating zero.
    EXPECT_EQ(std::string(config.villeLwoFile), std::string(127, 'v'));
    for (int i = 0; i < kModuleCount; ++i)
        EXPECT_EQ(config.moduleFiles[i], "m" + std::to_string(i));
    EXPECT_FALSE(config.fullscreen);
    EXPECT_STREQ(config.mainModuleFile, "main");
    EXPECT_STREQ(config.interfaceLwoFile1, "");
}

TEST(Config, MissingFileGivesTheBuiltInValues)
{
    char folder[] = "/tmp/zelva-config-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    char previous[1024];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The new folder is empty, so no configuration can be found from here.
    ASSERT_EQ(chdir(folder), 0);
    ShowConfig config;
    // Filling the struct with x first exposes any checked path that readShowConfig fails to write;
    // a fresh struct might happen to look right.
    std::memset(&config, 'x', sizeof config);
    readShowConfig(&config);
    ASSERT_EQ(chdir(previous), 0);
    rmdir(folder);

    // The built-in list is not a plain sequence: entry 6 is the main module, and the entries after
    // it repeat mod3, mod4, mod5, mod1 and mod2.
    const char* modules[] = {"Musics/mod1.xm", "Musics/mod2.xm", "Musics/mod3.xm", "Musics/mod4.xm",
                             "Musics/mod5.xm", "Musics/mod6.xm", "Musics/main.xm", "Musics/mod3.xm",
                             "Musics/mod4.xm", "Musics/mod5.xm", "Musics/mod1.xm", "Musics/mod2.xm"};
    for (int i = 0; i < kModuleCount; ++i)
        EXPECT_STREQ(config.moduleFiles[i], modules[i]) << i;
    EXPECT_STREQ(config.mainModuleFile, "Musics/main.xm");
    EXPECT_STREQ(config.villeZofFile, "IMAGES/ville-zelvanore.zof");
    EXPECT_STREQ(config.interfaceZofFile1, "IMAGES/telephonemove1.zof");
    EXPECT_STREQ(config.interfaceZofFile2, "IMAGES/telephonemove2.zof");
    EXPECT_STREQ(config.villeLwoFile, "IMAGES/ville-zelvanore.lwo");
    // Both interface objects default to the same file, though each has a tag of its own.
    EXPECT_STREQ(config.interfaceLwoFile1, "IMAGES/telephone2.lwo");
    EXPECT_STREQ(config.interfaceLwoFile2, "IMAGES/telephone2.lwo");
    EXPECT_FALSE(config.fullscreen);
    EXPECT_FALSE(config.lightwaveSurfaces);
}

}  // namespace
