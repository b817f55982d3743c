// Round-tripping numbers, JSON string literals and chunk IDs for the reports.
#include "tools/lwinfo/lwinfo.h"

#include <cmath>
#include <cstdio>

// Turns numbers, C strings and 32-bit IDs into the text that the reports share. Nine significant
// digits restore a float but can shorten a double; jsonNumber puts null in place of a value that
// is not finite.
std::string number(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

std::string jsonNumber(double v) { return std::isfinite(v) ? number(v) : "null"; }

std::string jsonString(const char* s)
{
    if (!s) return "null";
    std::string out = "\"";
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(s); *c; ++c) {
        if (*c == '"' || *c == '\\') {
            out += '\\';
            out += char(*c);
        } else if (*c < 0x20 || *c >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(*c));
            out += escape;
        } else {
            out += char(*c);
        }
    }
    return out + "\"";
}

std::string idText(uint32_t id)
{
    char text[12];
    for (int i = 0; i < 4; ++i) {
        // Highest byte first: 0x504E5453 gives P, N, T, S.
        unsigned char c = uint8_t(id >> (24 - 8 * i));
        if (c < 0x20 || c >= 0x7F) {
            std::snprintf(text, sizeof text, "0x%08X", unsigned(id));
            return text;
        }
        text[i] = char(c);
    }
    text[4] = 0;
    return text;
}
