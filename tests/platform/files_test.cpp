// Files read whole within a limit: the size at the limit is read, one byte more is refused, and a
// file that cannot be opened says so with the system's reason.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

}  // namespace
