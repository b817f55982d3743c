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
#include <functional>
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
    // mkstemp creates the file under a unique name, so parallel runs do not share it. The
    // descriptor is closed at once because the shell opens the file again by name for the 2>
    // redirection.
    int fd = mkstemp(name);
    if (fd >= 0)
        close(fd);
    // The cd happens in the shell that runs the command, so the test process keeps its own current
    // folder. The && keeps the tool from running in the wrong folder when the cd fails.
    std::string enter = folder.empty() ? "" : "cd '" + folder + "' && ";
    // The arguments go in as they are, so callers put quotes around their own paths. Standard
    // error goes to the file, which leaves result.output with standard output alone.
    CommandResult result = runCommand(enter + "'" + ZELVA_PACK + "' " + arguments + " 2>'" + name + "'");
    // The errors have to be read before the file is removed on the next line.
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
    // unzip -Z1 prints bare member names, one a line. The set drops repeats, so its size counts
    // distinct names, not zip entries.
    std::istringstream lines(childprocess::commandOutput("unzip -Z1 '" + zip + "'"));
    std::set<std::string> names;
    for (std::string line; std::getline(lines, line);)
        names.insert(line);
    return names;
}

// A member's bytes, as Debian's unzip reads them.
std::string zipMember(const std::string& zip, const std::string& member)
{
    // With -p the bytes go to standard output without any heading, so the result can be compared
    // directly with a file's content.
    return runCommand("unzip -p '" + zip + "' '" + member + "'").output;
}

// Blank lines inside the text are kept as empty strings, while a final line end adds no extra one:
// "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> lines(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// A name that, unpacked into a folder, lands outside it.
bool leavesItsFolder(const std::string& name)
{
    // An empty name counts as leaving, and so does any backslash, because Windows takes it for a
    // separator even though Linux sees an ordinary character.
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos)
        return true;
    // Whole parts are compared, so "a..b" passes. The test is stricter than the path needs:
    // "IMAGES/../x" stays inside its folder but is still reported, so packed names must hold no
    // ".." part at all.
    std::istringstream parts(name);
    for (std::string part; std::getline(parts, part, '/');)
        if (part == "..")
            return true;
    return false;
}

// The paths a Debian package holds ("./usr/..."), and its entries' kinds ('-' file, 'd' folder).
std::vector<std::string> debPaths(const std::string& deb, std::string& kinds)
{
    std::vector<std::string> paths;
    for (const std::string& line : lines(runCommand("dpkg-deb -c '" + deb + "'").output)) {
        // Each listing line starts with its mode, as in "-rw-r--r--", so the first character is
        // the entry's kind. Kinds are appended to the caller's string in the order of the returned
        // paths.
        kinds += line.substr(0, 1);
        // The blank before "./" is searched for and then skipped with + 1. A line without it gives
        // npos, which + 1 wraps to 0, so the whole line is returned as the path and fails the
        // caller's "./usr/" test.
        paths.push_back(line.substr(line.find(" ./") + 1));
    }
    return paths;
}

std::vector<pack::ArchiveMember> diskMembers(const std::string& bytes)
{
    std::vector<pack::ArchiveMember> members;
    // EXPECT lets the helper go on after a failed read: the test is marked as failed, and the
    // caller gets whatever was put into members.
    EXPECT_TRUE(pack::readWebDisk(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), members));
    return members;
}

std::set<std::string> memberNames(const std::vector<pack::ArchiveMember>& members)
{
    std::set<std::string> names;
    for (const pack::ArchiveMember& member : members)
        names.insert(member.name);
    return names;
}

// Fixture with a fresh demo folder and a small player folder next to it. Both lie in scratch,
// where the tests also write their packages, so no output ends up inside the show folder being
// packed.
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
        // The player files for both targets share one folder, and each is a short text that names
        // itself, so a test can tell from a member's content which file was packed.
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
    // Each line is wrong in its own way: no command, an unknown one, too many or too few paths, an
    // option the command does not take, a missing --name, or --player without its value.
    for (const char* wrong : {"", "burn DIR", "check a b", "check --force", "windows DIR", "deb DIR OUT.deb",
                              "web DIR OUT.zip --name x", "windows DIR OUT.zip --player"}) {
        Outcome run = pack(wrong);
        // Status 2 is kept for a wrong command line; a folder with errors or a refused packing
        // gives 1. The usage text goes to standard error, so standard output stays empty.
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
    // Only the letter case changes, so the font is still found and the finding is a warning, which
    // leaves the status at 0.
    std::filesystem::rename(folder + "/IMAGES/Font.bmp", folder + "/IMAGES/font.bmp");
    Outcome warned = pack("check '" + folder + "'");
    EXPECT_EQ(warned.status, 0) << warned.output;
    // rfind with position 0 can match only at the start, so this asks that the output begins with
    // the warning.
    EXPECT_EQ(warned.output.rfind("warning: IMAGES/Font.bmp: found only as 'IMAGES/font.bmp'", 0), 0u) << warned.output;
    // The font is still misnamed, so the next report keeps its one warning; removing this single
    // module adds two errors, and these turn the status to 1.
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
    // The findings go to standard output and the refusal to standard error, so the two are checked
    // in different strings.
    EXPECT_EQ(refused.output.rfind("error: IMAGES/ville/roof.bmp: ", 0), 0u) << refused.output;
    EXPECT_NE(refused.errors.find("has errors: nothing written"), std::string::npos) << refused.errors;
    EXPECT_FALSE(std::filesystem::exists(zip));
    Outcome forced = pack("windows '" + folder + "' '" + zip + "' --player '" + player + "' --force");
    EXPECT_EQ(forced.status, 0) << forced.errors;
    EXPECT_TRUE(std::filesystem::exists(zip));
    // --force does not invent the missing file: the zip is written without it. The top folder
    // "mydisk" comes from the zip's own file name.
    EXPECT_EQ(zipNames(zip).count("mydisk/IMAGES/ville/roof.bmp"), 0u);
}

TEST_F(PackCommand, TheWindowsZipHoldsThePlayerTheShowFilesAndAReadme)
{
    // The configuration still says mod4.xm. The zip must hold the module under that name, with the
    // bytes of the file that was found as MOD4.XM.
    std::filesystem::rename(folder + "/Musics/mod4.xm", folder + "/Musics/MOD4.XM");
    // The packer takes the files the check lists, not the whole folder, so a note that nothing
    // names must stay out.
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
    // A blank line written with CR LF gives "\r\n\r\n", which has no two line feeds in a row, so
    // "\n\n" would betray a blank line ended by a line feed alone.
    EXPECT_EQ(readme.find("\n\n"), std::string::npos) << "every line ends with CR LF";
    // The folder's own README goes in instead, with CR LF line ends.
    writeText(folder + "/README.txt", "My disk\nby me\n");
    // The same zip path is used again, so this packing also has to replace the earlier package.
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
    // Comparing the whole set also proves that no show file lies loose in the zip; they are all
    // inside zelvanore.disk.
    EXPECT_EQ(names, expected);
    std::string disk = zipMember(zip, "webdisk/zelvanore.disk");
    std::vector<pack::ArchiveMember> members;
    ASSERT_TRUE(pack::readWebDisk(reinterpret_cast<const std::uint8_t*>(disk.data()), disk.size(), members));
    pack::CheckReport report = pack::checkShowFolder(folder);
    ASSERT_EQ(members.size(), report.files.size());
    // Members are matched with the report by index, so the disk must keep the order in which the
    // check lists the files. Reading by member name works because the demo's names equal its
    // files' real paths.
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i].name, report.files[i].name);
        EXPECT_TRUE(std::string(members[i].bytes.begin(), members[i].bytes.end()) == readText(folder + "/" + members[i].name))
            << members[i].name;
    }
}

TEST_F(PackCommand, APlayerFolderWithoutThePlayerIsRefused)
{
    // One missing file is enough for the folder to count as no web player, although the page and
    // the script are still there.
    std::filesystem::remove(player + "/zelvanore.wasm");
    std::string zip = scratch + "/web.zip";
    Outcome run = pack("web '" + folder + "' '" + zip + "' --player '" + player + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("holds no web player"), std::string::npos) << run.errors;
    EXPECT_FALSE(std::filesystem::exists(zip));
}

// A scene naming content one folder up, beside the show folder (as LightWave content made
// elsewhere does), and the city by a name that leaves the folder and comes back into it.
class ContentBeside : public PackCommand {
protected:
    std::string name;  // the show folder's own name
    void SetUp() override
    {
        // The base must run first, since it sets folder and scratch, which the lines below build
        // on.
        PackCommand::SetUp();
        name = std::filesystem::path(folder).filename().string();
        std::filesystem::create_directories(scratch + "/LWO");
        // Moved rather than copied, so only a name that climbs out of the show folder can find the
        // telephone.
        std::filesystem::rename(folder + "/IMAGES/telephone2.lwo", scratch + "/LWO/telephone2.lwo");
        // A ".." after a folder that holds no show file: Linux needs that folder to resolve it.
        std::filesystem::create_directories(folder + "/Empty");
        // The names count from the show folder, not from IMAGES. Here the city gets two roundabout
        // names besides its plain one: one leaves the folder and returns by the folder's own name,
        // the other goes through Empty and never leaves.
        writeText(folder + "/IMAGES/phone.lws", "LWSC\n1\n\nLoadObject ../LWO/telephone2.lwo\nLoadObject ../" + name +
                                                    "/IMAGES/ville-zelvanore.lwo\nLoadObject Empty/../IMAGES/"
                                                    "ville-zelvanore.lwo\n");
        ASSERT_TRUE(replaceInFile(folder + "/IMAGES/config-zelvanore.txt", "'IMAGES/telephone2.lwo'", "'IMAGES/phone.lws'"));
    }
};

TEST_F(ContentBeside, EveryPackageCarriesItWhereTheShowsNamesFindIt)
{
    Outcome check = pack("check '" + folder + "'");
    // Warnings alone keep the status at 0. The name through Empty has no line in the output
    // because it stays inside the folder.
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(lines(check.output),
              (std::vector<std::string>{
                  "warning: ../LWO/telephone2.lwo: outside the show folder, one folder up: the packages carry it "
                  "beside the show folder, where this name finds it",
                  "warning: ../" + name + "/IMAGES/ville-zelvanore.lwo: outside the show folder, one folder up: the "
                  "packages carry it beside the show folder, where this name finds it",
                  folder + ": 0 errors, 2 warnings"}));
    pack::CheckReport report = pack::checkShowFolder(folder);

    // Windows: the show folder one level down under its own name, with the player; the file one
    // folder up beside it. Unpacked, every name the show looks up leads to its bytes.
    std::string zip = scratch + "/mydisk.zip";
    ASSERT_EQ(pack("windows '" + folder + "' '" + zip + "' --player '" + player + "'").status, 0);
    std::set<std::string> names = zipNames(zip);
    for (const std::string& member : {"mydisk/" + name + "/zelvanore.exe", "mydisk/" + name + "/licenses/SDL2.txt",
                                      "mydisk/" + name + "/README.txt", std::string("mydisk/LWO/telephone2.lwo")})
        EXPECT_EQ(names.count(member), 1u) << member;
    // Four members come on top of the show files, but the city's three names lead to one member,
    // which takes two away: 4 - 2 = 2.
    EXPECT_EQ(names.size(), report.files.size() + 2)
        << "the files, two programs, a license, the README; the city once for three names";
    ASSERT_EQ(std::system(("cd '" + scratch + "' && unzip -q mydisk.zip").c_str()), 0);
    // (Windows resolves ".." by the name alone.)
    for (const pack::ShowFile& file : report.files) {
        // lexically_normal folds ".." in the text without looking at the disk. The zip has no
        // Empty folder, so opening "Empty/../IMAGES/..." as it stands would fail on Linux.
        std::filesystem::path unpacked = std::filesystem::path(scratch + "/mydisk/" + name + "/" + file.name);
        EXPECT_TRUE(readText(unpacked.lexically_normal()) == readText(folder + "/" + file.source)) << file.name;
    }
    EXPECT_EQ(readText(scratch + "/mydisk/" + name + "/IMAGES/phone.lws"), readText(folder + "/IMAGES/phone.lws"))
        << "the scene keeps its bytes";

    // The web disk: the show runs in the root of the browser's file system, the root is its own
    // parent, so the file one folder up lies in the root.
    std::string disk = scratch + "/my.disk";
    ASSERT_EQ(pack("disk '" + folder + "' '" + disk + "'").status, 0);
    std::set<std::string> diskNames = memberNames(diskMembers(readText(disk)));
    // In the root "../NAME/IMAGES/..." becomes "NAME/IMAGES/...", a second copy of the city, and
    // only the name through Empty merges with the plain one. Hence one less than the report's
    // files, where the Windows zip loses two.
    EXPECT_EQ(diskNames.size(), report.files.size() - 1) << "the city once for 'Empty/../IMAGES/...' and 'IMAGES/...'";
    for (const std::string& member : {std::string("LWO/telephone2.lwo"), name + "/IMAGES/ville-zelvanore.lwo",
                                      std::string("IMAGES/ville-zelvanore.lwo"), std::string("IMAGES/phone.lws")})
        EXPECT_EQ(diskNames.count(member), 1u) << member;
    std::string webZip = scratch + "/web.zip";
    ASSERT_EQ(pack("web '" + folder + "' '" + webZip + "' --player '" + player + "'").status, 0);
    // The web zip must embed exactly the bytes the disk command writes, so packing the same folder
    // twice has to give the same result.
    EXPECT_EQ(zipMember(webZip, "web/zelvanore.disk"), readText(disk));

    // Debian: the same layout under /usr/share/zelvanore/disks/NAME, with the folder a name passes
    // through; the launcher enters the show folder.
    std::string deb = scratch + "/zelvanore-beside_1.0_all.deb";
    Outcome packed = pack("deb '" + folder + "' '" + deb + "' --name beside");
    ASSERT_EQ(packed.status, 0) << packed.errors;
    std::string root = scratch + "/root";
    // dpkg-deb -x only unpacks the files into root; nothing is installed and no maintainer script
    // runs.
    ASSERT_EQ(std::system(("dpkg-deb -x '" + deb + "' '" + root + "'").c_str()), 0);
    std::string installed = root + "/usr/share/zelvanore/disks/beside/";
    EXPECT_TRUE(std::filesystem::is_regular_file(installed + "LWO/telephone2.lwo"));
    // Unlike the Windows loop, this one opens the names unnormalised. Linux walks through Empty to
    // resolve its "..", so the comparison holds only if the package created that folder.
    for (const pack::ShowFile& file : report.files)
        EXPECT_TRUE(readText(installed + name + "/" + file.name) == readText(folder + "/" + file.source)) << file.name;
    // The show folder's name has to stand in single quotes right after the double-quoted disk path
    // and end the line, so the shell takes it literally.
    EXPECT_NE(readText(root + "/usr/games/zelvanore-beside").find("/disks/beside\"/'" + name + "'\n"), std::string::npos)
        << readText(root + "/usr/games/zelvanore-beside");
}

// In the browser the folder one up is the root itself: a file there that differs from the show
// folder's own file of that name cannot go in; Windows keeps them apart.
TEST_F(ContentBeside, TwoFilesThatTheBrowserWouldMeetAsOneAreRefusedForTheWeb)
{
    std::filesystem::create_directories(scratch + "/IMAGES");
    // The telephone's bytes are stored under the city's file name, which gives two files with the
    // same relative path but different content.
    std::filesystem::copy_file(scratch + "/LWO/telephone2.lwo", scratch + "/IMAGES/ville-zelvanore.lwo");
    // The replacement repeats the old name and adds a LoadObject line after it, so the scene keeps
    // its first object and also loads the new file.
    ASSERT_TRUE(replaceInFile(folder + "/IMAGES/phone.lws", "../LWO/telephone2.lwo",
                              "../LWO/telephone2.lwo\nLoadObject ../IMAGES/ville-zelvanore.lwo"));
    Outcome web = pack("disk '" + folder + "' '" + scratch + "/my.disk'");
    EXPECT_EQ(web.status, 1);
    EXPECT_NE(web.errors.find("'IMAGES/ville-zelvanore.lwo' and '../IMAGES/ville-zelvanore.lwo' are different files "
                              "that would both be 'IMAGES/ville-zelvanore.lwo' in the package: rename one"),
              std::string::npos)
        << web.errors;
    EXPECT_FALSE(std::filesystem::exists(scratch + "/my.disk"));
    std::string zip = scratch + "/mydisk.zip";
    ASSERT_EQ(pack("windows '" + folder + "' '" + zip + "' --player '" + player + "'").status, 0);
    // On Windows the show folder sits one level down, in mydisk/NAME, so the file beside it keeps
    // mydisk/IMAGES to itself. The telephone's bytes show which of the two files landed there.
    EXPECT_EQ(zipMember(zip, "mydisk/IMAGES/ville-zelvanore.lwo"), readText(scratch + "/LWO/telephone2.lwo"));
}

// A folder made to break out: names that climb too high or are absolute, a ".." inside a name,
// and symbolic links to files and folders outside. Forced past the check's errors, every package
// holds only names that stay in its folder and no link.
TEST_F(PackCommand, AMaliciousFolderCannotMakeAMemberLeaveItsPackage)
{
    // Scratch's own name lets "../../PARENT/secret/far.lwo" climb two folders and come back down
    // to a file that exists, so the finding is about the name and not about a missing file.
    std::string parent = std::filesystem::path(scratch).filename().string();
    std::filesystem::create_directories(scratch + "/secret");
    std::filesystem::copy_file(folder + "/IMAGES/telephone2.lwo", scratch + "/secret/far.lwo");
    std::filesystem::create_directories(scratch + "/beside");
    std::filesystem::copy_file(folder + "/IMAGES/telephone2.lwo", scratch + "/beside/ok.lwo");
    std::filesystem::create_symlink(scratch + "/secret/far.lwo", folder + "/IMAGES/link.lwo");
    // The link's target counts from IMAGES, so "up" is scratch, and IMAGES/up/secret/far.lwo is
    // the file in secret.
    std::filesystem::create_directory_symlink("../..", folder + "/IMAGES/up");
    // "loop" is IMAGES itself, so a name may pass through it any number of times and still reach
    // telephone2.lwo.
    std::filesystem::create_directory_symlink(".", folder + "/IMAGES/loop");
    writeText(folder + "/IMAGES/evil.lws", "LWSC\n1\n\nLoadObject IMAGES/ville-zelvanore.lwo\n"
                                           "LoadObject ../../" + parent + "/secret/far.lwo\n"
                                           "LoadObject " + scratch + "/secret/far.lwo\n"
                                           "LoadObject IMAGES/../../beside/ok.lwo\n"
                                           "LoadObject IMAGES/link.lwo\n"
                                           "LoadObject IMAGES/up/secret/far.lwo\n"
                                           "LoadObject IMAGES/loop/loop/loop/telephone2.lwo\n");
    ASSERT_TRUE(replaceInFile(folder + "/IMAGES/config-zelvanore.txt", "'IMAGES/ville-zelvanore.lwo'", "'IMAGES/evil.lws'"));
    Outcome check = pack("check '" + folder + "'");
    EXPECT_EQ(check.status, 1);
    // The errors are the name that climbs two folders and the absolute one. The warning is for
    // IMAGES/../../beside/ok.lwo, which comes out one folder up. The names through links add
    // nothing, as their text stays inside the folder.
    EXPECT_NE(check.output.find(": 2 errors, 1 warning\n"), std::string::npos) << check.output;
    Outcome refused = pack("disk '" + folder + "' '" + scratch + "/evil.disk'");
    EXPECT_EQ(refused.status, 1);
    EXPECT_FALSE(std::filesystem::exists(scratch + "/evil.disk"));

    const std::set<std::string> carried = {"beside/ok.lwo", "IMAGES/link.lwo", "IMAGES/up/secret/far.lwo",
                                           "IMAGES/loop/loop/loop/telephone2.lwo"};
    ASSERT_EQ(pack("windows '" + folder + "' '" + scratch + "/evil.zip' --player '" + player + "' --force").status, 0);
    std::set<std::string> names = zipNames(scratch + "/evil.zip");
    for (const std::string& member : names)
        EXPECT_FALSE(leavesItsFolder(member)) << member;
    for (const std::string& member : carried) {
        // Content one folder up puts the show folder a level down, here as evil/disk, with beside/
        // next to it.
        std::string inZip = member == "beside/ok.lwo" ? "evil/" + member : "evil/disk/" + member;
        EXPECT_EQ(names.count(inZip), 1u) << inZip;
    }
    EXPECT_EQ(zipMember(scratch + "/evil.zip", "evil/disk/IMAGES/link.lwo"), readText(scratch + "/secret/far.lwo"))
        << "a link is carried as the file it leads to";
    // sed drops zipinfo's two heading lines and its closing summary, which leaves one line per
    // member, starting with its kind: '-' for a file, 'l' for a link.
    std::vector<std::string> entries = lines(runCommand("zipinfo '" + scratch + "/evil.zip' | sed '1,2d;$d'").output);
    // The names come from a set and the entries from a list, so equal sizes also mean that no
    // member is stored twice.
    EXPECT_EQ(entries.size(), names.size());
    for (const std::string& entry : entries)
        EXPECT_EQ(entry[0], '-') << "a file, no link: " << entry;

    ASSERT_EQ(pack("disk '" + folder + "' '" + scratch + "/evil.disk' --force").status, 0);
    std::set<std::string> diskNames = memberNames(diskMembers(readText(scratch + "/evil.disk")));
    // The disk has no level for the show folder, so the carried names appear just as written in
    // the set, beside/ok.lwo included.
    for (const std::string& member : carried)
        EXPECT_EQ(diskNames.count(member), 1u) << member;
    for (const std::string& member : diskNames)
        EXPECT_FALSE(leavesItsFolder(member)) << member;

    ASSERT_EQ(pack("deb '" + folder + "' '" + scratch + "/evil.deb' --name evil --force").status, 0);
    std::string kinds;
    for (const std::string& path : debPaths(scratch + "/evil.deb", kinds)) {
        // The package's own root entry is the one path that does not start with "./usr/".
        if (path == "./")
            continue;
        EXPECT_EQ(path.rfind("./usr/", 0), 0u) << path;
        EXPECT_FALSE(leavesItsFolder(path.substr(2))) << path;
    }
    // debPaths has filled kinds during the loop's setup; a symbolic link would add an 'l', which
    // is neither '-' nor 'd'.
    EXPECT_EQ(kinds.find_first_not_of("-d"), std::string::npos) << "files and folders only: " << kinds;
}

// The writers' last guard, reached through the packers by a report no check makes: a name with
// Windows separators that would climb once unpacked there.
TEST_F(PackCommand, ThePackersRefuseANameNoCheckGivesThem)
{
    pack::CheckReport report = pack::checkShowFolder(folder);
    // The source is a file that exists, so only the name can be the reason for a refusal. On Linux
    // the name is a single odd file name, but on Windows it goes into IMAGES, up twice, and out of
    // the folder.
    report.files.push_back({"IMAGES\\..\\..\\evil.txt", "IMAGES/config-zelvanore.txt"});
    pack::PackRequest request;
    request.name = "evil";
    request.version = "1.0";
    pack::PlayerPlace place{player, "given by --player"};
    // The lambdas bring the four packers to one signature; the disk and Debian ones take no
    // player. They capture report and place by reference, so both must outlive the loop.
    struct Target {
        const char* output;
        std::function<std::string(const pack::PackRequest&)> run;
    } targets[] = {
        {"evil.zip", [&](const pack::PackRequest& r) { return pack::packWindows(r, report, place); }},
        {"web.zip", [&](const pack::PackRequest& r) { return pack::packWeb(r, report, place); }},
        {"evil.disk", [&](const pack::PackRequest& r) { return pack::packDisk(r, report); }},
        {"evil.deb", [&](const pack::PackRequest& r) { return pack::packDeb(r, report); }},
    };
    for (const Target& target : targets) {
        request.output = scratch + "/" + target.output;
        std::string problem = target.run(request);
        EXPECT_NE(problem.find("refused to write the "), std::string::npos) << target.output << ": " << problem;
        EXPECT_NE(problem.find("IMAGES\\..\\..\\evil.txt'"), std::string::npos) << target.output << ": " << problem;
        // A refusal must also leave no partly written package behind at the output path.
        EXPECT_FALSE(std::filesystem::exists(request.output)) << target.output;
    }
}

}  // namespace
