// A small JSON reader for checking lwinfo's output in tests.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct JsonValue {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    double number = 0;
    std::string text;  // \u00XX escapes decode to the single byte XX
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    // The member of that name, or a Null value when there is none.
    const JsonValue& operator[](const std::string& key) const;
    // The array item, or a Null value past the end.
    const JsonValue& operator[](size_t index) const;
    bool has(const std::string& key) const;
};

// The one value that the whole text holds (white space around it allowed), or nullopt.
std::optional<JsonValue> parseJson(const std::string& text);
