// The check's report: one line a finding and a summary line, or the same as one JSON object.
#include "pack/pack.h"

#include <cmath>
#include <cstdio>

namespace pack {

namespace {

// These words appear in both reports, so changing one changes the JSON values as well as the text.
const char* severityWord(Severity severity)
{
    return severity == Severity::Error ? "error" : "warning";
}

// Gives "1 error" but "0 errors" and "2 errors"; only words that take a plain "s" fit.
std::string counted(int count, const char* word)
{
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// Carries no line end, since textReport adds its own and jsonReport puts the line inside a string:
// "demo: 1 error, 2 warnings".
std::string summary(const CheckReport& report)
{
    return report.folder + ": " + counted(report.errors(), "error") + ", " + counted(report.warnings(), "warning");
}

// A JSON string; bytes that are not ASCII pass as Latin-1 characters, as the show's files are.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        // Room for the backslash, the "u", four digits and the closing NUL, seven bytes in all.
        char escape[8];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string number(double value)
{
    // JSON has no way to write infinity or NaN.
    if (!std::isfinite(value))
        return "null";
    char text[32];
    // At most nine significant digits and no trailing zeros: 185.50 is written as 185.5.
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

std::string findingsJson(const CheckReport& report)
{
    std::string out = "[";
    for (std::size_t i = 0; i < report.findings.size(); ++i) {
        const Finding& f = report.findings[i];
        // The comma goes before every entry but the first, so an empty list gives "[]". The
        // std::string is needed because two character pointers cannot be added.
        out += (i ? "," : "") + std::string("{\"severity\":") + quoted(severityWord(f.severity)) +
               ",\"path\":" + quoted(f.path) + ",\"message\":" + quoted(f.message) + "}";
    }
    return out + "]";
}

std::string filesJson(const CheckReport& report)
{
    std::string out = "[";
    for (std::size_t i = 0; i < report.files.size(); ++i)
        out += (i ? "," : "") + std::string("{\"name\":") + quoted(report.files[i].name) +
               ",\"source\":" + quoted(report.files[i].source) + "}";
    return out + "]";
}

std::string modulesJson(const CheckReport& report)
{
    std::string out = "[";
    for (std::size_t i = 0; i < report.modules.size(); ++i) {
        const ModuleEntry& m = report.modules[i];
        out += (i ? "," : "") + std::string("{\"use\":") + quoted(m.use) + ",\"path\":" + quoted(m.path) +
               ",\"loaded\":" + (m.loaded ? "true" : "false");
        // A module that did not load has only use, path and loaded; whoever reads the JSON must
        // look at loaded before the other keys.
        if (m.loaded)
            out += ",\"format\":" + quoted(m.format) + ",\"formatName\":" + quoted(m.formatName) +
                   ",\"seconds\":" + number(m.seconds) + ",\"channels\":" + std::to_string(m.channels);
        out += "}";
    }
    return out + "]";
}

}  // namespace

std::string textReport(const CheckReport& report)
{
    std::string out;
    // Findings keep the report's order; with none, the text is the summary line alone.
    for (const Finding& f : report.findings)
        out += std::string(severityWord(f.severity)) + ": " + f.path + ": " + f.message + "\n";
    return out + summary(report) + "\n";
}

std::string jsonReport(const CheckReport& report)
{
    // A width of 0 means the font was not read, which becomes null rather than an object with zero
    // sizes.
    std::string font = report.fontWidth > 0 ? "{\"width\":" + std::to_string(report.fontWidth) +
                                                  ",\"height\":" + std::to_string(report.fontHeight) + "}"
                                            : "null";
    // The lists and the font are finished JSON and go in as they are; passing them through quoted
    // would turn them into strings.
    return "{\"folder\":" + quoted(report.folder) + ",\"errors\":" + std::to_string(report.errors()) +
           ",\"warnings\":" + std::to_string(report.warnings()) + ",\"findings\":" + findingsJson(report) +
           ",\"summary\":" + quoted(summary(report)) + ",\"files\":" + filesJson(report) +
           ",\"modules\":" + modulesJson(report) + ",\"font\":" + font + "}\n";
}

}  // namespace pack
