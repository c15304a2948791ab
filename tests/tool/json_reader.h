// SPDX-License-Identifier: MIT
// A small strict JSON reader for checking xmlevents' JSON lines: it accepts
// exactly RFC 8259 (raw strings must be well-formed UTF-8, control bytes must
// be escaped) and decodes strings, so tests can compare what a consumer sees.
#ifndef XMLEVENTS_TESTS_JSON_READER_H
#define XMLEVENTS_TESTS_JSON_READER_H

#include <string>
#include <utility>
#include <vector>

struct JsonValue {
    enum class Kind { null, boolean, number, string, array, object };
    Kind kind = Kind::null;
    std::string text;                                        // string: decoded; else as written
    std::vector<JsonValue> items;                            // array
    std::vector<std::pair<std::string, JsonValue>> members;  // object, in order

    // The member called `key`, null when there is none.
    const JsonValue* member(const std::string& key) const;
};

// Reads `text` as exactly one JSON value (surrounding whitespace allowed).
// On failure returns false and says why and where in `error`.
bool parse_json(const std::string& text, JsonValue& value, std::string& error);

// `value` written again without its "line" and "column" members at any depth,
// members in order: the same event of two documents reads the same.
std::string canonical_json(const JsonValue& value);

#endif  // XMLEVENTS_TESTS_JSON_READER_H
