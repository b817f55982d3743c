// Input streams over texts built in the tests.
#pragma once

#include <cstdio>
#include <string>

#include "tests/crlf.h"

// A stream holding a copy of text, positioned at its start; the caller closes it.
inline FILE* streamOf(const std::string& text)
{
    FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    return file;
}

