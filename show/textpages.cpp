// The text pages of the third phase: reading the pages file, the scroller that slides the
// pages in and out, and releasing the lines.
#include "show/show.h"

#include "platform/platform.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Scroller bounds and the hold times of its two turns, in frames.
constexpr int kLeftBound = 320;
constexpr int kRightBound = kWindowWidth;  // the window's right edge
constexpr int kLeftTurnFrames = 321;
constexpr int kRightTurnFrames = 800;
constexpr int kScrollStep = 2;

// Makes room for entry index, growing the table geometrically. False when memory is out.
bool ensureEntry(TextPages* pages, int index)
{
    if (index < pages->storedCount)
        return true;
    size_t capacity = pages->storedCount > 0 ? static_cast<size_t>(pages->storedCount) : 8;
    while (capacity <= static_cast<size_t>(index))
        capacity *= 2;
    if (capacity > static_cast<size_t>(INT_MAX))
        capacity = INT_MAX;
    void* grown = std::realloc(pages->lines, capacity * sizeof(char*));
    if (!grown)
        return false;
    pages->lines = static_cast<char**>(grown);
    for (size_t i = static_cast<size_t>(pages->storedCount); i < capacity; ++i)
        pages->lines[i] = nullptr;
    pages->storedCount = static_cast<int>(capacity);
    return true;
}

// Texts are stored whatever the counts say: the table grows with the file, so texts given
// before "<Pages>" are kept, and entries past the pages are simply never drawn.
void storeText(TextPages* pages, const char* value, std::vector<CutTextLine>* cutLines)
{
    if (pages->lineCount >= INT_MAX - 1 || !ensureEntry(pages, pages->lineCount))
        return;
    const size_t whole = std::strlen(value);
    const size_t length = whole < kTextLineSize - 1 ? whole : kTextLineSize - 1;
    if (cutLines && length < whole)
        cutLines->push_back({pages->lineCount, static_cast<int>(whole)});
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy)
        return;
    std::memcpy(copy, value, length);
    copy[length] = '\0';
    std::free(pages->lines[pages->lineCount]);
    pages->lines[pages->lineCount++] = copy;
}

}  // namespace

void readTextPagesStream(FILE* file, TextPages* pages, std::vector<CutTextLine>* cutLines)
{
    pages->pageCount = 0;
    pages->linesPerPage = 0;
    pages->lineCount = 0;
    char word[kTextLineSize];
    while (readWord(file, word, sizeof word)) {
        if (std::strcmp(word, "<Pages>") == 0) {
            readInteger(file, &pages->pageCount);
        } else if (std::strcmp(word, "<Lines>") == 0) {
            readInteger(file, &pages->linesPerPage);
            pages->lineCount = 0;
        } else if (std::strcmp(word, "<Text>") == 0) {
            storeText(pages, readDelimited(file, "\""), cutLines);
        }
    }
}

void readTextPages(TextPages* pages)
{
    FILE* file = openFound(kTextPagesPath, "r");
    if (!file) {
        pages->pageCount = pages->linesPerPage = pages->lineCount = 0;
        warning(textPagesMissingText().c_str());
        return;
    }
    readTextPagesStream(file, pages);
    std::fclose(file);
}

std::string textPagesMissingText()
{
    return std::string("Fichier de textes introuvable: ") + kTextPagesPath;
}

void releaseTextPages(TextPages* pages)
{
    for (int i = 0; i < pages->storedCount; ++i)
        std::free(pages->lines[i]);
    std::free(pages->lines);
    std::memset(pages, 0, sizeof *pages);
}

const char* pageLine(const TextPages& pages, int page, int line)
{
    if (page < 0 || page >= pages.pageCount || line < 0 || line >= pages.linesPerPage)
        return nullptr;
    const long long index = static_cast<long long>(page) * pages.linesPerPage + line;
    if (index >= pages.storedCount)
        return nullptr;
    return pages.lines[index];
}

TextScroller startScroller()
{
    return TextScroller{641, 0, 0, -1};
}

// The clamp comes before the step, so a moving page passes each bound by one step: it
// rests at x = 318 and leaves at x = 642.
void stepScroller(TextScroller* scroller, int pageCount)
{
    scroller->holdFrames -= 1;
    if (scroller->holdFrames < 0) {
        if (scroller->scrollX < kLeftBound) {
            scroller->scrollSpeed = kScrollStep;
            scroller->scrollX = kLeftBound;
            scroller->holdFrames = kLeftTurnFrames;
        }
        if (scroller->scrollX > kRightBound) {
            scroller->scrollSpeed = -kScrollStep;
            scroller->scrollX = kRightBound;
            scroller->holdFrames = kRightTurnFrames;
            scroller->currentPage += 1;
            if (scroller->currentPage >= pageCount)
                scroller->currentPage = 0;
        }
        return;
    }
    if (scroller->scrollX < kLeftBound)
        scroller->scrollX = kLeftBound;
    if (scroller->scrollX > kRightBound)
        scroller->scrollX = kRightBound;
    scroller->scrollX += scroller->scrollSpeed;
}

int pageLineY(int line)
{
    return 50 + 15 * line;
}

int pageLinesStored(const TextPages& pages, int page)
{
    if (page < 0 || page >= pages.pageCount || pages.linesPerPage <= 0)
        return 0;
    const long long first = static_cast<long long>(page) * pages.linesPerPage;
    const long long available = pages.storedCount - first;
    if (available <= 0)
        return 0;
    return available < pages.linesPerPage ? static_cast<int>(available) : pages.linesPerPage;
}
