// The recorder's command line: options, the scripted key list and the usage text.
#include "record/record.h"

#include "platform/sdl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Longest recording and latest key accepted: a day of video.
constexpr double kMaxSeconds = 24.0 * 3600.0;

// Ends the message for a refused item of the key list, whichever part was wrong. The names must
// match those keySymbol accepts.
constexpr char kKeyExpected[] =
    "expected SECONDS:KEY, SECONDS a number from 0 such as 30 or 1.5, KEY one of Escape, F1 to F12, "
    "Return, space, a to z, 0 to 9";

// A plain decimal: digits, optionally a point and more digits (no sign, no exponent).
bool readSeconds(const std::string& text, double* seconds)
{
    size_t digits = 0, points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digits++;
        else if (c == '.')
            points++;
        else
            return false;
    }
    // Refuses "" and "." but lets ".5" and "5." through.
    if (digits == 0 || points > 1)
        return false;
    *seconds = std::strtod(text.c_str(), nullptr);
    // The limit itself is accepted. It also bounds the frame number, 86400 * 60 = 5184000, so the
    // conversion in frameAt fits a long.
    return *seconds <= kMaxSeconds;
}

// The frame shown at the given time; the margin keeps 1.15 s in frame 69 despite rounding.
long frameAt(double seconds)
{
    // Rounds down to the frame on show: 1.5 s is frame 90, and 0.02 s (1.2) is frame 1.
    return static_cast<long>(std::floor(seconds * kRecordFrameRate + 1e-6));
}

// The SDL key symbol of an X key name, or 0.
int keySymbol(const std::string& name)
{
    if (name == "Escape")
        return SDLK_ESCAPE;
    if (name == "Return")
        return SDLK_RETURN;
    if (name == "space")
        return SDLK_SPACE;
    // SDL's symbols for lower-case letters and digits are their ASCII codes. Capitals are refused.
    if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9')))
        return name[0];
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
        const int number = std::atoi(name.c_str() + 1);
        // Comparing the number written back with the text refuses trailing characters: "F1x" reads
        // as 1, but "1" is not "1x". "F12" gives SDLK_F1 + 11.
        if (number >= 1 && number <= 12 && std::to_string(number) == name.substr(1))
            return SDLK_F1 + number - 1;
    }
    return 0;
}

// Reads one SECONDS:KEY item: "1.5:space" becomes frame 90 with the space key. The text is split
// at the first colon, so "1:2:a" looks up the key "2:a" and fails. On false, key may be partly
// filled and is not to be used.
bool parseKeyItem(const std::string& item, ScriptedKey* key)
{
    const size_t colon = item.find(':');
    if (colon == std::string::npos)
        return false;
    double seconds = 0;
    if (!readSeconds(item.substr(0, colon), &seconds))
        return false;
    key->symbol = keySymbol(item.substr(colon + 1));
    key->frame = frameAt(seconds);
    key->text = item;
    return key->symbol != 0;
}

// The value of option name: the rest of "--name=value" or the next argument.
bool optionValue(int argc, char** argv, int* index, const std::string& name, std::string* value,
                 std::string* error)
{
    // Callers have matched the argument with isOption, so here it is either the bare name or the
    // name followed by "=". "--keys=" yields an empty value, which is left for the caller to
    // judge.
    const std::string argument = argv[*index];
    if (argument.size() > name.size() && argument[name.size()] == '=') {
        *value = argument.substr(name.size() + 1);
        return true;
    }
    // The next argument is taken as it stands, even when it starts with a dash. Moving the index
    // past it keeps parseRecordOptions from reading the value as an argument of its own.
    if (*index + 1 >= argc) {
        *error = name + " needs a value";
        return false;
    }
    *value = argv[++*index];
    return true;
}

bool isOption(const std::string& argument, const std::string& name)
{
    // The "=" belongs to the comparison, so a longer name such as "--framesize" does not pass for
    // "--frames".
    return argument == name || argument.rfind(name + "=", 0) == 0;
}

bool parseLength(const std::string& text, long* frames, std::string* error)
{
    double seconds = 0;
    // A length must cover at least one frame: 0.01 s gives frame 0 and is refused, 2.5 s gives
    // 150. A frameLimit of 0 therefore keeps its meaning for the driver, that no length was given.
    if (!readSeconds(text, &seconds) || frameAt(seconds) < 1) {
        *error = "--seconds '" + text + "': expected a number of seconds above 0 such as 90 or 2.5";
        return false;
    }
    *frames = frameAt(seconds);
    return true;
}

// Handles the option at *index and moves the index on when its value is a separate argument. An
// option given twice takes its last value, the key list included, since parseKeyList starts by
// clearing it.
bool parseOption(int argc, char** argv, int* index, RecordOptions* options, std::string* error)
{
    const std::string argument = argv[*index];
    std::string value;
    if (isOption(argument, "--keys"))
        return optionValue(argc, argv, index, "--keys", &value, error) &&
               parseKeyList(value.c_str(), &options->keys, error);
    if (isOption(argument, "--seconds"))
        return optionValue(argc, argv, index, "--seconds", &value, error) &&
               parseLength(value, &options->frameLimit, error);
    if (isOption(argument, "--frames")) {
        if (!optionValue(argc, argv, index, "--frames", &value, error))
            return false;
        // An empty framesDir means no folder output elsewhere, so an empty name would silently
        // drop the request.
        if (value.empty()) {
            *error = "--frames needs a folder name";
            return false;
        }
        options->framesDir = value;
        return true;
    }
    *error = "unknown option '" + argument + "'";
    // Tells main to answer with the usage text; other errors print their message alone.
    options->unknownOption = true;
    return false;
}

}  // namespace

const char* recordUsage()
{
    return "usage: zelvanore-record [--keys \"SECONDS:KEY,...\"] [--seconds N] [--frames DIR] OUT.mp4\n"
           "       zelvanore-record [--keys \"SECONDS:KEY,...\"] [--seconds N] --frames DIR\n";
}

bool parseKeyList(const char* text, std::vector<ScriptedKey>* keys, std::string* error)
{
    keys->clear();
    const std::string list = text;
    size_t start = 0;
    // Runs once per item, counting from 1 for the message. "1:a,2:b" gives "1:a", then "2:b",
    // where no further comma ends the loop. An empty list or a trailing comma yields an empty
    // item, which is refused.
    for (int number = 1;; ++number) {
        const size_t comma = list.find(',', start);
        const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        ScriptedKey key{};
        if (!parseKeyItem(item, &key)) {
            *error = "--keys item " + std::to_string(number) + " '" + item + "': " + kKeyExpected;
            return false;
        }
        keys->push_back(key);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // The show sees keys in time order; keys of one frame keep the order they were given in.
    std::stable_sort(keys->begin(), keys->end(),
                     [](const ScriptedKey& a, const ScriptedKey& b) { return a.frame < b.frame; });
    return true;
}

bool parseRecordOptions(int argc, char** argv, RecordOptions* options, std::string* error)
{
    *options = RecordOptions{};
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Help and version end the reading at once: later arguments are not looked at and no
        // output is required. A faulty argument before them still fails first.
        if (argument == "--help" || argument == "-h") {
            options->helpWanted = true;
            return true;
        }
        if (argument == "--version") {
            options->versionWanted = true;
            return true;
        }
        // A lone "-" is not an option and is taken as the name of the output file.
        if (argument.size() > 1 && argument[0] == '-') {
            if (!parseOption(argc, argv, &i, options, error))
                return false;
        } else if (!options->moviePath.empty()) {
            *error = "one output file only, got '" + options->moviePath + "' and '" + argument + "'";
            return false;
        } else {
            options->moviePath = argument;
        }
    }
    // Either output is enough, and both may be given together. This waits until all arguments are
    // read because they may come in any order.
    if (options->moviePath.empty() && options->framesDir.empty()) {
        *error = "no output: name an MP4 file or give --frames DIR (--help shows the usage)";
        return false;
    }
    return true;
}
