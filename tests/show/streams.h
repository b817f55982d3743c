// Input streams over texts built in the tests.
#pragma once

#include <cstdio>
#include <string>

// A stream holding a copy of text, positioned at its start; the caller closes it.
inline FILE* streamOf(const std::string& text)
{
    FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    return file;
}

// text with every line end written as CR LF, as a file saved on Windows has them.
inline std::string withCrlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}
