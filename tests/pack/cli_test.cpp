// zelvanore-pack's command line: statuses, the check's output, packing refused for a folder with
// errors unless --force, and the contents of the Windows and web zips made with a player folder.
#include "pack/pack.h"
#include "tests/childprocess/childprocess.h"
#include "tests/pack/makerfolder.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

namespace {

using namespace makerfolder;

struct Outcome {
    int status = -1;
    std::string output;  // standard output
    std::string errors;  // standard error
};

// Runs zelvanore-pack with arguments in folder (the test's own when empty).
Outcome packIn(const std::string& folder, const std::string& arguments)
{
    char name[] = "/tmp/zelva-pack-err-XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0)
        close(fd);
    std::string enter = folder.empty() ? "" : "cd '" + folder + "' && ";
    CommandResult result = runCommand(enter + "'" + ZELVA_PACK + "' " + arguments + " 2>'" + name + "'");
    Outcome run{result.status, result.output, readText(name)};
    std::remove(name);
    return run;
}

Outcome pack(const std::string& arguments)
{
    return packIn("", arguments);
}

std::set<std::string> zipNames(const std::string& zip)
{
    std::istringstream lines(childprocess::commandOutput("unzip -Z1 '" + zip + "'"));
    std::set<std::string> names;
    for (std::string line; std::getline(lines, line);)
        names.insert(line);
    return names;
}

// A member's bytes, as Debian's unzip reads them.
std::string zipMember(const std::string& zip, const std::string& member)
{
    return runCommand("unzip -p '" + zip + "' '" + member + "'").output;
}

class PackCommand : public testing::Test {
protected:
    std::string folder;
    std::string scratch;
    std::string player;
    void SetUp() override
    {
        folder = makeDemoFolder();
        ASSERT_FALSE(folder.empty());
        scratch = std::filesystem::path(folder).parent_path().string();
        player = scratch + "/player";
        for (const char* file : {"zelvanore.exe", "zelvanore-pack.exe", "index.html", "zelvanore.js", "zelvanore.wasm"})
            writeText(player + "/" + file, std::string("player file ") + file);
        writeText(player + "/licenses/SDL2.txt", "license text");
    }
    void TearDown() override { removeFolder(folder); }
};

TEST_F(PackCommand, HelpVersionAndWrongCommandLines)
{
    EXPECT_EQ(pack("--help").status, 0);
    EXPECT_NE(pack("--help").output.find("usage: zelvanore-pack check"), std::string::npos);
    EXPECT_EQ(pack("--version").output, "zelvanore-pack 0.1.0\n");
    for (const char* wrong : {"", "burn DIR", "check a b", "check --force", "windows DIR", "deb DIR OUT.deb",
                              "web DIR OUT.zip --name x", "windows DIR OUT.zip --player"}) {
        Outcome run = pack(wrong);
        EXPECT_EQ(run.status, 2) << wrong;
        EXPECT_NE(run.errors.find("usage:"), std::string::npos) << wrong;
        EXPECT_EQ(run.output, "") << wrong;
    }
}

TEST_F(PackCommand, CheckStatusFollowsTheErrors)
{
    Outcome clean = pack("check '" + folder + "'");
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.output, folder + ": 0 errors, 0 warnings\n");
    // DIR defaults to the current folder.
    EXPECT_EQ(packIn(folder, "check").output, ".: 0 errors, 0 warnings\n");
    std::filesystem::rename(folder + "/IMAGES/Font.bmp", folder + "/IMAGES/font.bmp");
    Outcome warned = pack("check '" + folder + "'");
    EXPECT_EQ(warned.status, 0) << warned.output;
    EXPECT_EQ(warned.output.rfind("warning: IMAGES/Font.bmp: found only as 'IMAGES/font.bmp'", 0), 0u) << warned.output;
    std::filesystem::remove(folder + "/Musics/mod2.xm");
    Outcome failed = pack("check --json '" + folder + "'");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.output.rfind("{\"folder\":", 0), 0u) << failed.output;
    EXPECT_NE(failed.output.find("\"errors\":2,\"warnings\":1"), std::string::npos) << failed.output;
}

TEST_F(PackCommand, PackingAFolderWithErrorsWritesNothingUnlessForced)
{
    std::filesystem::remove(folder + "/IMAGES/ville/roof.bmp");
    std::string zip = scratch + "/mydisk.zip";
    Outcome refused = pack("windows '" + folder + "' '" + zip + "' --player '" + player + "'");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output.rfind("error: IMAGES/ville/roof.bmp: ", 0), 0u) << refused.output;
    EXPECT_NE(refused.errors.find("has errors: nothing written"), std::string::npos) << refused.errors;
    EXPECT_FALSE(std::filesystem::exists(zip));
    Outcome forced = pack("windows '" + folder + "' '" + zip + "' --player '" + player + "' --force");
    EXPECT_EQ(forced.status, 0) << forced.errors;
    EXPECT_TRUE(std::filesystem::exists(zip));
    EXPECT_EQ(zipNames(zip).count("mydisk/IMAGES/ville/roof.bmp"), 0u);
}

TEST_F(PackCommand, TheWindowsZipHoldsThePlayerTheShowFilesAndAReadme)
{
    std::filesystem::rename(folder + "/Musics/mod4.xm", folder + "/Musics/MOD4.XM");
    std::filesystem::create_directory(folder + "/notes");
    writeText(folder + "/notes/todo.txt", "not a show file");
    std::string zip = scratch + "/mydisk.zip";
    Outcome run = pack("windows '" + folder + "' '" + zip + "' --player '" + player + "'");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Windows player from " + player + " (given by --player)"), std::string::npos) << run.output;
    std::set<std::string> names = zipNames(zip);
    pack::CheckReport report = pack::checkShowFolder(folder);
    EXPECT_EQ(names.size(), report.files.size() + 4) << "the show files, two programs, a license, the README";
    for (const char* name : {"mydisk/zelvanore.exe", "mydisk/zelvanore-pack.exe", "mydisk/licenses/SDL2.txt",
                             "mydisk/README.txt", "mydisk/IMAGES/config-zelvanore.txt", "mydisk/Musics/mod4.xm",
                             "mydisk/IMAGES/ville/street.bmp"})
        EXPECT_EQ(names.count(name), 1u) << name;
    EXPECT_EQ(names.count("mydisk/notes/todo.txt"), 0u);
    EXPECT_TRUE(zipMember(zip, "mydisk/Musics/mod4.xm") == readText(folder + "/Musics/MOD4.XM"));
    EXPECT_EQ(zipMember(zip, "mydisk/zelvanore.exe"), "player file zelvanore.exe");
    std::string readme = zipMember(zip, "mydisk/README.txt");
    EXPECT_EQ(readme.rfind("mydisk - a music disk for Zelvanore\r\n", 0), 0u) << readme;
    EXPECT_EQ(readme.find("\n\n"), std::string::npos) << "every line ends with CR LF";
    // The folder's own README goes in instead, with CR LF line ends.
    writeText(folder + "/README.txt", "My disk\nby me\n");
    ASSERT_EQ(pack("windows '" + folder + "' '" + zip + "' --player '" + player + "'").status, 0);
    EXPECT_EQ(zipMember(zip, "mydisk/README.txt"), "My disk\r\nby me\r\n");
}

TEST_F(PackCommand, TheWebZipCarriesTheShowFilesAsOneDisk)
{
    std::string zip = scratch + "/webdisk.zip";
    Outcome run = pack("web '" + folder + "' '" + zip + "' --player '" + player + "'");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("web player from " + player), std::string::npos) << run.output;
    std::set<std::string> names = zipNames(zip);
    std::set<std::string> expected = {"webdisk/index.html", "webdisk/zelvanore.js", "webdisk/zelvanore.wasm",
                                      "webdisk/licenses/SDL2.txt", "webdisk/zelvanore.disk", "webdisk/README.txt"};
    EXPECT_EQ(names, expected);
    std::string disk = zipMember(zip, "webdisk/zelvanore.disk");
    std::vector<pack::ArchiveMember> members;
    ASSERT_TRUE(pack::readWebDisk(reinterpret_cast<const std::uint8_t*>(disk.data()), disk.size(), members));
    pack::CheckReport report = pack::checkShowFolder(folder);
    ASSERT_EQ(members.size(), report.files.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i].name, report.files[i].name);
        EXPECT_TRUE(std::string(members[i].bytes.begin(), members[i].bytes.end()) == readText(folder + "/" + members[i].name))
            << members[i].name;
    }
}

TEST_F(PackCommand, APlayerFolderWithoutThePlayerIsRefused)
{
    std::filesystem::remove(player + "/zelvanore.wasm");
    std::string zip = scratch + "/web.zip";
    Outcome run = pack("web '" + folder + "' '" + zip + "' --player '" + player + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("holds no web player"), std::string::npos) << run.errors;
    EXPECT_FALSE(std::filesystem::exists(zip));
}

}  // namespace
