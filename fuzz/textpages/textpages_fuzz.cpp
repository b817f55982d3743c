// Feeds arbitrary bytes to the text-pages reader, then looks up every line the show would draw.
#include "show/show.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Reads the input as text pages through an in-memory stream, then steps the scroller for 4 * 1123
// frames and measures the current page's stored lines once every 1123 frames.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!file)
        return 0;
    TextPages pages{};
    readTextPagesStream(file, &pages);
    std::fclose(file);
    size_t total = 0;
    TextScroller scroller = startScroller();
    for (int frame = 0; frame < 4 * 1123; frame += 1) {
        stepScroller(&scroller, pages.pageCount);
        // The scroller steps on every frame, but lines are looked up only at frames 0, 1123, 2246
        // and 3369.
        if (frame % 1123 != 0)
            continue;
        const int lines = pageLinesStored(pages, scroller.currentPage);
        for (int line = 0; line < lines; ++line) {
            if (const char* text = pageLine(pages, scroller.currentPage, line))
                total += std::strlen(text);
        }
    }
    releaseTextPages(&pages);
    return total > 1000000000 ? 1 : 0;
}
