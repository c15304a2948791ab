// SPDX-License-Identifier: MIT
// --format=jsonl: every line is one valid JSON object, and it says exactly
// what the text line of the same event says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_reader.h"
#include "tool_process.h"

namespace {

// The quoted-field escapes of the text format, written out from its description.
std::string text_field(const std::string& field) {
    // The table is indexed by half a byte at a time, high half first, so 0x1b is written as \x1b
    // with lowercase digits.
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    // The loop variable is unsigned so that bytes from 0x80 up stay above 0x20 in the comparison
    // below. As a signed char the first byte of "\xc3\xa9" would be negative and would be escaped
    // like a control byte.
    for (unsigned char c : field) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Only control bytes without a short escape, and DEL, become \xNN. Bytes from 0x80
                // up are copied as they stand, so UTF-8 text stays readable in the line.
                if (c < 0x20 || c == 0x7F) {
                    out += "\\x";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// The result refers into `event`, which must outlive it. The fallback is static so that the
// reference stays valid after a failure, and the caller can go on to report the other mismatches.
const std::string& string_member(const JsonValue& event, const char* key) {
    static const std::string kMissing = "<missing>";
    const JsonValue* value = event.member(key);
    if (value == nullptr || value->kind != JsonValue::Kind::string) {
        ADD_FAILURE() << "no string member " << key;
        return kMissing;
    }
    return value->text;
}

// The list of strings under `key` (an attribute list is flattened).
std::vector<std::string> string_list(const JsonValue& event, const char* key, bool pairs) {
    // With `pairs`, [["a","1"],["b","2"]] becomes a, 1, b, 2, the same alternating shape that the
    // flat "tokens" list already has, so one loop in as_text_line can print both.
    std::vector<std::string> list;
    const JsonValue* array = event.member(key);
    if (array == nullptr || array->kind != JsonValue::Kind::array) {
        ADD_FAILURE() << "no array member " << key;
        return list;
    }
    for (const JsonValue& item : array->items) {
        if (pairs) {
            // An EXPECT is needed here because a fatal assertion cannot be used in a function that
            // returns a value. An item of the wrong length is reported and its parts are still
            // added.
            EXPECT_EQ(item.items.size(), 2u);
            for (const JsonValue& part : item.items) list.push_back(part.text);
        } else {
            list.push_back(item.text);
        }
    }
    return list;
}

// The members each event carries after "event" (and the position pair).
std::vector<std::string> expected_keys(const std::string& event) {
    // The order within each list matters, because as_text_line compares members by index. A name
    // not listed here, including the "<missing>" fallback of string_member, is treated as an event
    // with a single "text" member.
    if (event == "start") return {"name", "attrs"};
    if (event == "end") return {"name"};
    if (event == "xmldecl") return {"tokens"};
    if (event == "pi") return {"target", "data"};
    return {"text"};
}

// "NAME" of the event as a number's text; a failure if it is missing.
std::string number_member(const JsonValue& event, const char* name) {
    // The number is returned as it was written, without conversion, so a different spelling of the
    // same value, such as 7.0 for 7, would show up as a mismatch with the text line.
    const JsonValue* member = event.member(name);
    if (member == nullptr || member->kind != JsonValue::Kind::number) {
        ADD_FAILURE() << "member " << name << " missing";
        return "";
    }
    return member->text;
}

// The text line a decoded JSON event stands for.
std::string as_text_line(const JsonValue& event, bool positions, bool spans) {
    EXPECT_EQ(event.kind, JsonValue::Kind::object);
    // `keys` grows in the order the members must appear: the event name, then line and column,
    // then begin and end, then the members of the event itself. `line` is built alongside it in
    // the order of the text format.
    std::vector<std::string> keys = {"event"};
    std::string line;
    if (positions) {
        keys.push_back("line");
        keys.push_back("column");
        const JsonValue* l = event.member("line");
        const JsonValue* c = event.member("column");
        if (l == nullptr || c == nullptr || l->kind != JsonValue::Kind::number ||
            c->kind != JsonValue::Kind::number) {
            ADD_FAILURE() << "position members missing";
            return line;
        }
        line = l->text + ":" + c->text + " ";
    }
    if (spans) {
        keys.push_back("begin");
        // This "end" is the key of a number. It is unrelated to the event whose name is "end",
        // which is a value of the "event" key.
        keys.push_back("end");
        line += number_member(event, "begin") + "-" + number_member(event, "end") + " ";
    }
    const std::string& name = string_member(event, "event");
    for (const std::string& key : expected_keys(name)) keys.push_back(key);
    // The loop below stops at the shorter of the two lists, so this size check is what catches an
    // extra or a missing member. A start event with positions must have five: event, line, column,
    // name and attrs.
    EXPECT_EQ(event.members.size(), keys.size()) << name;
    for (std::size_t i = 0; i < keys.size() && i < event.members.size(); ++i) {
        EXPECT_EQ(event.members[i].first, keys[i]) << name;
    }
    line += name;
    if (name == "start" || name == "xmldecl") {
        if (name == "start") line += " " + string_member(event, "name");
        std::vector<std::string> list = name == "start" ? string_list(event, "attrs", true)
                                                        : string_list(event, "tokens", false);
        // The list is read two at a time as name and value. The inner check keeps an odd last item
        // from reading past the end, and such an item is printed without a value.
        for (std::size_t i = 0; i < list.size(); i += 2) {
            line += " " + list[i];
            if (i + 1 < list.size()) line += "=" + text_field(list[i + 1]);
        }
    } else if (name == "end") {
        line += " " + string_member(event, "name");
    } else if (name == "pi") {
        line +=
            " " + string_member(event, "target") + " " + text_field(string_member(event, "data"));
    } else {
        line += " " + text_field(string_member(event, "text"));
    }
    return line;
}

// Quotes, backslashes, tabs, DEL and characters of two to four bytes are spread over the
// constructs, since each needs care in at least one format. The space after \x7f is needed: a C++
// hex escape takes every hex digit that follows, so "\x7fdel" would be read differently.
const char kEveryConstruct[] =
    "<?xml version='1.0' encoding=\"UTF-8\" standalone='yes'?>\n"
    "<!DOCTYPE r [\n  <!ENTITY e \"v \\ 'q'\">\n  <!-- in \"subset\" -->\n]>\n"
    "<r a='say \"hi\"' b=\"it's\" c='back\\slash' d='caf\xc3\xa9 \xf0\x9f\x98\x80'>\n"
    "  text\twith tab &e; &#x9; \"quoted\" \\ back \x7f del\n"
    "  second line \xe2\x82\xac\n"
    "  <![CDATA[ <markup> & \"q\" \\ ]] ]]>\n"
    "  <!-- comment \"q\" \\ \t -->\n"
    "  <?target data \"q\" \\ \t?>\n"
    "  <?empty?>\n"
    "  <e/>\n"
    "</r>\n"
    "<!-- after -->\n";

// The flags tell as_text_line which extra members to demand. They are stated for each row rather
// than derived from the options, because --spans alone also brings the line and column.
struct JsonlCase {
    std::vector<std::string> options;
    bool positions;
    bool spans;
};

TEST(Jsonl, SaysWhatTheTextLineSays) {
    ScratchDir dir;
    dir.write_file("doc.xml", kEveryConstruct);
    const JsonlCase cases[] = {
        {{}, false, false},
        {{"-w"}, false, false},
        {{"--positions"}, true, false},
        {{"-w", "--positions", "-c", "3"}, true, false},
        {{"--spans"}, true, true},
        {{"-w", "--positions", "--spans", "-c", "3"}, true, true},
    };
    for (const JsonlCase& c : cases) {
        std::vector<std::string> text_args = c.options;
        text_args.push_back("doc.xml");
        // The JSON arguments are copied from the text arguments, so the two runs differ in nothing
        // but the format option.
        std::vector<std::string> json_args = text_args;
        json_args.insert(json_args.begin(), "--format=jsonl");
        ToolRun text = run_xmlevents(dir.path(), text_args);
        ToolRun json = run_xmlevents(dir.path(), json_args);
        ASSERT_EQ(text.status, 0) << text.err;
        ASSERT_EQ(json.status, 0) << json.err;
        std::vector<std::string> text_lines = lines_of(text.out);
        std::vector<std::string> json_lines = lines_of(json.out);
        // Both counts must agree before `text_lines` is indexed by the JSON line number. The
        // minimum after it keeps two nearly empty outputs from passing as equal.
        ASSERT_EQ(json_lines.size(), text_lines.size());
        ASSERT_GE(text_lines.size(), 12u);
        for (std::size_t i = 0; i < json_lines.size(); ++i) {
            JsonValue event;
            std::string error;
            ASSERT_TRUE(parse_json(json_lines[i], event, error)) << error << ": " << json_lines[i];
            EXPECT_EQ(as_text_line(event, c.positions, c.spans), text_lines[i]) << json_lines[i];
        }
    }
}

// The engine refuses bytes that are not UTF-8 before any handler sees them,
// so a JSON line can never carry one: such a document fails where the bad
// bytes stand, and the lines before the error are valid JSON.
TEST(Jsonl, InvalidUtf8IsAParseErrorNeverOutput) {
    // These are passed on as C strings, so a sequence with a zero byte could not be listed here.
    const char* const bad_bytes[] = {
        "\x80",              // stray continuation byte
        "\xc3",              // sequence cut short
        "\xc0\xaf",          // overlong form
        "\xe0\x80\xaf",      // overlong form, three bytes
        "\xed\xa0\x80",      // surrogate
        "\xf4\x90\x80\x80",  // beyond U+10FFFF
        "\xef\xbf\xbe",      // U+FFFE, not a character
        "\xfe",              // never a UTF-8 byte
    };
    // The first '%' marks where the bad bytes go, so the same bytes are tried in text, an
    // attribute value, a comment, a processing instruction, CDATA, a tag and an entity value.
    const char* const places[] = {
        "<r>a%b</r>",
        "<r a='%'/>",
        "<r><!--%--></r>",
        "<r><?p %?></r>",
        "<r><![CDATA[%]]></r>",
        "<r%/>",
        "<!DOCTYPE r [<!ENTITY e '%'>]><r/>",
    };
    ScratchDir dir;
    for (const char* bytes : bad_bytes) {
        for (const char* place : places) {
            std::string doc = place;
            doc.replace(doc.find('%'), 1, bytes);
            ToolIo io;
            io.stdin_bytes = doc;
            // Pieces of one byte split every longer sequence, yet the error must still name the
            // place where the sequence begins.
            ToolRun got = run_xmlevents(dir.path(), {"--format=jsonl", "-c", "1"}, io);
            EXPECT_EQ(got.status, 1) << doc;
            // The byte offset can serve as the column because each document is one line with only
            // ASCII before the bad bytes. "<r>a%b</r>" therefore fails at column 4.
            std::string column = std::to_string(doc.find(bytes));
            EXPECT_EQ(got.err, "-:1:" + column + ": not well-formed (invalid token)\n") << doc;
            for (const std::string& line : lines_of(got.out)) {
                JsonValue event;
                std::string error;
                EXPECT_TRUE(parse_json(line, event, error)) << error << ": " << line;
            }
        }
    }
}

// The reader the tests above rely on refuses what is not JSON.
TEST(JsonReader, AcceptsJsonOnly) {
    struct Case {
        const char* text;
        bool valid;
    };
    // A doubled backslash reaches the reader as an escape to decode, while "\xc3" puts the raw
    // byte into the input. That is why "\\x41" tests an escape JSON does not have and "\x80" tests
    // malformed UTF-8.
    const Case cases[] = {
        {"{\"a\":[1,-2.5e3,\"x\",true,false,null,{}]}", true},
        {" {\"s\":\"\\u00e9\\ud83d\\ude00\\n\\\"\"} ", true},
        {"{\"s\":\"caf\xc3\xa9\"}", true},
        {"{\"s\":\"\x80\"}", false},
        {"{\"s\":\"\xc0\xaf\"}", false},
        {"{\"s\":\"\xed\xa0\x80\"}", false},
        {"{\"s\":\"a\tb\"}", false},
        {"{\"s\":\"\\x41\"}", false},
        {"{\"s\":\"\\ud800\"}", false},
        {"{\"a\":1,}", false},
        {"{\"a\":01}", false},
        {"{\"a\":1} {}", false},
        {"{'a':1}", false},
        {"", false},
    };
    for (const Case& c : cases) {
        JsonValue value;
        std::string error;
        EXPECT_EQ(parse_json(c.text, value, error), c.valid) << c.text << " " << error;
    }
    JsonValue value;
    std::string error;
    // Acceptance alone would not show that strings are decoded. The surrogates d83d and de00 must
    // combine to U+1F600, which is f0 9f 98 80 in UTF-8.
    ASSERT_TRUE(parse_json("{\"s\":\"\\u00e9\\ud83d\\ude00\\n\"}", value, error));
    EXPECT_EQ(value.member("s")->text, "\xc3\xa9\xf0\x9f\x98\x80\n");
}

}  // namespace
