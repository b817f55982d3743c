// The text phase's files: the bitmap font (read as Scene::loadFont reads it) and the text pages
// (read by the show's own reader: texts it cuts, pages it cannot fill, texts it never shows).
#include "pack/checking.h"

#include "platform/platform.h"
#include "show/show.h"

#include <SDL_image.h>

namespace pack {

namespace {

std::string where(const TextPages& pages, int entry)
{
    // Without a positive page height the division and remainder below have no meaning, and 0 would
    // divide by zero, so the text gets its plain number in the file.
    if (pages.linesPerPage <= 0)
        return "text " + std::to_string(entry + 1);
    return "page " + std::to_string(entry / pages.linesPerPage + 1) + ", line " +
           std::to_string(entry % pages.linesPerPage + 1);
}

void checkPageCounts(Checking& checking, const TextPages& pages)
{
    // Returning here keeps the comparison below from adding a second finding about the same
    // missing counts.
    if (pages.pageCount <= 0 || pages.linesPerPage <= 0) {
        addFinding(checking, Severity::Warning, kTextPagesPath,
                   "no <Pages> or no <Lines> above 0: the text phase shows no text");
        return;
    }
    long shown = static_cast<long>(pages.pageCount) * pages.linesPerPage;
    // With 3 pages of 20 lines, 60 texts fit: 64 in the file give "4 text(s) after the last", 50
    // give the warning about empty lines, and exactly 60 give none.
    if (pages.lineCount > shown)
        addFinding(checking, Severity::Warning, kTextPagesPath,
                   std::to_string(pages.lineCount - shown) + " text(s) after the last of the " +
                       std::to_string(pages.pageCount) + " pages: the show never shows them");
    else if (pages.lineCount < shown)
        addFinding(checking, Severity::Warning, kTextPagesPath,
                   "the " + std::to_string(pages.pageCount) + " pages of " + std::to_string(pages.linesPerPage) +
                       " lines take " + std::to_string(shown) + " texts and the file gives " +
                       std::to_string(pages.lineCount) + ": the missing lines stay empty");
}

}  // namespace

void checkFont(Checking& checking)
{
    // Looked up before loading so that a failure can be told apart: an empty result means no such
    // file, any other a file that does not load as an image.
    std::string found = lookUp(checking, kFontPath);
    SDL_Surface* image = loadImageFile(kFontPath);
    if (!image) {
        addFinding(checking, Severity::Error, kFontPath,
                   found.empty() ? std::string("not found: the show logs \"") + kFontNotLoadedText +
                                       "\" and the text pages show nothing"
                                 : "not an image the show reads: the text pages show nothing");
        return;
    }
    // The size is copied out before the surface is freed, since the test and message below still
    // need it.
    checking.report.fontWidth = image->w;
    checking.report.fontHeight = image->h;
    SDL_FreeSurface(image);
    addFile(checking, kFontPath, found);
    // The show's font slot is also its number of cells per row and column.
    const std::string cells = std::to_string(kFontSlot);
    // Testing the width alone for the multiple is enough: once the sides are equal, the height
    // leaves the same remainder.
    if (checking.report.fontWidth != checking.report.fontHeight || checking.report.fontWidth % kFontSlot != 0)
        addFinding(checking, Severity::Warning, kFontPath,
                   "the font is " + std::to_string(checking.report.fontWidth) + "x" +
                       std::to_string(checking.report.fontHeight) + ": the show cuts it into " + cells + " x " +
                       cells + " equal cells, so a square whose side is a multiple of " + cells +
                       " keeps every glyph whole");
}

void checkTextPages(Checking& checking)
{
    std::string found = lookUp(checking, kTextPagesPath);
    // An empty lookup never reaches fopen, so a missing file and one that cannot be opened end in
    // the same warning.
    FILE* file = found.empty() ? nullptr : std::fopen(found.c_str(), "r");
    if (!file) {
        addFinding(checking, Severity::Warning, kTextPagesPath,
                   "not found: the show logs \"" + textPagesMissingText() + "\" and the text phase shows no text");
        return;
    }
    addFile(checking, kTextPagesPath, found);
    TextPages pages{};
    std::vector<CutTextLine> cut;
    // The reader fills pages and lists in cut the texts it shortened; where() needs the page
    // height from it, so the cut lines are reported only afterwards.
    readTextPagesStream(file, &pages, &cut);
    std::fclose(file);
    for (const CutTextLine& line : cut)
        addFinding(checking, Severity::Warning, kTextPagesPath,
                   where(pages, line.entry) + ": " + std::to_string(line.length) +
                       " characters; the show keeps the first " + std::to_string(kTextLineSize - 1));
    checkPageCounts(checking, pages);
    // Released last, because where() and checkPageCounts still read pages; the early return above
    // comes before anything is read into it.
    releaseTextPages(&pages);
}

}  // namespace pack
