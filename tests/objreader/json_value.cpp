// A small recursive-descent JSON reader for checking lwinfo's output in tests.
#include "tests/objreader/json_value.h"

#include <cstdlib>
#include <cstring>

namespace {

// Parses a JSON text into a tree of JsonValue and looks up members and items in it. parseJson
// starts a Reader, whose value() picks the kind from the next character and recurses through
// array() and object(). They share one cursor, at, and one flag, failed, which stays set once
// raised, so the half-built tree is dropped at the end. Lookups that find nothing return the
// shared kNull.
const JsonValue kNull;

struct Reader {
    const std::string& text;
    size_t at = 0;
    bool failed = false;

    void skipSpace()
    {
        while (at < text.size() && std::strchr(" \t\r\n", text[at])) ++at;
    }
    bool take(char c)
    {
        skipSpace();
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    // Skips no white space itself, as value() has done so. A longer word such as nullx passes here
    // but fails at the next separator or at the end check in parseJson.
    bool takeWord(const char* word)
    {
        size_t n = std::strlen(word);
        if (text.compare(at, n, word) != 0) return false;
        at += n;
        return true;
    }
    // The value returned is an ordinary Null, the same as a parsed null, so callers must look at
    // failed to tell them apart.
    JsonValue fail()
    {
        failed = true;
        return {};
    }

    // Returns nullopt on bad input without setting failed; value() and object() turn that into
    // fail().
    std::optional<std::string> string()
    {
        if (!take('"')) return std::nullopt;
        std::string out;
        while (at < text.size() && text[at] != '"') {
            char c = text[at++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at >= text.size()) return std::nullopt;
            char e = text[at++];
            if (e == 'u') {
                if (at + 4 > text.size()) return std::nullopt;
                unsigned long code = std::strtoul(text.substr(at, 4).c_str(), nullptr, 16);
                if (code > 0xFF) return std::nullopt;  // lwinfo writes single bytes only
                out += char(code);
                at += 4;
            } else {
                // The two strings run in parallel: n is at index 5 of the first, and index 5 of
                // the second is the newline.
                const char* from = "\"\\/bfnrt";
                const char* to = "\"\\/\b\f\n\r\t";
                const char* found = std::strchr(from, e);
                if (!found) return std::nullopt;
                out += to[found - from];
            }
        }
        if (at >= text.size()) return std::nullopt;
        ++at;
        return out;
    }

    JsonValue value()
    {
        skipSpace();
        if (at >= text.size()) return fail();
        JsonValue v;
        char c = text[at];
        if (c == '{') return object();
        if (c == '[') return array();
        if (c == '"') {
            std::optional<std::string> s = string();
            if (!s) return fail();
            v.kind = JsonValue::String;
            v.text = *s;
        } else if (takeWord("null")) {
            v.kind = JsonValue::Null;
        } else if (takeWord("true")) {
            v.kind = JsonValue::Bool;
            v.boolean = true;
        } else if (takeWord("false")) {
            v.kind = JsonValue::Bool;
        } else {
            const char* start = text.c_str() + at;
            char* end = nullptr;
            v.number = std::strtod(start, &end);
            if (end == start) return fail();
            at += size_t(end - start);
            v.kind = JsonValue::Number;
        }
        return v;
    }

    JsonValue array()
    {
        JsonValue v;
        v.kind = JsonValue::Array;
        take('[');
        if (take(']')) return v;
        do {
            // A value must follow each comma, so [1,] fails: value() meets the closing bracket,
            // where strtod finds no number.
            v.items.push_back(value());
            if (failed) return v;
        } while (take(','));
        if (!take(']')) return fail();
        return v;
    }

    JsonValue object()
    {
        JsonValue v;
        v.kind = JsonValue::Object;
        take('{');
        if (take('}')) return v;
        do {
            std::optional<std::string> key = string();
            if (!key || !take(':')) return fail();
            v.members.emplace_back(*key, value());
            if (failed) return v;
        } while (take(','));
        if (!take('}')) return fail();
        return v;
    }
};

}  // namespace

// Members keep their file order, so the first of two equal keys wins. As kNull has no members
// either, chained lookups through a missing key end in Null.
const JsonValue& JsonValue::operator[](const std::string& key) const
{
    for (const auto& member : members)
        if (member.first == key) return member.second;
    return kNull;
}

const JsonValue& JsonValue::operator[](size_t index) const { return index < items.size() ? items[index] : kNull; }

// Tells a member that holds null from one that is absent, which operator[] cannot.
bool JsonValue::has(const std::string& key) const
{
    for (const auto& member : members)
        if (member.first == key) return true;
    return false;
}

std::optional<JsonValue> parseJson(const std::string& text)
{
    Reader reader{text};
    JsonValue v = reader.value();
    reader.skipSpace();
    // Text left over after the first value is an error too, so "1 2" gives nullopt.
    if (reader.failed || reader.at != text.size()) return std::nullopt;
    return v;
}
