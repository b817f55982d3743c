// Text fixtures as a file saved on Windows holds them.
#pragma once

#include <string>

// text with every line end written as CR LF.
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
