// SPDX-License-Identifier: MIT
// The XML-declaration scanner: tokens split in place, the token array and its
// growth, and malformed text.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "parser_probe.h"

namespace {

using namespace std::string_literals;
using Tokens = std::vector<std::string>;

// Splits `text` and checks the array's invariants on the way.
Tokens split(Probe& p, const std::string& text) {
    p.set_text(text);
    const int count = p.buf_attributes();
    EXPECT_EQ(count, static_cast<int>(p.m_attrib_count)) << text;
    EXPECT_EQ(p.m_attribs[p.m_attrib_count], nullptr) << text;
    return p.tokens();
}

TEST(DeclScanner, SplitsDeclarationsIntoNamesAndValues) {
    struct Case {
        std::string text;
        Tokens tokens;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", {"version", "1.0", "encoding", "UTF-8"}},
        {"<?xml version='1.0' standalone='yes' ?>", {"version", "1.0", "standalone", "yes"}},
        {"<?xml version = \"1.0\"\t?>", {"version", "1.0"}},
        {"<?xml\r\n version=\n'1.0'?>", {"version", "1.0"}},
        {"<?xml a=\"\" b=''?>", {"a", "", "b", ""}},
        {"<?xml a=\"it's\" b='say \"hi\"'?>", {"a", "it's", "b", "say \"hi\""}},
        {"<?xml a=\"1\"b='2'?>", {"a", "1", "b", "2"}},  // no whitespace between tokens
        {"<?xml a='x=y' b='\xC3\xA9'?>", {"a", "x=y", "b", "\xC3\xA9"}},
        {"<?xml a b", {"a"}},                    // odd count: the open name is dropped
        {"<?xmlversion='1'", {"version", "1"}},  // first five bytes skipped unexamined
        {"abcdefg='1'", {"fg", "1"}},
        {"<?xml", {}},
        {"<?x", {}},
        {"", {}},
        {"<?xml ", {}},
        {"<?xml a='1", {"a"}},  // an open value yields nothing
    };
    for (const Case& c : cases) {
        Probe p;
        EXPECT_EQ(split(p, c.text), c.tokens) << c.text;
    }
}

TEST(DeclScanner, TerminatesTokensInPlaceAndTouchesNothingElse) {
    Probe p;
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    ASSERT_EQ(decl.size(), 38u);
    EXPECT_EQ(split(p, decl), (Tokens{"version", "1.0", "encoding", "UTF-8"}));
    std::string expected = decl;
    for (int i : {13, 18, 28, 35}) expected[i] = '\0';
    EXPECT_EQ(p.text(), expected);
    EXPECT_EQ(p.m_attribs[0], p.m_buf + 6);
    EXPECT_EQ(p.m_attribs[3], p.m_buf + 30);
}

TEST(DeclScanner, WhitespaceBeforeEqualsEndsTheNameThere) {
    Probe p;
    EXPECT_EQ(split(p, "<?xml v = '1'"), (Tokens{"v", "1"}));
    EXPECT_EQ(p.m_buf[7], '\0');  // the blank after the name
    EXPECT_EQ(p.m_buf[8], '=');   // the equals sign is left in place
}

TEST(DeclScanner, EmptyValuePointsAtTheNulOverItsClosingQuote) {
    Probe p;
    split(p, "<?xml a=\"\"");
    EXPECT_EQ(p.m_attribs[1], p.m_buf + 9);
    EXPECT_EQ(p.m_buf[9], '\0');
}

// Malformed text stops the scan; the tokens before the fault are returned
// and the text after it is left as it was.
TEST(DeclScanner, MalformedTextReturnsTheTokensBeforeTheFault) {
    struct Case {
        std::string text;
        Tokens tokens;
    };
    const Case cases[] = {
        {"<?xml a=1 b=\"2\"?>", {"a"}},                // unquoted value, more text
        {"<?xml a=\"1\" b\"2\" c='3'?>", {"a", "1"}},  // quote inside a name
        {"<?xml a=\"1\" \"b\" c='3'?>", {"a", "1"}},   // quote between tokens
        {"<?xml a==\"1\" b='2'?>", {"a"}},             // second equals sign
        {"<?xml '", {}},
        // The same faults on the very last byte.
        {"<?xml a=\"1\" b=2", {"a", "1", "b"}},
        {"<?xml a='1'\"", {"a", "1"}},
        {"<?xml a==", {"a"}},
    };
    for (const Case& c : cases) {
        Probe p;
        EXPECT_EQ(split(p, c.text), c.tokens) << c.text;
    }
    Probe p;
    const std::string unquoted = "<?xml a=1 b=\"2\"?>";
    split(p, unquoted);
    EXPECT_EQ(p.text().substr(8), unquoted.substr(8)) << "nothing is written from the fault on";
}

TEST(DeclScanner, EachSplitStartsFromAnEmptyArray) {
    Probe p;
    split(p, "<?xml a='1' b='2'");
    EXPECT_EQ(split(p, "<?xml c='3'"), (Tokens{"c", "3"}));
    EXPECT_EQ(split(p, "<?xml"), Tokens{});
}

TEST(TokenArray, GrowsByExactlyOneEntryPerTokenPastTen) {
    const std::string ten = "<?xml a='1' b='2' c='3' d='4' e='5'";
    struct Case {
        std::string text;
        unsigned count, size;
    };
    const Case cases[] = {
        {ten, 10, 11},          // fits the 11 entries from construction
        {ten + " f ", 11, 12},  // the 11th token grows the array to 12
        {ten + " f='6'", 12, 13},
    };
    for (const Case& c : cases) {
        Probe p;
        EXPECT_EQ(p.m_attrib_size, 11u);
        split(p, c.text);
        EXPECT_EQ(p.m_attrib_count, c.count) << c.text;
        EXPECT_EQ(p.m_attrib_size, c.size) << c.text;
    }
}

TEST(TokenArray, AppendTerminatesTheTokenAndTheArray) {
    Probe p;
    p.set_text("name=value");
    p.buf_attrib_init();
    p.buf_attrib_append(0, 4);
    p.buf_attrib_append(5, 10);
    EXPECT_EQ(p.tokens(), (Tokens{"name", "value"}));
    EXPECT_EQ(p.m_attrib_count, 2u);
    EXPECT_EQ(p.m_attribs[2], nullptr);
}

// An array lost at construction is obtained by the reset, with its single
// entry for the terminator.
TEST(TokenArray, ResetObtainsAnArrayLostAtConstruction) {
    Probe p;
    p.lose_token_array();
    p.buf_attrib_init();
    ASSERT_NE(p.m_attribs, nullptr);
    EXPECT_EQ(p.m_attrib_size, 1u);
    EXPECT_EQ(p.m_attribs[0], nullptr);

    Probe q;
    q.lose_token_array();
    EXPECT_EQ(split(q, "<?xml"), Tokens{});
    EXPECT_EQ(split(q, "<?xml a='1'"), (Tokens{"a", "1"}));
    EXPECT_EQ(q.m_attrib_size, 3u);
}

TEST(NextToken, ClassifiesBytesAndTheEnd) {
    Probe p;
    const std::string text = "\t\n\r =\'\"a\0\x80\xFF\v"s;
    const XMLParser::eTokenAttrib expected[] = {
        XMLParser::TOKEN_WHITE, XMLParser::TOKEN_WHITE, XMLParser::TOKEN_WHITE,
        XMLParser::TOKEN_WHITE, XMLParser::TOKEN_EQUAL, XMLParser::TOKEN_APOS,
        XMLParser::TOKEN_QUOTE, XMLParser::TOKEN_CHAR,  XMLParser::TOKEN_CHAR,
        XMLParser::TOKEN_CHAR,  XMLParser::TOKEN_CHAR,  XMLParser::TOKEN_CHAR};
    p.set_text(text);
    ASSERT_EQ(text.size(), std::size(expected));
    for (unsigned i = 0; i < text.size(); ++i) {
        unsigned position = i;
        EXPECT_EQ(p.buf_next_token(position), expected[i]) << i;
        EXPECT_EQ(position, i);
    }
    for (unsigned position : {12u, 13u, 0xFFFFFFFFu}) {
        EXPECT_EQ(p.buf_next_token(position), XMLParser::TOKEN_END) << position;
    }
}

}  // namespace
