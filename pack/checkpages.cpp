// The text phase's files: the bitmap font (read as Scene::loadFont reads it) and the text pages
// (read by the show's own reader: texts it cuts, pages it cannot fill, texts it never shows).
#include "pack/checking.h"

#include "platform/platform.h"
#include "show/show.h"

#include <SDL_image.h>

namespace pack {

namespace {

constexpr char kFontPath[] = "IMAGES/Font.bmp";
constexpr char kTextPagesPath[] = "IMAGES/text-zelvanore.txt";
constexpr int kGlyphGrid = 16;  // the show's font has 16 x 16 cells

std::string where(const TextPages& pages, int entry)
{
    if (pages.linesPerPage <= 0)
        return "text " + std::to_string(entry + 1);
    return "page " + std::to_string(entry / pages.linesPerPage + 1) + ", line " +
           std::to_string(entry % pages.linesPerPage + 1);
}

void checkPageCounts(Checking& checking, const TextPages& pages)
{
    if (pages.pageCount <= 0 || pages.linesPerPage <= 0) {
        addFinding(checking, Severity::Warning, kTextPagesPath,
                   "no <Pages> or no <Lines> above 0: the text phase shows no text");
        return;
    }
    long shown = static_cast<long>(pages.pageCount) * pages.linesPerPage;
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
    std::string found = lookUp(checking, kFontPath);
    SDL_Surface* image = loadImageFile(kFontPath);
    if (!image) {
        addFinding(checking, Severity::Error, kFontPath,
                   found.empty() ? "not found: the show logs \"Impossible de charger la Texture de la font\" and "
                                   "the text pages show nothing"
                                 : "not an image the show reads: the text pages show nothing");
        return;
    }
    checking.report.fontWidth = image->w;
    checking.report.fontHeight = image->h;
    SDL_FreeSurface(image);
    addFile(checking, kFontPath, found);
    if (checking.report.fontWidth != checking.report.fontHeight ||
        checking.report.fontWidth % kGlyphGrid != 0)
        addFinding(checking, Severity::Warning, kFontPath,
                   "the font is " + std::to_string(checking.report.fontWidth) + "x" +
                       std::to_string(checking.report.fontHeight) +
                       ": the show cuts it into 16 x 16 equal cells, so a square whose side is a multiple of 16 "
                       "keeps every glyph whole");
}

void checkTextPages(Checking& checking)
{
    std::string found = lookUp(checking, kTextPagesPath);
    FILE* file = found.empty() ? nullptr : std::fopen(found.c_str(), "r");
    if (!file) {
        addFinding(checking, Severity::Warning, kTextPagesPath,
                   "not found: the show logs \"Fichier de textes introuvable: IMAGES/text-zelvanore.txt\" and "
                   "the text phase shows no text");
        return;
    }
    addFile(checking, kTextPagesPath, found);
    TextPages pages{};
    std::vector<CutTextLine> cut;
    readTextPagesStream(file, &pages, &cut);
    std::fclose(file);
    for (const CutTextLine& line : cut)
        addFinding(checking, Severity::Warning, kTextPagesPath,
                   where(pages, line.entry) + ": " + std::to_string(line.length) +
                       " characters; the show keeps the first " + std::to_string(kTextLineSize - 1));
    checkPageCounts(checking, pages);
    releaseTextPages(&pages);
}

}  // namespace pack
