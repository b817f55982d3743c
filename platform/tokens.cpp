// Token readers shared by the text-file parsers: quoted values, bounded words, integers.
#include "platform/platform.h"

#include <cctype>
#include <climits>

namespace {

// Shared result buffer of readDelimited: 1023 characters and the terminating zero.
char delimitedValue[1024];

// True when the next character is a line feed (left to be read). A value that runs over a line
// end keeps it as one LF whether the file ends its lines with LF or CR LF, as Windows' text mode
// reads them.
bool followedByLineFeed(FILE* file)
{
    const int next = std::fgetc(file);
    if (next != EOF)
        std::ungetc(next, file);
    return next == '\n';
}

}  // namespace

// A value longer than the buffer is cut; the rest of it is still consumed, so the stream
// always ends up after the closing delimiter whatever the value's length.
const char* readDelimited(FILE* file, const char* delimiter)
{
    const int quote = static_cast<unsigned char>(delimiter[0]);
    size_t length = 0;
    int c;
    while ((c = std::fgetc(file)) != EOF && c != quote) {
    }
    if (c != EOF) {
        while ((c = std::fgetc(file)) != EOF && c != quote) {
            if (c == '\r' && followedByLineFeed(file))
                continue;
            if (length < sizeof delimitedValue - 1)
                delimitedValue[length++] = static_cast<char>(c);
        }
    }
    delimitedValue[length] = '\0';
    return delimitedValue;
}

void toForwardSlashes(char* path)
{
    if (!path)
        return;
    for (char* p = path; *p; ++p) {
        if (*p == '\\')
            *p = '/';
    }
}

// A word longer than the buffer is cut and the rest of it skipped: the tail of an
// over-long word never comes back as a word of its own (it could look like a tag).
bool readWord(FILE* file, char* buffer, size_t size)
{
    int c;
    while ((c = std::fgetc(file)) != EOF && std::isspace(c)) {
    }
    if (c == EOF || size == 0) {
        if (size > 0)
            buffer[0] = '\0';
        return false;
    }
    size_t length = 0;
    do {
        if (length < size - 1)
            buffer[length++] = static_cast<char>(c);
    } while ((c = std::fgetc(file)) != EOF && !std::isspace(c));
    buffer[length] = '\0';
    return true;
}

// Values beyond the int range are clamped to it rather than wrapped.
bool readInteger(FILE* file, int* value)
{
    long number = 0;
    if (std::fscanf(file, "%li", &number) != 1)
        return false;
    if (number > INT_MAX)
        number = INT_MAX;
    if (number < INT_MIN)
        number = INT_MIN;
    *value = static_cast<int>(number);
    return true;
}
