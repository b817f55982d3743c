// The scene-file reader's cursor: words, rest-of-line values and numbers read with checks,
// and numbers that must fill their line exactly (the 5.x and 5.6 blocks are told apart that way).
#include "lightwavescene/reader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace lws {

namespace {

// Explicit comparisons do not depend on the locale and accept negative char values, which
// std::isspace does not.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

}  // namespace

void skipSpace(Cursor& c)
{
    while (c.at < c.text.size() && isSpace(c.text[c.at])) {
        if (c.text[c.at] == '\n') {
            // The line count advances only here, so code that moves past text must leave each
            // newline for this loop.
            ++c.line;
            c.lineStart = c.at + 1;
        }
        ++c.at;
    }
}

bool nextWord(Cursor& c, std::string& word)
{
    skipSpace(c);
    std::size_t start = c.at;
    while (c.at < c.text.size() && !isSpace(c.text[c.at]))
        ++c.at;
    word = c.text.substr(start, c.at - start);
    return !word.empty();
}

bool peekWord(const Cursor& c, std::string& word)
{
    Cursor copy = c;
    return nextWord(copy, word);
}

std::string restOfLine(Cursor& c)
{
    std::size_t end = c.text.find('\n', c.at);
    if (end == std::string::npos)
        end = c.text.size();
    std::string rest = c.text.substr(c.at, end - c.at);
    // Stops on the newline, not after it, so that skipSpace still counts it.
    c.at = end;
    std::size_t first = rest.find_first_not_of(" \t\r");
    std::size_t last = rest.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : rest.substr(first, last - first + 1);
}

bool nextNumber(Cursor& c, double& value)
{
    std::string word;
    if (!nextWord(c, word))
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(word.c_str(), &end);
    // The whole word must parse, so "12abc" fails, as do "nan", "inf" and the overflowing "1e999".
    // The word is consumed even on failure.
    return *end == '\0' && errno != ERANGE && std::isfinite(value);
}

void moveTo(Cursor& c, const Cursor& to)
{
    // The reference member rules out plain assignment; both cursors must walk the same text.
    c.at = to.at;
    c.line = to.line;
    c.lineStart = to.lineStart;
}

void backToLineStart(Cursor& c, std::size_t floor)
{
    // On the keyword's own line nothing moves, since going back would read the same keyword
    // forever.
    if (c.lineStart > floor)
        c.at = c.lineStart;
}

LineFit readNumberLine(Cursor& c, int count, double* values)
{
    int line = 0;
    for (int i = 0; i < count; ++i) {
        Cursor next = c;
        skipSpace(next);
        if (next.at >= c.text.size())
            return LineFit::Short;
        if (i == 0)
            line = next.line;
        // Moving before the checks puts c.line on the offending word's line.
        moveTo(c, next);
        if (c.line != line || !nextNumber(c, values[i]))
            return LineFit::Short;
    }
    Cursor after = c;
    skipSpace(after);
    if (after.at < c.text.size() && after.line == line)
        return LineFit::Long;
    return LineFit::Fits;
}

bool readCountLine(Cursor& c, double low, double high, int& value)
{
    double v;
    // The range test comes before the cast, which is undefined for values an int cannot hold.
    if (readNumberLine(c, 1, &v) != LineFit::Fits || v != std::floor(v) || v < low || v > high)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool atBlockEnd(const Cursor& c)
{
    Cursor next = c;
    double value;
    return !nextNumber(next, value);
}

double mostKeys(const Cursor& c, int numbers)
{
    // With 20 characters left and 5 numbers per key this gives 20 / 10 + 1 = 3, so a count of 4 is
    // refused. The added 1 allows for a last number without a separator.
    return static_cast<double>(c.text.size() - c.at) / (2.0 * numbers) + 1;
}

std::string onItsLine(LineFit fit)
{
    return fit == LineFit::Long ? ", found more on its line" : "";
}

}  // namespace lws
