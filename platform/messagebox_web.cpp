// The error box in the browser: a modal overlay of the page (its zelvaBox), awaited until OK.
// A page without one gets the box's text in its log.
#include "platform/platform.h"

#include <emscripten.h>

#include <cstdio>

namespace {

EM_ASYNC_JS(int, pageBox, (const char* title, const char* body), {
    if (!Module['zelvaBox'])
        return 0;
    await Module['zelvaBox'](UTF8ToString(title), UTF8ToString(body));
    return 1;
});

}  // namespace

void showErrorBox(const char* title, const char* body)
{
    std::fflush(stdout);
    if (!pageBox(title, body))
        std::printf("%s %s\n", title, body);
}
