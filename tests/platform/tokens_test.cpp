// The token readers: quoted values, bounded words, integers and path separators.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <climits>

#include <string>
#include <vector>

namespace {

// An input stream over a copy of text; closed by the caller.
FILE* streamOf(const std::string& text)
{
    // The temporary file vanishes when it is closed. The rewind is needed both to read from the
    // start and to switch the stream from writing to reading.
    FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    return file;
}

// Reads from the current position to the end, which shows a test exactly how much a reader
// consumed.
std::string rest(FILE* file)
{
    std::string out;
    // c is an int so that a byte of 0xFF is not taken for EOF.
    for (int c; (c = std::fgetc(file)) != EOF;)
        out += static_cast<char>(c);
    return out;
}

struct DelimitedCase {
    const char* name;
    std::string input;
    const char* delimiter;
    std::string value;
    // What the stream still holds after the call: the closing delimiter is consumed, the blank
    // after it is not.
    std::string remaining;
};

// The reader skips to the first delimiter and takes everything up to the second. Without an
// opening delimiter it uses up the whole input and gives an empty value; without a closing one the
// value runs to the end of the input.
TEST(ReadDelimited, ReadsTheValueBetweenTwoDelimiters)
{
    const std::vector<DelimitedCase> cases = {
        {"blank inside", " 'Musics/mod 1.xm' next", "'", "Musics/mod 1.xm", " next"},
        {"text before the quote skipped", "junk\nmore 'a' b", "'", "a", " b"},
        {"empty value", "'' x", "'", "", " x"},
        {"line end kept", "\"one\ntwo\"", "\"", "one\ntwo", ""},
        {"no opening delimiter", "no quote here", "'", "", ""},
        {"no closing delimiter", "'open to the end", "'", "open to the end", ""},
        {"other delimiter ignored", "\"it's\" z", "\"", "it's", " z"},
    };
    for (const DelimitedCase& c : cases) {
        FILE* file = streamOf(c.input);
        EXPECT_EQ(readDelimited(file, c.delimiter), c.value) << c.name;
        EXPECT_EQ(rest(file), c.remaining) << c.name;
        std::fclose(file);
    }
}

// The returned pointer leads to a buffer that the next call overwrites: first reads "a", then "b"
// after the second call. A caller that needs both values must copy the first.
TEST(ReadDelimited, SharesOneBufferBetweenCalls)
{
    FILE* file = streamOf("'a' 'b'");
    const char* first = readDelimited(file, "'");
    EXPECT_STREQ(first, "a");
    const char* second = readDelimited(file, "'");
    // On two char pointers EXPECT_EQ compares addresses, not text.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "b");
    std::fclose(file);
}

// Of the 3000 characters 1023 are kept. The other 1977 and the closing quote are still read, so
// the next call starts at 'next' and not in the middle of the long value.
TEST(ReadDelimited, CutsLongValuesAndStillConsumesThem)
{
    const std::string longValue(3000, 'x');
    FILE* file = streamOf("'" + longValue + "' 'next'");
    EXPECT_EQ(std::string(readDelimited(file, "'")), std::string(1023, 'x'));
    EXPECT_STREQ(readDelimited(file, "'"), "next");
    std::fclose(file);
}

TEST(ReadWord, ReadsWordsAndCutsLongOnes)
{
    // 205 characters for a buffer of 128: 127 are kept with the terminating null, and 78 are
    // dropped.
    const std::string longWord = std::string(200, 'a') + "<end>";
    FILE* file = streamOf("  first\tsecond\n" + longWord + " last");
    char word[128];
    ASSERT_TRUE(readWord(file, word, sizeof word));
    EXPECT_STREQ(word, "first");
    ASSERT_TRUE(readWord(file, word, sizeof word));
    EXPECT_STREQ(word, "second");
    ASSERT_TRUE(readWord(file, word, sizeof word));
    EXPECT_EQ(std::string(word), std::string(127, 'a'));
    // The tail of the long word is skipped, not read as a word of its own.
    ASSERT_TRUE(readWord(file, word, sizeof word));
    EXPECT_STREQ(word, "last");
    // At the end of input the call fails and also empties the buffer, so "last" does not linger in
    // it.
    EXPECT_FALSE(readWord(file, word, sizeof word));
    EXPECT_STREQ(word, "");
    std::fclose(file);
}

// A leading 0 means octal (010 is 8) and 0x means hexadecimal (0x1F is 31). Numbers beyond the
// range of int stop at its limits instead of wrapping.
TEST(ReadInteger, DetectsTheBaseAndClamps)
{
    struct Case {
        const char* input;
        bool read;
        int value;
    };
    const Case cases[] = {
        {"42", true, 42},        {"010", true, 8},         {"0x1F", true, 31},
        {"-7", true, -7},        {"99999999999", true, INT_MAX}, {"-99999999999", true, INT_MIN},
        {"words", false, 1234},  {"", false, 1234},
    };
    for (const Case& c : cases) {
        FILE* file = streamOf(c.input);
        // A preset that must survive a failed read: with "words" or an empty input the value stays
        // 1234.
        int value = 1234;
        EXPECT_EQ(readInteger(file, &value), c.read) << c.input;
        EXPECT_EQ(value, c.value) << c.input;
        std::fclose(file);
    }
}

TEST(ToForwardSlashes, ReplacesEveryBackslash)
{
    // The replacement happens in place, so the path must be a writable array. A null pointer is
    // accepted and nothing is done.
    char path[] = "\\IMAGES\\Font.bmp";
    toForwardSlashes(path);
    EXPECT_STREQ(path, "/IMAGES/Font.bmp");
    char plain[] = "IMAGES/a b.png";
    toForwardSlashes(plain);
    EXPECT_STREQ(plain, "IMAGES/a b.png");
    toForwardSlashes(nullptr);
}

TEST(Warning, WritesOneLineToStandardOutput)
{
    // The capture must begin before the call, and fetching the text ends it.
    testing::internal::CaptureStdout();
    warning("Probleme d'init midas");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Vireo-Lunt2 Warning]:: Attention, <Probleme d'init midas>\n");
}

}  // namespace
