// SPDX-License-Identifier: MIT
// The parser object: construction, engine pass-throughs, user data, root hooks.
#include <dvexpxml/xml_parser.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Records which handlers ran and with which user data.
class Recorder : public XMLParser {
public:
    using XMLParser::XMLParser;
    std::vector<std::string> calls;
    // Parallel to calls: users[i] is the user data that came with calls[i].
    std::vector<void*> users;

    // These accessors open the base class's inner state to the tests, which cannot reach it from
    // outside the class.
    eStateXML state() const { return m_state; }
    int line_end() const { return m_line_end; }
    int pending_length() const { return m_buf_len; }
    const char* pending() const { return m_buf; }

    // The attributes are not recorded, so expected entries hold the element name only.
    void handle_start_element(void* u, const char* name, const char**) override {
        note(u, std::string("start ") + name);
    }
    void handle_end_element(void* u, const char* name) override {
        note(u, std::string("end ") + name);
    }
    void handle_character_data(void* u, const char* t) override {
        note(u, std::string("char ") + t);
    }
    void handle_comment(void* u, const char* t) override { note(u, std::string("comment ") + t); }
    void handle_default(void* u, const char* t) override { note(u, std::string("default ") + t); }
    void handle_start_root(void* u) override { note(u, "start_root"); }
    void handle_end_root(void* u) override { note(u, "end_root"); }

private:
    // The one place that appends to either vector, which keeps their indexes in step.
    void note(void* u, std::string what) {
        calls.push_back(std::move(what));
        users.push_back(u);
    }
};

// Passes the document as a single, final piece, so an element left open is an error here and not
// text still to come.
int parse_all(XMLParser& p, const char* doc) {
    return p.parse(doc, static_cast<int>(std::strlen(doc)), 1);
}

TEST(StateName, NamesEveryStateAndRejectsOthers) {
    EXPECT_STREQ(XMLParser::state_name(XMLParser::STATE_NEUTRAL), "NEUTRAL");
    EXPECT_STREQ(XMLParser::state_name(XMLParser::STATE_START), "START");
    EXPECT_STREQ(XMLParser::state_name(XMLParser::STATE_CHAR), "CHAR");
    EXPECT_STREQ(XMLParser::state_name(XMLParser::STATE_CDATA), "CDATA");
    EXPECT_STREQ(XMLParser::state_name(XMLParser::STATE_DOCTYPE), "DOCTYPE");
    EXPECT_STREQ(XMLParser::state_name(XMLParser::STATE_DOCSECT), "DOCSECT");
    // The values the enumeration can hold (0..7) beyond its states; a wider
    // one cannot be converted to it without undefined behaviour.
    for (int bad : {6, 7}) {
        EXPECT_STREQ(XMLParser::state_name(static_cast<XMLParser::eStateXML>(bad)), "--ERROR--")
            << bad;
    }
}

TEST(ParserObject, FreshObjectIsNeutralAndEmpty) {
    // The first constructor argument is the whitespace setting, which preserve_white gives back
    // unchanged; everything else must start out the same for both values.
    for (int keep : {0, 1}) {
        Recorder p(keep, 0);
        EXPECT_EQ(p.state(), XMLParser::STATE_NEUTRAL);
        EXPECT_EQ(p.pending_length(), 0);
        EXPECT_STREQ(p.pending(), "");
        EXPECT_EQ(p.line_end(), 1);
        EXPECT_EQ(p.preserve_white(), keep);
    }
}

TEST(ParserObject, DeferredHandlersOnlyCheckTheDocument) {
    // The second argument, 1 here, defers the handlers: parsing still returns its verdict, but
    // nothing is recorded.
    Recorder good(0, 1);
    EXPECT_EQ(parse_all(good, "<a>t<!-- c --></a>"), 1);
    EXPECT_TRUE(good.calls.empty());

    Recorder bad(0, 1);
    // The mismatched end tag must still be reported although no handler runs, so an empty call
    // list does not by itself mean success.
    EXPECT_EQ(parse_all(bad, "<a><b></a>"), 0);
    EXPECT_EQ(bad.get_error_code(), XML_ERROR_TAG_MISMATCH);
    EXPECT_TRUE(bad.calls.empty());
}

TEST(ParserObject, ErrorQueriesDescribeTheFailure) {
    Recorder p(0, 0);
    EXPECT_EQ(parse_all(p, "<a>\n  <b></c>"), 0);
    EXPECT_EQ(p.get_error_code(), XML_ERROR_TAG_MISMATCH);
    EXPECT_STREQ(p.error_string(p.get_error_code()), XML_ErrorString(XML_ERROR_TAG_MISMATCH));
    // Lines count from 1 and columns from 0. On the second line the blanks take columns 0 and 1,
    // the start tag 2 to 4 and the end tag's opening 5 and 6, so column 7 is the mismatched name
    // itself.
    EXPECT_EQ(p.get_current_line_number(), 2);
    EXPECT_EQ(p.get_current_column_number(), 7);
    // Code 0 means no error and has no text, so callers must be ready for a null pointer.
    EXPECT_EQ(p.error_string(0), nullptr);
}

TEST(ParserObject, UnknownEncodingFailsTheFirstParse) {
    // Construction accepts any encoding name; the failure shows only once a piece is parsed.
    Recorder p("no-such-encoding", 0, 0);
    EXPECT_EQ(parse_all(p, "<a/>"), 0);
    EXPECT_EQ(p.get_error_code(), XML_ERROR_UNKNOWN_ENCODING);
}

// A piece the engine cannot take (a negative length, or no bytes for a
// positive one) is refused with the engine's error, before and after the
// encoding is settled and in a decoded encoding, and nothing more is delivered.
TEST(ParserObject, BadPieceArgumentsAreRefusedWithTheEnginesError) {
    const char* const kEncodings[] = {nullptr, "Shift_JIS", "windows-1251"};
    for (const char* encoding : kEncodings) {
        for (bool started : {false, true}) {
            // Each bad argument gets its own parser, so that the error left by one refusal cannot
            // pass for the other's.
            Recorder negative(encoding, 0, 0);
            Recorder missing(encoding, 0, 0);
            if (started) {
                // The zero marks the piece as not final, which leaves the root element open and
                // the parser ready for more.
                ASSERT_EQ(negative.parse("<r>", 3, 0), 1);
                ASSERT_EQ(missing.parse("<r>", 3, 0), 1);
            }
            // Counting on one parser is enough, since both have had the same input so far.
            const std::size_t delivered = negative.calls.size();
            EXPECT_EQ(negative.parse("<r/>", -1, 0), 0);
            EXPECT_EQ(negative.get_error_code(), XML_ERROR_INVALID_ARGUMENT);
            EXPECT_EQ(missing.parse(nullptr, 4, 1), 0);
            EXPECT_EQ(missing.get_error_code(), XML_ERROR_INVALID_ARGUMENT);
            EXPECT_EQ(negative.calls.size(), delivered);
            EXPECT_EQ(missing.calls.size(), delivered);
        }
    }
}

TEST(ParserObject, RootHooksCallHandlersWithCurrentUserDataOnly) {
    Recorder p(0, 0);
    int owner = 0;
    // Called directly, without a parse. The user data is looked up at each call, so the first hook
    // sees null and the second, after set_user_data, sees the owner.
    p.start_root();
    p.set_user_data(&owner);
    p.end_root();
    ASSERT_EQ(p.calls, (std::vector<std::string>{"start_root", "end_root"}));
    EXPECT_EQ(p.users[0], nullptr);
    EXPECT_EQ(p.users[1], &owner);
    // The hooks leave the parser's own state alone: nothing is pending and it is still neutral.
    EXPECT_EQ(p.state(), XMLParser::STATE_NEUTRAL);
    EXPECT_EQ(p.pending_length(), 0);
}

TEST(ParserObject, DeletingAfterConstructionOrFailureCallsNoHandler) {
    auto* fresh = new Recorder(0, 0);
    delete fresh;
    auto* failed = new Recorder(0, 0);
    // An attribute without a value spoils the whole tag, so not even its start event is delivered.
    EXPECT_EQ(parse_all(*failed, "<a b>"), 0);  // malformed before any event
    EXPECT_TRUE(failed->calls.empty());
    delete failed;
}

}  // namespace
