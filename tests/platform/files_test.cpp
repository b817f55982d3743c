// Files read whole within a limit: the size at the limit is read, one byte more is refused, and a
// file that cannot be opened says so with the system's reason. Files written whole: the new bytes
// replace the old ones only once all are in; a failed step leaves the old file, the system's
// reason and no temporary file.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

namespace {

// A file of size bytes (a pattern longer than the read's own buffer) in a fresh scratch folder.
std::string scratchFile(const std::string& name, std::size_t size)
{
    char pattern[] = "/tmp/zelva-files-XXXXXX";
    EXPECT_NE(mkdtemp(pattern), nullptr);
    std::string path = std::string(pattern) + "/" + name;
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i)
        out.put(static_cast<char>('a' + i % 23));
    return path;
}

void removeScratch(const std::string& path)
{
    std::remove(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());
}

TEST(ReadWholeFile, ReadsUpToTheLimitAndRefusesOneByteMore)
{
    const std::size_t size = 200000;  // three reads of the 64 KiB buffer and a part
    const std::string path = scratchFile("whole.txt", size);
    std::string text = "left from before";
    EXPECT_EQ(readWholeFile(path, size, text), WholeFile::Read);
    ASSERT_EQ(text.size(), size);
    EXPECT_EQ(text[0], 'a');
    EXPECT_EQ(text[size - 1], static_cast<char>('a' + (size - 1) % 23));

    EXPECT_EQ(readWholeFile(path, size - 1, text), WholeFile::TooLarge);
    EXPECT_LE(text.size(), size - 1);  // it stops reading once over, never holding more

    std::string empty = "x";
    const std::string nothing = scratchFile("empty.txt", 0);
    EXPECT_EQ(readWholeFile(nothing, 10, empty), WholeFile::Read);
    EXPECT_TRUE(empty.empty());
    removeScratch(path);
    removeScratch(nothing);
}

TEST(ReadWholeFile, AFileThatCannotBeOpenedKeepsTheSystemsReason)
{
    std::string text;
    errno = 0;
    const WholeFile result = readWholeFile("/tmp/zelva-files-no-such-folder/none.txt", 100, text);
    const std::string reason = systemError("cannot open it");
    EXPECT_EQ(result, WholeFile::CannotOpen);
    EXPECT_EQ(reason, "cannot open it: " + std::string(std::strerror(ENOENT)));
    // A folder opens on Linux but cannot be read as a file.
    EXPECT_EQ(readWholeFile("/tmp", 100, text), WholeFile::CannotRead);
}

class WriteWholeFile : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zelva-write-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            found.insert(entry.path().filename().string());
        return found;
    }
    std::string contentOf(const std::string& path) const
    {
        std::string text;
        EXPECT_EQ(readWholeFile(path, 1 << 20, text), WholeFile::Read) << path;
        return text;
    }

    std::string folder;
};

TEST_F(WriteWholeFile, ReplacesTheFileWithEveryByteAndTheUsualPermissions)
{
    const std::string path = folder + "/out.bin";
    std::string bytes(200000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 % 251);
    const mode_t mask = umask(022);
    std::string temporary;
    EXPECT_EQ(writeWholeFile(path, bytes.data(), bytes.size(), &temporary), WholeWrite::Written);
    EXPECT_EQ(contentOf(path), bytes);
    EXPECT_EQ(temporary.substr(0, path.size() + 1), path + ".");
    EXPECT_EQ(temporary.size(), path.size() + 7);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);  // as a file fopen makes, not the temporary file's 0600

    EXPECT_EQ(writeWholeFile(path, "shorter", 7), WholeWrite::Written);
    EXPECT_EQ(contentOf(path), "shorter");
    EXPECT_EQ(writeWholeFile(path, nullptr, 0), WholeWrite::Written);
    EXPECT_EQ(contentOf(path), "");
    umask(mask);
    EXPECT_EQ(names(), std::set<std::string>{"out.bin"});
}

// Each step that can fail, with the errno it leaves, the old content kept and nothing else left.
TEST_F(WriteWholeFile, AFailedStepKeepsTheOldFileAndTheSystemsReasonAndLeavesNoTemporary)
{
    std::filesystem::create_directories(folder + "/a-folder/inside");
    std::ofstream(folder + "/kept.txt") << "old content";
    const std::string big(100000, 'n');

    std::string temporary;
    errno = 0;
    EXPECT_EQ(writeWholeFile(folder + "/no-such-folder/out.txt", "x", 1, &temporary), WholeWrite::CannotCreate);
    EXPECT_EQ(errno, ENOENT);

    // A folder cannot be replaced by a file.
    errno = 0;
    EXPECT_EQ(writeWholeFile(folder + "/a-folder", "x", 1, &temporary), WholeWrite::CannotRename);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(temporary.substr(0, folder.size() + 10), folder + "/a-folder.");
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/a-folder/inside"));

    // A file size limit stops the write part way (as a full disk would, even for root).
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    errno = 0;
    const WholeWrite cut = writeWholeFile(folder + "/kept.txt", big.data(), big.size(), &temporary);
    const int reason = errno;
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(cut, WholeWrite::CannotWrite);
    EXPECT_EQ(reason, EFBIG);
    EXPECT_EQ(temporary.substr(0, folder.size() + 10), folder + "/kept.txt.");

    EXPECT_EQ(contentOf(folder + "/kept.txt"), "old content");
    EXPECT_EQ(names(), (std::set<std::string>{"a-folder", "kept.txt"}));
}

}  // namespace
