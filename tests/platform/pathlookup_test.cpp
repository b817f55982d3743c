// Paths as Windows finds them: the letter-case lookup and the opener built on it, run
// in a scratch folder that becomes the working directory.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Checks that findPathIgnoringCase, existingPath and openFound reach a file whose name on disk
// differs in letter case from the name asked for. SetUp makes an empty folder under /tmp and
// enters it, each test fills it with its own files, folders or links and mostly asks with relative
// paths, and TearDown goes back and deletes it. Some names made here differ only by case, so the
// tests need a file system that tells cases apart.
class PathLookup : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/zelva-pathlookup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // With a null buffer getcwd allocates the string, hence the copy and the free. It must run
        // before the chdir below, or previous would name the scratch folder.
        char* cwd = getcwd(nullptr, 0);
        ASSERT_NE(cwd, nullptr);
        previous = cwd;
        std::free(cwd);
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
    void TearDown() override
    {
        // The working directory belongs to the whole process, so later tests would otherwise start
        // in a deleted folder. If SetUp failed before previous was set, chdir on the empty path
        // fails and rm is not reached.
        ASSERT_EQ(chdir(previous.c_str()), 0);
        ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
    }
    // mkdir makes one level only, so a parent has to be made before its subfolder.
    static void makeFolder(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }
    static void makeFile(const std::string& path, const std::string& text = "x")
    {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test reads it.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string folder;
    std::string previous;
};

TEST_F(PathLookup, FindsEachComponentWithoutRegardToCase)
{
    makeFolder("IMAGES");
    makeFolder("IMAGES/Sub");
    makeFile("IMAGES/Sub/brick.png");
    makeFile("IMAGES/config.txt");
    struct Case {
        const char* path;
        // The path spelled as on disk, empty when nothing matches. "." and ".." stay in the result
        // as components.
        const char* found;
    } cases[] = {
        {"IMAGES/Sub/brick.png", "IMAGES/Sub/brick.png"},  // as written
        {"images/sub/BRICK.PNG", "IMAGES/Sub/brick.png"},
        {"Images//SUB/Brick.png", "IMAGES/Sub/brick.png"},  // doubled slashes collapse
        {"./images/Config.TXT", "./IMAGES/config.txt"},
        {"images/sub/../CONFIG.txt", "IMAGES/Sub/../config.txt"},
        {"Images\\Sub\\Brick.png", "IMAGES/Sub/brick.png"},  // Windows separators
        {"images/missing.png", ""},
        {"images/config.txt/x", ""},  // a file is no folder
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findPathIgnoringCase(c.path), c.found) << c.path;
    EXPECT_EQ(findPathIgnoringCase(nullptr), "");
    std::string absolute = folder + "/images/SUB/brick.PNG";
    EXPECT_EQ(findPathIgnoringCase(absolute.c_str()), folder + "/IMAGES/Sub/brick.png");
}

TEST_F(PathLookup, TheFirstNameInByteOrderWinsAndFoldersAreNeededOnTheWay)
{
    // Capitals come before small letters in byte order, so these sort as "Ab", "aB", "ab" and the
    // lookup of "AB" gives "Ab".
    for (const char* name : {"aB", "Ab", "ab"})
        makeFile(name);
    // "DATA" sorts before "data", but only the folder can lead on.
    makeFile("DATA");
    makeFolder("data");
    makeFile("data/x");
    EXPECT_EQ(findPathIgnoringCase("AB"), "Ab");
    EXPECT_EQ(findPathIgnoringCase("Data"), "DATA");
    EXPECT_EQ(findPathIgnoringCase("Data/X"), "data/x");
}

TEST_F(PathLookup, LinkLoopsFindNothingAndDoNotHang)
{
    // One link that points to itself, then two that point to each other. A link's target need not
    // exist when the link is made.
    ASSERT_EQ(symlink("loop", "loop"), 0);
    ASSERT_EQ(symlink("b", "a"), 0);
    ASSERT_EQ(symlink("a", "b"), 0);
    makeFolder("real");
    ASSERT_EQ(symlink("real", "Link"), 0);
    makeFile("real/f");
    EXPECT_EQ(findPathIgnoringCase("LOOP/x"), "");
    EXPECT_EQ(findPathIgnoringCase("A/x"), "");
    // A link to a real folder is followed, and the result keeps the link's own name, not "real".
    EXPECT_EQ(findPathIgnoringCase("link/F"), "Link/f");
    EXPECT_EQ(existingPath("Link/f"), "Link/f");
    EXPECT_EQ(existingPath("LINK/F"), "Link/f");
    EXPECT_EQ(existingPath("nothing"), "");
}

TEST_F(PathLookup, OpenFoundTriesThePathAsWrittenFirst)
{
    makeFolder("Musics");
    makeFile("Musics/Main.XM", "upper");
    makeFile("Musics/main.xm", "lower");
    makeFile("Musics/Mod1.XM", "only");
    struct Case {
        const char* path;
        const char* content;  // null: nothing opens
    } cases[] = {
        {"Musics/main.xm", "lower"},
        {"musics/mod1.xm", "only"},
        {"MUSICS/MAIN.xm", "upper"},  // byte order: "Main.XM" before "main.xm"
        {"Musics/none.xm", nullptr},
    };
    for (const Case& c : cases) {
        FILE* file = openFound(c.path, "r");
        if (!c.content) {
            EXPECT_EQ(file, nullptr) << c.path;
            continue;
        }
        ASSERT_NE(file, nullptr) << c.path;
        // At most 15 of the 16 zeroed bytes are filled, so the text stays null-terminated for the
        // comparison.
        char text[16] = {};
        EXPECT_GT(std::fread(text, 1, sizeof text - 1, file), 0u);
        std::fclose(file);
        EXPECT_STREQ(text, c.content) << c.path;
    }
    EXPECT_EQ(openFound(nullptr, "r"), nullptr);
}

}  // namespace
