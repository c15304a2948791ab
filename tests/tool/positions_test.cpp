// SPDX-License-Identifier: MIT
// --positions: every event starts with the line and column where its construct
// began, the same for every piece size, also for text that spans many pieces.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tool_process.h"

namespace {

struct PositionCase {
    const char* doc;
    const char* events;
};

// Columns count characters from 0, as the engine counts them.
const PositionCase kCases[] = {
    {"<r></r>", "1:0 start r\n1:3 end r\n"},
    {"<?xml version=\"1.0\"?>\n<r>\n  <a x='1'\n     y='2'>text\nmore</a>\n</r>",
     "1:0 xmldecl version=\"1.0\"\n2:0 start r\n3:2 start a x=\"1\" y=\"2\"\n"
     "4:11 char \"text\\nmore\"\n5:4 end a\n6:0 end r\n"},
    {"<!DOCTYPE r [\n<!ENTITY e 'v'>\n]><r><!-- c\n--><![CDATA[x\ny]]><?p\nd?></r>",
     "1:0 doctype \"<!DOCTYPE r [\\n<!ENTITY e 'v'>\\n]>\"\n3:2 start r\n3:5 comment \" c\\n\"\n"
     "4:3 cdata \"x\\ny\"\n5:4 pi p \"d\"\n6:3 end r\n"},
    {"<r>\xc3\xa9<a></a>\xf0\x9f\x98\x80<b x='\xc3\xa9'></b></r>",
     "1:0 start r\n1:3 char \"\xc3\xa9\"\n1:4 start a\n1:7 end a\n1:11 char \"\xf0\x9f\x98\x80\"\n"
     "1:12 start b x=\"\xc3\xa9\"\n1:21 end b\n1:25 end r\n"},
    {"<r>a\r\nb\rc<e></e></r>",
     "1:0 start r\n1:3 char \"a\\nb\\nc\"\n3:1 start e\n3:4 end e\n3:8 end r\n"},
};

TEST(Positions, LineAndColumnOfEachConstruct) {
    ScratchDir dir;
    for (const PositionCase& c : kCases) {
        for (const char* size : {"1", "7", "65536"}) {
            ToolIo io;
            io.stdin_bytes = c.doc;
            ToolRun got = run_xmlevents(dir.path(), {"--positions", "-c", size}, io);
            EXPECT_EQ(got.status, 0) << got.err;
            EXPECT_EQ(got.out, c.events) << c.doc << " in pieces of " << size;
        }
    }
}

// The end event of an empty-element tag belongs to the tag, which began where
// its start event did, not where the engine stands after it.
TEST(Positions, EmptyElementEndsWhereItsTagBegan) {
    ScratchDir dir;
    ToolIo io;
    io.stdin_bytes = "<r><e/>\n  <f a='1'\n     b='2'/><g></g></r>";
    for (const char* size : {"1", "7", "65536"}) {
        ToolRun got = run_xmlevents(dir.path(), {"--positions", "-c", size}, io);
        EXPECT_EQ(got.out,
                  "1:0 start r\n1:3 start e\n1:3 end e\n2:2 start f a=\"1\" b=\"2\"\n"
                  "2:2 end f\n3:12 start g\n3:15 end g\n3:19 end r\n")
            << "pieces of " << size;
    }
}

// A document whose text runs, CDATA section, comment and processing
// instruction each span many lines and more than one default-sized piece.
std::string long_document() {
    std::string run;
    for (int i = 0; i < 700; ++i) {
        run += "  line " + std::to_string(i) + "\tcaf\xc3\xa9 \xe2\x82\xac &amp;";
        run += i % 7 == 0 ? "\r\n" : i % 11 == 0 ? "\r" : "\n";
    }
    std::string doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n <!ENTITY amp2 '&#38;'>\n]>\n";
    doc += "<r\n a='1'>" + run + "<e\n  b='2'/>" + run + "<![CDATA[" + run + "]]>" + run;
    doc += "<!--" + run + "-->\n<?p " + run + "?>" + run + "<x>" + run + "</x>\n</r>\n";
    return doc;
}

// Line ends as the engine counts them: CR LF, CR and LF are each one.
std::string with_lf_line_ends(const std::string& doc) {
    std::string out;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        if (doc[i] != '\r') {
            out += doc[i];
        } else {
            out += '\n';
            if (i + 1 < doc.size() && doc[i + 1] == '\n') ++i;
        }
    }
    return out;
}

// Byte offset of LINE:COLUMN (characters) in `doc`; npos when it is outside.
std::size_t offset_of(const std::string& doc, long line, long column) {
    std::size_t at = 0;
    for (long l = 1; l < line; ++l) {
        at = doc.find('\n', at);
        if (at == std::string::npos) return at;
        ++at;
    }
    for (long c = 0; c < column; ++c) {
        if (at >= doc.size() || doc[at] == '\n') return std::string::npos;
        ++at;
        while (at < doc.size() && (static_cast<unsigned char>(doc[at]) & 0xC0) == 0x80) ++at;
    }
    return at;
}

// The bytes a quoted text field stands for.
std::string unquoted(const std::string& field) {
    std::string out;
    for (std::size_t i = 1; i + 1 < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        char letter = field[++i];
        if (letter == 'n')
            out += '\n';
        else if (letter == 'r')
            out += '\r';
        else if (letter == 't')
            out += '\t';
        else if (letter == 'x') {
            out += static_cast<char>(std::stoi(field.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            out += letter;
    }
    return out;
}

// What the input must hold where an event's construct began.
std::string opening_of(const std::string& event, const std::string& rest) {
    std::string first_word = rest.substr(0, rest.find(' '));
    if (event == "start") return "<" + first_word;
    if (event == "pi") return "<?" + first_word;
    if (event == "xmldecl") return "<?xml";
    if (event == "doctype") return "<!DOCTYPE";
    if (event == "cdata") return "<![CDATA[";
    if (event == "comment") return "<!--";
    return std::string();
}

void expect_positions_point_at_constructs(const std::string& doc, const std::string& out,
                                          bool keep_whitespace) {
    std::string input = with_lf_line_ends(doc);
    int checked = 0;
    for (const std::string& line : lines_of(out)) {
        long l = 0, c = 0;
        int used = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%ld:%ld %n", &l, &c, &used), 2) << line;
        std::string event = line.substr(used, line.find(' ', used) - used);
        std::string rest = line.substr(
            used + event.size() + 1 > line.size() ? line.size() : used + event.size() + 1);
        std::size_t at = offset_of(input, l, c);
        ASSERT_NE(at, std::string::npos) << line;
        if (event == "end") {
            // An end tag, or the empty-element tag that both starts and ends.
            bool closes = input.compare(at, 2 + rest.size(), "</" + rest) == 0 ||
                          input.compare(at, 1 + rest.size(), "<" + rest) == 0;
            EXPECT_TRUE(closes) << line << " at: " << input.substr(at, 20);
        } else if (event == "char") {
            // The run began here; without -w its text is delivered trimmed.
            std::string text = unquoted(rest);
            std::size_t begins = keep_whitespace ? at : input.find_first_not_of(" \t\n", at);
            ASSERT_NE(begins, std::string::npos) << line;
            EXPECT_EQ(input.compare(begins, text.size(), text), 0)
                << line << " at: " << input.substr(at, 20);
        } else {
            std::string opening = opening_of(event, rest);
            EXPECT_EQ(input.compare(at, opening.size(), opening), 0)
                << line << " at: " << input.substr(at, 20);
        }
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

TEST(Positions, SameForEveryPieceSizeAndAtEachConstruct) {
    ScratchDir dir;
    const std::string doc = long_document();
    dir.write_file("long.xml", doc);
    for (const char* whitespace : {"", "-w"}) {
        std::vector<std::string> args = {"--positions", "long.xml"};
        if (*whitespace) args.push_back(whitespace);
        ToolRun whole = run_xmlevents(dir.path(), args);
        ASSERT_EQ(whole.status, 0) << whole.err;
        expect_positions_point_at_constructs(doc, whole.out, *whitespace != 0);
        for (const char* size : {"1", "7", "4096"}) {
            std::vector<std::string> sized = args;
            sized.insert(sized.end(), {"-c", size});
            ToolRun got = run_xmlevents(dir.path(), sized);
            EXPECT_EQ(got.status, 0);
            EXPECT_EQ(got.out, whole.out) << "pieces of " << size << " " << whitespace;
        }
    }
}

}  // namespace
