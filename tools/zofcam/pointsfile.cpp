// The points file of a flight: one camera point per line, "time x y z look-at-x y z".
// Every line is checked whole; the first bad one is reported by its number.
#include "tools/zofcam/zofcam.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zofcam {

namespace {

// Sizes both the name table and the array of parsed numbers. The names stand in column order, the
// order in which parsePointLine copies the numbers by index.
constexpr int kFieldCount = 7;
constexpr const char* kFieldNames[kFieldCount] = {"the time in seconds", "x", "y", "z",
                                                  "look-at x", "look-at y", "look-at z"};
constexpr const char* kLineForm = "time x y z look-at-x look-at-y look-at-z";
constexpr std::size_t kShownTokenLength = 40;

// '\r' is among the blanks so that lines ending in "\r\n" read the same as others; '\n' is left
// out because readFlightPoints has already cut the text there.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// A run of blanks counts as one separator and no word comes out empty: " 1  2\r" gives "1" and
// "2". readFlightPoints depends on this when it looks at the first character of the first word.
std::vector<std::string> splitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A finite number written whole, in the C locale's notation.
bool parseNumber(const std::string& word, double& value)
{
    const char* begin = word.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an ERANGE left from
    // before would refuse a good number.
    errno = 0;
    value = std::strtod(begin, &end);
    return end != begin && *end == '\0' && errno != ERANGE && std::isfinite(value);
}

// Makes a word fit for an error message: at most 40 bytes of it, then "...", with each byte
// outside printable ASCII turned into '?'.
std::string shown(const std::string& word)
{
    std::string text;
    for (char c : word.substr(0, kShownTokenLength))
        text += (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) ? '?' : c;
    return word.size() > kShownTokenLength ? text + "..." : text;
}

std::string numberText(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// One line of seven numbers; false with what was expected.
bool parsePointLine(const std::vector<std::string>& words, FlightPoint& point, std::string& error)
{
    if (words.size() != kFieldCount) {
        error = "expected 7 numbers (" + std::string(kLineForm) + "), found " + std::to_string(words.size()) +
                (words.size() == 1 ? " word" : " words");
        return false;
    }
    double v[kFieldCount];
    for (int f = 0; f < kFieldCount; ++f) {
        if (!parseNumber(words[f], v[f])) {
            error = "expected a number for " + std::string(kFieldNames[f]) + ", found '" + shown(words[f]) + "'";
            return false;
        }
    }
    point.time = v[0];
    point.position = {v[1], v[2], v[3]};
    point.lookAt = {v[4], v[5], v[6]};
    return true;
}

// The points in before have passed this same check, so comparing with the last of them is enough
// to keep the times strictly rising; an equal time is refused.
bool checkPoint(const FlightPoint& point, const std::vector<FlightPoint>& before, std::string& error)
{
    if (point.time < 0) {
        error = "expected a time of 0 seconds or more, found " + numberText(point.time);
        return false;
    }
    if (!before.empty() && !(point.time > before.back().time)) {
        error = "expected a time later than the previous point's " + numberText(before.back().time) + " s, found " +
                numberText(point.time);
        return false;
    }
    // Frames count from 0, so the last one a point can fall on is kMaxFrames - 1.
    if (point.time * kFramesPerSecond > kMaxFrames - 1) {
        error = "the time " + numberText(point.time) + " s is beyond the longest animation the show plays (" +
                std::to_string((kMaxFrames - 1) / kFramesPerSecond) + " s)";
        return false;
    }
    // Equal points give no direction to look in. A target straight above or below the camera
    // passes.
    Vec3 d = point.lookAt - point.position;
    if (d.x == 0 && d.y == 0 && d.z == 0) {
        error = "expected a look-at point apart from the camera position";
        return false;
    }
    return true;
}

}  // namespace

// On failure, points keeps those accepted before the problem, so a caller must go by the result.
bool readFlightPoints(const std::string& text, std::vector<FlightPoint>& points, std::string& error)
{
    points.clear();
    std::size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line needs no newline: end becomes the size of the text, and start then passes
        // it and ends the loop.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Blank and comment lines are counted too, so that the number agrees with a text editor's.
        ++lineNumber;
        std::vector<std::string> words = splitWords(line);
        // A '#' makes a comment only at the start of the first word; after the seven numbers it is
        // an extra word and the line is refused.
        if (words.empty() || words[0][0] == '#')
            continue;
        FlightPoint point;
        point.line = lineNumber;
        std::string problem;
        if (!parsePointLine(words, point, problem) || !checkPoint(point, points, problem)) {
            error = "line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
        points.push_back(point);
    }
    if (points.size() < 2) {
        error = "expected at least two camera points (" + std::string(kLineForm) + "), found " +
                std::to_string(points.size());
        return false;
    }
    return true;
}

}  // namespace zofcam
