// SPDX-License-Identifier: MIT
// EventWriter's lines, driven by calling its handlers directly, so that every
// byte class can be shown, including bytes no well-formed document delivers.
#include "event_writer.h"

#include <dvexpxml_tools/output_buffer.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// An EventWriter whose output lands in a string.
class CapturedWriter {
public:
    // The members are built in the order they are declared, which is also the order here: the sink
    // takes the string, the buffer the sink, and the writer the buffer.
    explicit CapturedWriter(EventFormat format = EventFormat::text, bool positions = false)
        : m_sink(m_text), m_out(m_sink), m_writer(m_out, options(format, positions)) {}

    EventWriter& writer() { return m_writer; }

    // Flushes first, since lines may still be waiting in the buffer and the string would lack
    // them. The string is not cleared, so a later call returns the earlier lines too.
    std::string text() {
        m_out.flush();
        return m_text;
    }

private:
    // Static because it runs in the constructor's initialiser list, before m_writer exists.
    static EventWriterOptions options(EventFormat format, bool positions) {
        EventWriterOptions result;
        result.format = format;
        result.positions = positions;
        return result;
    }

    // The order of these four members matters: each later one is built on the one before it, and
    // destruction runs in reverse, so the string outlives everything that writes to it.
    std::string m_text;
    StringSink m_sink;
    OutputBuffer m_out;
    EventWriter m_writer;
};

// One input with the field expected from each format, both including their surrounding quotes.
struct EscapeCase {
    const char* input;
    const char* text;  // quoted field in the text format
    const char* json;  // JSON string
};

const EscapeCase kEscapes[] = {
    {"plain", "\"plain\"", "\"plain\""},
    {"", "\"\"", "\"\""},
    {"a\\b", "\"a\\\\b\"", "\"a\\\\b\""},
    {"say \"hi\"", "\"say \\\"hi\\\"\"", "\"say \\\"hi\\\"\""},
    {"l1\nl2", "\"l1\\nl2\"", "\"l1\\nl2\""},
    {"cr\r", "\"cr\\r\"", "\"cr\\r\""},
    {"\ttab", "\"\\ttab\"", "\"\\ttab\""},
    {"\x01", "\"\\x01\"", "\"\\u0001\""},
    {"\x08\x0c", "\"\\x08\\x0c\"", "\"\\b\\f\""},
    {"\x1f", "\"\\x1f\"", "\"\\u001f\""},
    {"del\x7f", "\"del\\x7f\"", "\"del\\u007f\""},
    {"\x1b[0m", "\"\\x1b[0m\"", "\"\\u001b[0m\""},
    {"' < > & /", "\"' < > & /\"", "\"' < > & /\""},
    {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\"",
     "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
    {"\xef\xbf\xbf", "\"\xef\xbf\xbf\"", "\"\xef\xbf\xbf\""},
};

TEST(EventWriterEscaping, TextAndJsonFormsOfEveryByteClass) {
    for (const EscapeCase& c : kEscapes) {
        // A new writer for each case keeps the output down to the single line under test.
        CapturedWriter text;
        text.writer().handle_character_data(nullptr, c.input);
        EXPECT_EQ(text.text(), std::string("char ") + c.text + "\n") << c.input;

        CapturedWriter json(EventFormat::jsonl);
        json.writer().handle_character_data(nullptr, c.input);
        EXPECT_EQ(json.text(), std::string("{\"event\":\"char\",\"text\":") + c.json + "}\n")
            << c.input;
    }
}

// No document delivers these; a JSON line must stay valid UTF-8 all the same.
TEST(EventWriterEscaping, InvalidUtf8BecomesReplacementCharacterInJson) {
    const EscapeCase cases[] = {
        {"\x80", "\"\x80\"", "\"\\ufffd\""},
        {"a\xc3", "\"a\xc3\"", "\"a\\ufffd\""},
        {"\xc0\xaf", "\"\xc0\xaf\"", "\"\\ufffd\\ufffd\""},
        {"\xed\xa0\x80", "\"\xed\xa0\x80\"", "\"\\ufffd\\ufffd\\ufffd\""},
        {"\xf4\x90\x80\x80", "\"\xf4\x90\x80\x80\"", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
        {"\xe2\x82", "\"\xe2\x82\"", "\"\\ufffd\\ufffd\""},
    };
    for (const EscapeCase& c : cases) {
        CapturedWriter text;
        text.writer().handle_comment(nullptr, c.input);
        EXPECT_EQ(text.text(), std::string("comment ") + c.text + "\n");

        CapturedWriter json(EventFormat::jsonl);
        json.writer().handle_comment(nullptr, c.input);
        EXPECT_EQ(json.text(), std::string("{\"event\":\"comment\",\"text\":") + c.json + "}\n");
    }
}

TEST(EventWriterLines, EveryEventInBothFormats) {
    // Names and values alternate, and a null pointer ends the list. The quote inside the second
    // value shows that attribute values are escaped as well.
    const char* attribs[] = {"a", "1", "b", "x\"y", nullptr};
    const char* no_attribs[] = {nullptr};
    const char* decl[] = {"version", "1.0", "standalone", "yes", nullptr};
    // An odd number of tokens: the last name has no value, so the text line shows it bare, without
    // an equals sign.
    const char* odd_decl[] = {"version", "1.0", "encoding", nullptr};

    CapturedWriter text;
    CapturedWriter json(EventFormat::jsonl);
    // Both writers get the same calls in the same order, so the two expected outputs below match
    // line for line.
    for (CapturedWriter* c : {&text, &json}) {
        EventWriter& w = c->writer();
        w.handle_xmldecl(nullptr, decl);
        w.handle_xmldecl(nullptr, odd_decl);
        w.handle_xmldecl(nullptr, no_attribs);
        w.handle_doctype(nullptr, "<!DOCTYPE r>");
        w.handle_start_element(nullptr, "r", attribs);
        w.handle_start_element(nullptr, "e", no_attribs);
        w.handle_end_element(nullptr, "e");
        w.handle_character_data(nullptr, "t &e;");
        w.handle_cdata_section(nullptr, "");
        w.handle_comment(nullptr, " c ");
        w.handle_processing_instruction(nullptr, "p", "d");
        w.handle_processing_instruction(nullptr, "q", "");
        w.handle_end_element(nullptr, "r");
    }
    // Empty content still prints as a pair of quotes, while an event without attributes or tokens
    // ends right after its name or keyword.
    EXPECT_EQ(text.text(),
              "xmldecl version=\"1.0\" standalone=\"yes\"\n"
              "xmldecl version=\"1.0\" encoding\n"
              "xmldecl\n"
              "doctype \"<!DOCTYPE r>\"\n"
              "start r a=\"1\" b=\"x\\\"y\"\n"
              "start e\n"
              "end e\n"
              "char \"t &e;\"\n"
              "cdata \"\"\n"
              "comment \" c \"\n"
              "pi p \"d\"\n"
              "pi q \"\"\n"
              "end r\n");
    // The declaration's tokens stay one flat list, which can hold an odd count, whereas attributes
    // become name and value pairs. Empty lists are written as [] and not left out.
    EXPECT_EQ(json.text(),
              "{\"event\":\"xmldecl\",\"tokens\":[\"version\",\"1.0\",\"standalone\",\"yes\"]}\n"
              "{\"event\":\"xmldecl\",\"tokens\":[\"version\",\"1.0\",\"encoding\"]}\n"
              "{\"event\":\"xmldecl\",\"tokens\":[]}\n"
              "{\"event\":\"doctype\",\"text\":\"<!DOCTYPE r>\"}\n"
              "{\"event\":\"start\",\"name\":\"r\",\"attrs\":[[\"a\",\"1\"],[\"b\",\"x\\\"y\"]]}\n"
              "{\"event\":\"start\",\"name\":\"e\",\"attrs\":[]}\n"
              "{\"event\":\"end\",\"name\":\"e\"}\n"
              "{\"event\":\"char\",\"text\":\"t &e;\"}\n"
              "{\"event\":\"cdata\",\"text\":\"\"}\n"
              "{\"event\":\"comment\",\"text\":\" c \"}\n"
              "{\"event\":\"pi\",\"target\":\"p\",\"data\":\"d\"}\n"
              "{\"event\":\"pi\",\"target\":\"q\",\"data\":\"\"}\n"
              "{\"event\":\"end\",\"name\":\"r\"}\n");
}

TEST(EventWriterLines, PositionsPrefixTextAndFollowEventInJson) {
    CapturedWriter text(EventFormat::text, true);
    EventWriter& t = text.writer();
    t.handle_end_element(nullptr, "r");
    // Nothing has been parsed, so the expected position is asked of the writer instead of being
    // written out as numbers.
    std::string line = std::to_string(t.event_line());
    std::string column = std::to_string(t.event_column());
    EXPECT_EQ(text.text(), line + ":" + column + " end r\n");

    CapturedWriter json(EventFormat::jsonl, true);
    json.writer().handle_end_element(nullptr, "r");
    // The second writer has parsed nothing either, so the numbers taken from the first one serve
    // here too. They come after the event name and before the event's own fields.
    EXPECT_EQ(json.text(), "{\"event\":\"end\",\"line\":" + line + ",\"column\":" + column +
                               ",\"name\":\"r\"}\n");
}

}  // namespace
