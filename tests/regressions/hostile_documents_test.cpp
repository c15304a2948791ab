// SPDX-License-Identifier: MIT
// Hostile documents: each ends with the events before its fault delivered and
// a parse error (or with all its events), never with a crash, an out-of-bounds
// access or the end of the process. The large ones are measured by
// bench/hostile, not here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../events/recorder.h"

namespace {

// Any parse error will do: which one the engine names for damaged encoded
// text is its own business.
const int kAnyError = -1;

struct HostileCase {
    const char* name;
    std::string document;
    const char* encoding;             // named to the constructor; null: detected
    int error;                        // XML_ERROR_NONE: the document is accepted; or kAnyError
    std::vector<std::string> events;  // delivered before the error, or all of them
};

std::string utf16le(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// Ten entities, each referring ten times to the one before: a billion "lol"s
// once expanded.
std::string entity_bomb_prolog() {
    std::string subset = "<!ENTITY lol0 \"lol\">";
    for (int level = 1; level <= 9; ++level) {
        subset += "<!ENTITY lol" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i) subset += "&lol" + std::to_string(level - 1) + ";";
        subset += "\">";
    }
    return "<!DOCTYPE r [" + subset + "]>";
}

std::vector<HostileCase> hostile_cases() {
    const std::string nul(1, '\0');
    const std::string bomb = entity_bomb_prolog();
    const std::string bomb_doctype = "doctype " + bomb;
    return {
        {"declaration_unquoted_value", "<?xml version=1.0?><r/>", nullptr, XML_ERROR_XML_DECL, {}},
        {"declaration_no_blank_between",
         "<?xml version=\"1.0\"encoding=\"UTF-8\"?><r/>",
         nullptr,
         XML_ERROR_XML_DECL,
         {}},
        {"declaration_unknown_name",
         "<?xml version=\"1.0\" bogus=\"x\"?><r/>",
         nullptr,
         XML_ERROR_XML_DECL,
         {}},
        {"declaration_mismatched_quotes",
         "<?xml version='1.0\"?><r/>",
         nullptr,
         XML_ERROR_XML_DECL,
         {}},
        {"declaration_value_without_name",
         "<?xml version=\"1.0\" =\"x\"?><r/>",
         nullptr,
         XML_ERROR_XML_DECL,
         {}},
        {"declaration_empty", "<?xml ?><r/>", nullptr, XML_ERROR_XML_DECL, {}},
        {"utf8_truncated_at_end", "<r>caf\xc3", nullptr, kAnyError, {"start r"}},
        {"utf8_truncated_before_markup", "<r>a\xf0\x9f\x98</r>", nullptr, kAnyError, {"start r"}},
        {"utf8_truncated_in_attribute",
         "<r><a v=\"\xe2\x82\"/></r>",
         nullptr,
         kAnyError,
         {"start r"}},
        {"utf16_truncated_in_end_tag",
         "\xff\xfe" + utf16le("<r>x</r>").substr(0, 15),
         nullptr,
         kAnyError,
         {"start r"}},
        {"utf16_odd_byte_after_root",
         "\xff\xfe" + utf16le("<r>x</r>") + "<",
         nullptr,
         kAnyError,
         {"start r", "char x", "end r"}},
        {"utf16_lone_high_surrogate",
         "\xff\xfe" + utf16le("<r>") + "\x3d\xd8" + utf16le("</r>"),
         nullptr,
         kAnyError,
         {"start r"}},
        {"nul_in_text", "<r>a" + nul + "b</r>", nullptr, XML_ERROR_INVALID_TOKEN, {"start r"}},
        {"nul_in_attribute", "<r a=\"" + nul + "\"/>", nullptr, XML_ERROR_INVALID_TOKEN, {}},
        {"nul_in_comment",
         "<r><!--" + nul + "--></r>",
         nullptr,
         XML_ERROR_INVALID_TOKEN,
         {"start r"}},
        {"nul_before_root",
         "<?xml version=\"1.0\"?>" + nul + "<r/>",
         nullptr,
         XML_ERROR_INVALID_TOKEN,
         {"xmldecl version 1.0"}},
        {"unsupported_declared_encoding",
         "<?xml version=\"1.0\" encoding=\"X-KLINGON\"?><r/>",
         nullptr,
         XML_ERROR_UNKNOWN_ENCODING,
         {"xmldecl version 1.0 encoding X-KLINGON"}},
        {"unsupported_named_encoding", "<r/>", "X-KLINGON", XML_ERROR_UNKNOWN_ENCODING, {}},
        {"entity_bomb_in_attribute",
         bomb + "<r a=\"&lol9;\"/>",
         nullptr,
         XML_ERROR_AMPLIFICATION_LIMIT_BREACH,
         {bomb_doctype}},
        {"entity_bomb_in_text_is_kept_as_written",
         bomb + "<r>&lol9;</r>",
         nullptr,
         XML_ERROR_NONE,
         {bomb_doctype, "start r", "char &lol9;", "end r"}},
    };
}

class HostileDocument : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileDocument, EndsInItsEventsAndACleanError) {
    const HostileCase& c = GetParam();
    for (size_t piece : {size_t{0}, size_t{1}, size_t{7}}) {
        Recorder recorder(0, c.encoding);
        int accepted = recorder.feed(c.document, piece);
        std::vector<std::string> events = recorder.events;
        if (c.error == XML_ERROR_NONE) {
            EXPECT_EQ(accepted, 1) << "piece " << piece;
        } else {
            EXPECT_EQ(accepted, 0) << "piece " << piece;
            if (c.error != kAnyError) {
                EXPECT_EQ(static_cast<int>(recorder.get_error_code()), c.error)
                    << "piece " << piece;
            }
            ASSERT_FALSE(events.empty());
            EXPECT_EQ(events.back().compare(0, 6, "error "), 0) << events.back();
            events.pop_back();
        }
        EXPECT_EQ(events, c.events)
            << "piece " << piece << ": " << first_difference(events, c.events);
    }
}

INSTANTIATE_TEST_SUITE_P(Regressions, HostileDocument, ::testing::ValuesIn(hostile_cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.name);
                         });

// Nesting deeper than any document needs: every tag arrives, in order.
TEST(HostileNesting, HundredThousandLevelsDeliverEveryTag) {
    const int depth = 100000;
    std::string document;
    for (int i = 0; i < depth; ++i) document += "<e>";
    for (int i = 0; i < depth; ++i) document += "</e>";
    Recorder recorder;
    ASSERT_EQ(recorder.feed(document, 65536), 1);
    ASSERT_EQ(recorder.events.size(), static_cast<size_t>(2 * depth));
    EXPECT_EQ(recorder.events.front(), "start e");
    EXPECT_EQ(recorder.events[depth - 1], "start e");
    EXPECT_EQ(recorder.events[depth], "end e");
    EXPECT_EQ(recorder.events.back(), "end e");
}

// Constructs of some megabytes fed in small pieces arrive whole and unchanged.
TEST(HostileLength, MegabyteConstructsArriveWhole) {
    const std::string body(2 << 20, 'x');
    struct {
        std::string document;
        std::string event;
    } cases[] = {
        {"<r><!--" + body + "--></r>", "comment " + body},
        {"<r><![CDATA[" + body + "]]></r>", "cdata " + body},
        {"<r>" + body + "</r>", "char " + body},
        {"<r a=\"" + body + "\"/>", "start r a=" + body},
        {"<!DOCTYPE r [<!ENTITY e \"" + body + "\">]><r/>",
         "doctype <!DOCTYPE r [<!ENTITY e \"" + body + "\">]>"},
    };
    for (const auto& c : cases) {
        Recorder recorder;
        ASSERT_EQ(recorder.feed(c.document, 65536), 1);
        ASSERT_FALSE(recorder.events.empty());
        bool found = false;
        for (const std::string& event : recorder.events) found = found || event == c.event;
        EXPECT_TRUE(found) << c.event.substr(0, 30);
    }
}

// Where each comment began: event_line() and event_column() during its handler.
class CommentPositions : public Recorder {
public:
    explicit CommentPositions(int keep_white = 0, const char* encoding = nullptr)
        : Recorder(keep_white, encoding) {
        track_positions();
    }

    std::vector<std::string> positions;

    void handle_comment(void* user_data, const char* text) override {
        positions.push_back(std::to_string(event_line()) + ':' + std::to_string(event_column()));
        Recorder::handle_comment(user_data, text);
    }
};

// Found by fuzzing. After the root element the engine takes a carriage return
// that ends a piece for a whole line end, and the line feed opening the next
// piece for another, which would place everything after it one line too far;
// the parser holds such a carriage return back for the next piece. Cut
// anywhere, or fed whole, the comment begins at 2:0.
TEST(HostilePieces, LineEndCutAfterTheRootKeepsLaterPositions) {
    const std::string utf8 = "<a/>\r\n<!--c-->";
    const std::string utf16 = "\xff\xfe" + utf16le(utf8);
    struct {
        const char* name;
        const std::string& document;
        size_t cut;
    } cases[] = {
        {"UTF-8, after the CR", utf8, 5},
        {"UTF-16, after the CR", utf16, 12},
        {"UTF-16, inside the LF", utf16, 13},
    };
    for (const auto& c : cases) {
        CommentPositions whole;
        ASSERT_EQ(whole.feed(c.document), 1) << c.name;
        EXPECT_EQ(whole.positions, std::vector<std::string>{"2:0"}) << c.name;
        CommentPositions cut;
        ASSERT_EQ(cut.feed_cut(c.document, {c.cut}), 1) << c.name;
        EXPECT_EQ(cut.positions, whole.positions) << c.name;
    }
}

// Found by fuzzing. A UTF-16LE document without a byte order mark that opens
// with whitespace: given its first byte alone, the engine would settle on
// UTF-8 at once and fail on the NUL that follows; given two bytes or more, it
// finds UTF-16LE. The parser holds a lone first byte back for the next piece.
TEST(HostilePieces, OneByteFirstPieceFindsTheSameEncoding) {
    const std::string document = utf16le("\n<r>x</r>");
    const std::vector<std::string> events = {"start r", "char x", "end r"};
    for (size_t piece : {size_t{0}, size_t{1}, size_t{2}}) {
        Recorder recorder;
        EXPECT_EQ(recorder.feed(document, piece), 1) << "piece " << piece;
        EXPECT_EQ(recorder.events, events) << "piece " << piece;
    }
}

}  // namespace
