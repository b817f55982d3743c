// The archive writers: a zip that Debian's unzip reads back byte for byte with the programs'
// modes, the web disk read back and every damaged disk refused, no member name that leaves its
// folder written, where a show name leads, and outputs written whole.
#include "pack/pack.h"
#include "platform/platform.h"
#include "tests/pack/makerfolder.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using pack::ArchiveMember;

// Copies the characters without a terminating zero, so sizes match the text exactly.
std::vector<std::uint8_t> bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Members that deflate well, that do not (stored), an empty one, and a program.
std::vector<ArchiveMember> sampleMembers()
{
    // A fixed seed makes the noise the same on every run, which the comparison of two zips depends
    // on. Unsigned overflow in the generator wraps by definition.
    std::vector<std::uint8_t> noise(5000);
    std::uint32_t state = 12345;
    for (std::uint8_t& b : noise) {
        state = state * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods and would compress.
        b = static_cast<std::uint8_t>(state >> 24);
    }
    return {{"disk/IMAGES/config-zelvanore.txt", bytes(std::string(3000, 'a') + "<end>\n"), false},
            {"disk/Musics/noise.xm", noise, false},
            {"disk/empty.txt", {}, false},
            {"disk/zelvanore.exe", bytes("MZ program"), true}};
}

// An empty string from the writer means success. EXPECT records a failure but still returns, so
// the calling test goes on with whatever was written.
std::vector<std::uint8_t> zipOf(const std::vector<ArchiveMember>& members)
{
    std::vector<std::uint8_t> zip;
    EXPECT_EQ(pack::zipArchive(members, zip), "");
    return zip;
}

std::vector<std::uint8_t> diskOf(const std::vector<ArchiveMember>& members)
{
    std::vector<std::uint8_t> disk;
    EXPECT_EQ(pack::webDisk(members, disk), "");
    return disk;
}

// Gives each test its own temporary folder and removes it with everything inside afterwards, also
// when the test failed.
class Archive : public testing::Test {
protected:
    std::string scratch;
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/zelva-archive-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        scratch = name;
    }
    void TearDown() override { std::filesystem::remove_all(scratch); }
};

TEST_F(Archive, UnzipReadsBackEveryMemberWithItsMode)
{
    std::string zip = scratch + "/out.zip";
    ASSERT_EQ(pack::writeFileWhole(zip, zipOf(sampleMembers())), "");
    // The -t run checks the stored checksums without unpacking, so a corrupt archive is reported
    // before any file is compared.
    ASSERT_EQ(std::system(("unzip -tq '" + zip + "' >/dev/null").c_str()), 0);
    // Unpacking happens inside the scratch folder because the member names are relative.
    ASSERT_EQ(std::system(("cd '" + scratch + "' && unzip -q out.zip").c_str()), 0);
    for (const ArchiveMember& member : sampleMembers()) {
        std::vector<std::uint8_t> read;
        ASSERT_EQ(readWholeFile(scratch + "/" + member.name, pack::kMostMemberBytes, read), WholeFile::Read)
            << member.name;
        EXPECT_EQ(read, member.bytes) << member.name;
        struct stat info;
        ASSERT_EQ(stat((scratch + "/" + member.name).c_str(), &info), 0);
        // The mask leaves only the permission bits: 0755 for the program and 0644 for the rest, as
        // recorded in the zip.
        EXPECT_EQ(info.st_mode & 0777, member.executable ? 0755u : 0644u) << member.name;
    }
    // The same members give the same bytes: nothing of the moment is written.
    EXPECT_EQ(zipOf(sampleMembers()), zipOf(sampleMembers()));
    std::string listing = makerfolder::readText(zip);
    // The noise alone takes about 5000 bytes. With the 3006 bytes of text stored as they are, the
    // zip would already exceed 8000, so staying below shows that the text shrank.
    EXPECT_LT(listing.size(), 3000u + 5000u) << "the text member is deflated";
}

TEST_F(Archive, WebDiskReadsBack)
{
    std::vector<ArchiveMember> members = sampleMembers();
    std::vector<std::uint8_t> disk = diskOf(members);
    std::vector<ArchiveMember> read;
    // Members come back in the order they were written, with names and bytes intact. The
    // executable flag is not compared.
    ASSERT_TRUE(pack::readWebDisk(disk.data(), disk.size(), read));
    ASSERT_EQ(read.size(), members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(read[i].name, members[i].name);
        EXPECT_EQ(read[i].bytes, members[i].bytes);
    }
    EXPECT_EQ(std::string(disk.begin(), disk.begin() + 8), "ZELVADSK");
}

TEST_F(Archive, DamagedWebDisksAreRefused)
{
    std::vector<std::uint8_t> good = diskOf(sampleMembers());
    // Copies the good disk and changes one byte, so each case has a single fault. The magic starts
    // at byte 0, the version is at 8 and the member count reaches byte 15.
    auto with = [&good](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> copy = good;
        copy[at] = value;
        return copy;
    };
    // A disk naming one file: written by hand, as the writer refuses such names.
    auto named = [](const std::string& name) {
        // Writes a harmless name of equal length first, then overwrites it in place at byte 18,
        // where the first name starts. The length stored before it stays true, so only the name
        // itself can cause the refusal.
        std::vector<std::uint8_t> disk = diskOf({{std::string(name.size(), 'n'), bytes("x"), false}});
        std::copy(name.begin(), name.end(), disk.begin() + 18);
        return disk;
    };
    // The cut at 30 falls inside the first member's name, which fills bytes 18 to 49. One byte too
    // few or too many at the end is refused as well, so the contents must fill the file exactly.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> disk;
    } cases[] = {
        {"empty", {}},
        {"another magic", with(0, 'X')},
        {"another version", with(8, 2)},
        {"a member count beyond the file", with(15, 0x7F)},
        {"cut inside the index", std::vector<std::uint8_t>(good.begin(), good.begin() + 30)},
        {"cut inside the bytes", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"bytes after the last member", [&good] { auto c = good; c.push_back(0); return c; }()},
        {"a name climbing out", named("../etc/passwd")},
        {"an absolute name", named("/etc/passwd")},
        {"an empty part", named("IMAGES//x")},
        {"a backslash", named("IMAGES\\x")},
        {"a drive", named("C:/x")},
    };
    for (const Case& c : cases) {
        // The list starts with an entry so that the check below proves a refusal empties it,
        // instead of leaving old or partly read members.
        std::vector<ArchiveMember> read = {{"left", {}, false}};
        EXPECT_FALSE(pack::readWebDisk(c.disk.data(), c.disk.size(), read)) << c.what;
        EXPECT_TRUE(read.empty()) << c.what;
    }
}

// The writers' last guard: whatever names reach them, no member lands outside the folder it is
// unpacked into; the zip and the disk are then not written at all.
TEST_F(Archive, TheWritersRefuseEveryNameThatCouldLeaveTheirFolder)
{
    // The name with a zero byte needs an explicit length, since a plain literal would end at the
    // zero. 1025 characters is one above the longest name accepted below.
    const std::string refused[] = {"../etc/passwd", "/etc/passwd", "disk/../../x", "disk/..", "..", "C:/x", "c:x",
                                   "disk\\..\\..\\x", "disk/./x", "disk//x", "disk/", "", std::string("a\0b", 3),
                                   std::string(1025, 'n')};
    for (const std::string& name : refused) {
        std::vector<ArchiveMember> members = sampleMembers();
        // The bad name goes second, behind a valid member, so an empty output shows that members
        // already handled are dropped too.
        members.insert(members.begin() + 1, {name, bytes("x"), false});
        std::vector<std::uint8_t> out = {1, 2, 3};
        std::string problem = pack::zipArchive(members, out);
        EXPECT_NE(problem.find("refused to write the member name '" + name + "'"), std::string::npos)
            << name << ": " << problem;
        EXPECT_TRUE(out.empty()) << name;
        // Filled again because the zip writer has just emptied it; otherwise the check on the disk
        // writer would prove nothing.
        out = {1, 2, 3};
        EXPECT_NE(pack::webDisk(members, out), "") << name;
        EXPECT_TRUE(out.empty()) << name;
    }
    // Dots that are not whole parts are names like any other.
    const std::string taken[] = {"disk/..x", "disk/x..", "disk/.hidden", "disk/a...b", std::string(1024, 'n')};
    for (const std::string& name : taken) {
        std::vector<std::uint8_t> out;
        EXPECT_EQ(pack::zipArchive({{name, bytes("x"), false}}, out), "") << name;
        EXPECT_EQ(pack::webDisk({{name, bytes("x"), false}}, out), "") << name;
    }
}

TEST(NamePlace, WhereAShowNameLeadsFromTheShowFolder)
{
    // foldersUp counts the steps that leave the show folder, and path is what remains below that
    // point. For "../a/../../b" the first step gives 1, "a" is entered and cancelled, the next
    // step gives 2, and "b" is left. Coming back down into a folder does not lower the count.
    // Absolute names, including a drive letter without a slash, report 0 and an empty path.
    struct Case {
        const char* name;
        bool absolute;
        int foldersUp;
        const char* path;
    } cases[] = {
        {"IMAGES/x.lwo", false, 0, "IMAGES/x.lwo"},
        {"./IMAGES//x.lwo", false, 0, "IMAGES/x.lwo"},
        {"IMAGES/../Musics/x.xm", false, 0, "Musics/x.xm"},
        {"../LWO/x.lwo", false, 1, "LWO/x.lwo"},
        {"IMAGES/../../LWO/x.lwo", false, 1, "LWO/x.lwo"},
        {"../disk/IMAGES/x.lwo", false, 1, "disk/IMAGES/x.lwo"},
        {"../a/../../b", false, 2, "b"},
        {"../../../x", false, 3, "x"},
        {"/tmp/x.lwo", true, 0, ""},
        {"C:/Work/x.png", true, 0, ""},
        {"q:x.png", true, 0, ""},
        {"\\\\server\\x.png", true, 0, ""},
    };
    for (const Case& c : cases) {
        pack::NamePlace place = pack::placeOfName(c.name);
        EXPECT_EQ(place.absolute, c.absolute) << c.name;
        EXPECT_EQ(place.foldersUp, c.foldersUp) << c.name;
        EXPECT_EQ(place.path, c.path) << c.name;
    }
}

TEST_F(Archive, AFailedWriteLeavesTheEarlierFileAndNoPassingOne)
{
    std::string target = scratch + "/out.zip";
    makerfolder::writeText(target, "earlier");
    // The parent folder does not exist, so the write has to report a problem, and it must not
    // create the folder to succeed.
    ASSERT_EQ(pack::writeFileWhole(scratch + "/no-such-folder/out.zip", bytes("x")).empty(), false);
    // A target that is a folder cannot be replaced: the passing file is removed.
    std::filesystem::create_directory(scratch + "/folder.zip");
    // The inner folder keeps the target from being empty, so it cannot be replaced by a rename.
    std::filesystem::create_directory(scratch + "/folder.zip/inside");
    EXPECT_FALSE(pack::writeFileWhole(scratch + "/folder.zip", bytes("x")).empty());
    EXPECT_EQ(makerfolder::readText(target), "earlier");
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scratch))
        entries += entry.is_regular_file();
    // Only out.zip counts as a regular file directly in the scratch folder. A temporary file left
    // by either failed write would raise this to 2 or more.
    EXPECT_EQ(entries, 1);
}

}  // namespace
