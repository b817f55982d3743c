// The text-pages reader, the page lookup and the scroller's path across the screen.
#include "show/show.h"
#include "tests/show/streams.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Checks pages read from text and the scroller's position frame by frame. PagesFixture reads a
// text through a temporary stream, keeps the resulting TextPages and releases it when the fixture
// goes out of scope; page() turns one page into strings that a test can compare whole. The two
// tests that look for the file on disk call readTextPages from a temporary working directory and
// release the pages themselves. The scroller tests need no pages, only a page count.
struct PagesFixture {
    TextPages pages{};
    explicit PagesFixture(const std::string& text)
    {
        FILE* file = streamOf(text);
        readTextPagesStream(file, &pages);
        std::fclose(file);
    }
    ~PagesFixture() { releaseTextPages(&pages); }

    // The lines of page p as drawn, "-" for a line that draws nothing; missing lines at the
    // end of the page are left out.
    std::vector<std::string> page(int p) const
    {
        std::vector<std::string> out;
        // Bounded by the lines stored, not by linesPerPage: with huge counts in the file a far
        // page stores 0 lines.
        for (int l = 0; l < pageLinesStored(pages, p); ++l) {
            const char* text = pageLine(pages, p, l);
            out.push_back(text ? text : "-");
        }
        // Only trailing gaps go; a "-" between two texts stays, so a text in the wrong line still
        // shows up as a difference.
        while (!out.empty() && out.back() == "-")
            out.pop_back();
        return out;
    }
};

using Lines = std::vector<std::string>;

TEST(TextPages, FillsThePagesInOrder)
{
    PagesFixture f("<Pages> 2 <Lines> 3\n<Text> \"one\" <Text> \"two words\"\n<Text> \"three\"\n"
                   "<Text> \"four\" <Text> \"five\" <Text> \"six\nseven\"\n");
    EXPECT_EQ(f.pages.pageCount, 2);
    EXPECT_EQ(f.pages.linesPerPage, 3);
    EXPECT_EQ(f.pages.lineCount, 6);
    EXPECT_EQ(f.page(0), (Lines{"one", "two words", "three"}));
    EXPECT_EQ(f.page(1), (Lines{"four", "five", "six\nseven"}));
    EXPECT_EQ(f.page(2), Lines{});
    EXPECT_EQ(pageLine(f.pages, 0, 3), nullptr);
    EXPECT_EQ(pageLine(f.pages, -1, 0), nullptr);
}

// A text that runs over a line end keeps one LF for it, also where the file ends lines with CR LF.
TEST(TextPages, ACrlfFileReadsLikeItsLfTwin)
{
    const std::string text = "<Pages> 2 <Lines> 2\n<Text> \"one\"\n<Text> \"two\nlines\"\n"
                             "<Text> \"CR alone\rstays\"\n";
    PagesFixture lf(text);
    PagesFixture crlf(withCrlf(text));
    EXPECT_EQ(crlf.pages.pageCount, 2);
    EXPECT_EQ(crlf.pages.linesPerPage, 2);
    EXPECT_EQ(crlf.page(0), (Lines{"one", "two\nlines"}));
    EXPECT_EQ(crlf.page(1), (Lines{"CR alone\rstays"}));
    // The literals above pin the CR LF result; comparing the twins pins the LF one to the same
    // texts.
    EXPECT_EQ(crlf.page(0), lf.page(0));
    EXPECT_EQ(crlf.page(1), lf.page(1));
}

TEST(TextPages, HandlesCountsTextsAndOrderEdgeCases)
{
    struct Case {
        const char* name;
        std::string text;
        Lines page0;
        Lines page1;
    };
    const std::vector<Case> cases = {
        {"fewer texts than lines", "<Pages> 2 <Lines> 2 <Text> \"a\" <Text> \"b\" <Text> \"c\"", {"a", "b"}, {"c"}},
        {"no <Pages>", "<Lines> 2 <Text> \"a\" <Text> \"b\"", {}, {}},
        {"no <Lines>", "<Pages> 2 <Text> \"a\"", {}, {}},
        {"<Lines> after texts overwrites", "<Pages> 1 <Lines> 2 <Text> \"a\" <Text> \"b\" <Lines> 2 <Text> \"c\"", {"c", "b"}, {}},
        {"texts before the counts are kept", "<Text> \"a\" <Text> \"b\" <Lines> 0x1 <Pages> 02 <Lines> 1", {"a"}, {"b"}},
        {"more texts than pages", "<Pages> 1 <Lines> 1 <Text> \"a\" <Text> \"b\" <Text> \"c\"", {"a"}, {}},
        {"negative counts", "<Pages> -1 <Lines> -5 <Text> \"a\"", {}, {}},
        {"count that is no number", "<Pages> many <Lines> 1 <Text> \"a\"", {}, {}},
        {"other words ignored", "<Pages> 1 <Lines> 1 Text \"x\" <text> \"y\" <Text> \"a\"", {"a"}, {}},
    };
    for (const Case& c : cases) {
        PagesFixture f(c.text);
        EXPECT_EQ(f.page(0), c.page0) << c.name;
        // Page 1 is asked for even where the file has one page or none; such a page must come back
        // empty.
        EXPECT_EQ(f.page(1), c.page1) << c.name;
    }
}

TEST(TextPages, BoundsLongTextsAndHugeCounts)
{
    // The first <Text> is glued to the 400 w's and makes one word of 406 characters with them. The
    // page expected below has "short" right after the t's, so that word leaves no line behind.
    PagesFixture f("<Pages> 2000000000 <Lines> 2000000000 <Text> \"" + std::string(700, 't') + "\" " +
                   std::string(400, 'w') + "<Text> <Text> \"short\"");
    EXPECT_EQ(f.page(0), (Lines{std::string(255, 't'), "short"}));
    EXPECT_EQ(pageLinesStored(f.pages, 1999999999), 0);
    // The index of this last line, 1999999999 * 2000000000 + 1999999999, is far beyond 32 bits.
    EXPECT_EQ(pageLine(f.pages, 1999999999, 1999999999), nullptr);
}

TEST(TextPages, MissingFileLeavesNoPages)
{
    // A writable array, because mkdtemp puts the name it chose in place of the X's.
    char folder[] = "/tmp/zelva-pages-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    char previous[1024];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder), 0);
    TextPages pages{};
    testing::internal::CaptureStdout();
    readTextPages(&pages);
    const std::string log = testing::internal::GetCapturedStdout();
    // The working directory belongs to the whole process, so it is put back before the checks and
    // before the folder is removed.
    ASSERT_EQ(chdir(previous), 0);
    rmdir(folder);
    EXPECT_EQ(pages.pageCount, 0);
    EXPECT_EQ(pageLinesStored(pages, 0), 0);
    EXPECT_EQ(log, "[Vireo-Lunt2 Warning]:: Attention, <Fichier de textes introuvable: IMAGES/text-zelvanore.txt>\n");
    // Releasing must also work after a read that found no file.
    releaseTextPages(&pages);
}

TEST(TextPages, AFileInOtherLetterCasesIsRead)
{
    char folder[] = "/tmp/zelva-pages-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // Both the folder and the file name differ in case from IMAGES/text-zelvanore.txt, so on a
    // case-sensitive file system each part of the path has to be matched without regard to case.
    const std::string images = std::string(folder) + "/images";
    ASSERT_EQ(mkdir(images.c_str(), 0755), 0);
    const std::string path = images + "/Text-Zelvanore.txt";
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("<Pages> 1 <Lines> 2 <Text> \"made on Windows\"", file);
    std::fclose(file);
    char previous[1024];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder), 0);
    TextPages pages{};
    readTextPages(&pages);
    ASSERT_EQ(chdir(previous), 0);
    // Innermost first, since rmdir removes only empty folders.
    std::remove(path.c_str());
    rmdir(images.c_str());
    rmdir(folder);
    EXPECT_EQ(pages.pageCount, 1);
    EXPECT_STREQ(pageLine(pages, 0, 0), "made on Windows");
    releaseTextPages(&pages);
}

// Runs the scroller for frames frames and records x and the page of each (frame 1 first).
std::vector<std::pair<int, int>> scroll(int frames, int pageCount)
{
    std::vector<std::pair<int, int>> path;
    TextScroller scroller = startScroller();
    for (int i = 0; i < frames; ++i) {
        // Stepping comes before recording, so the first entry is the state after one step, not the
        // one startScroller returned.
        stepScroller(&scroller, pageCount);
        path.emplace_back(scroller.scrollX, scroller.currentPage);
    }
    return path;
}

TEST(Scroller, SlidesInRestsSlidesOutAndTurnsThePage)
{
    // One page takes 1123 frames, so this covers two passes and the start of a third.
    const auto path = scroll(2 * 1123 + 2, 2);
    struct Case {
        int frame;
        int x;
        int page;
    };
    // The slide moves 2 pixels a frame: frame 162 is at 640 - 2 * 161 = 318. The way out runs from
    // 320 at frame 802 to 642 at frame 963. Frame 1124 starts page 1 at 640, and frame 2247 = 2 *
    // 1123 + 1 is back on page 0.
    const Case cases[] = {
        {1, 640, 0},   {2, 638, 0},   {161, 320, 0},  {162, 318, 0},  {163, 318, 0},
        {801, 318, 0}, {802, 320, 0}, {803, 322, 0},  {962, 640, 0},  {963, 642, 0},
        {1123, 642, 0}, {1124, 640, 1}, {1285, 318, 1}, {2247, 640, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(path[c.frame - 1].first, c.x) << "frame " << c.frame;
        EXPECT_EQ(path[c.frame - 1].second, c.page) << "frame " << c.frame;
    }
}

TEST(Scroller, KeepsPageZeroWithOnePageOrNone)
{
    for (int pageCount : {1, 0, -3}) {
        const auto path = scroll(3 * 1123 + 1, pageCount);
        for (const auto& step : path)
            ASSERT_EQ(step.second, 0) << pageCount;
        // Index 1123 is frame 1124, the first of the second pass: the text slides in again even
        // though the page does not change.
        EXPECT_EQ(path[1123].first, 640) << pageCount;
    }
}

TEST(Scroller, PlacesLinesFifteenPixelsApart)
{
    EXPECT_EQ(pageLineY(0), 50);
    EXPECT_EQ(pageLineY(1), 65);
    // 50 + 19 * 15 = 335.
    EXPECT_EQ(pageLineY(19), 335);
}

}  // namespace
