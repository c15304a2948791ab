// SPDX-License-Identifier: MIT
// The bounded substring search on the scratch block and the markup detectors.
#include <gtest/gtest.h>

#include <string>

#include "parser_probe.h"

namespace {

using namespace std::string_literals;

TEST(Tcsnstr, FindsOnlyMarkersWhollyWithinTheLengthAndBeforeANul) {
    struct Case {
        std::string text;
        const char* pattern;
        int length;
        int offset;  // -1: not found
    };
    // The marker in the first rows fills bytes 2 to 5, so length 6 is the shortest that finds it.
    // In the row with the NUL the marker lies wholly within the length and is still not found.
    const Case cases[] = {
        {"ab<!--cd", "<!--", 8, 2},  {"ab<!--cd", "<!--", 6, 2},  // ends exactly at the limit
        {"ab<!--cd", "<!--", 5, -1},                              // starts inside, ends after it
        {"a\0<!--"s, "<!--", 6, -1},                              // a NUL ends the text searched
        {"[x", "[", 1, 0},  // length 1 tests the first byte alone
        {"x[", "[", 1, -1},          {"abc", "b", 0, -1},
    };
    for (const Case& c : cases) {
        Probe p;
        const char* found = p.tcsnstr(c.text.data(), c.pattern, c.length);
        if (c.offset < 0) {
            EXPECT_EQ(found, nullptr) << c.text << " " << c.length;
        } else {
            // The result points into the scratch copy, not into the text.
            EXPECT_EQ(found, p.m_scratch + c.offset) << c.text << " " << c.length;
        }
    }
}

TEST(Tcsnstr, GrowsTheScratchBlockExactlyToLengthPlusOne) {
    Probe p;
    const std::string big(5000, 'x');
    // A length of 2047 needs 2048 bytes with the terminator, and 5000 needs 5001. The short search
    // at the end shows that the block keeps its size and does not shrink.
    EXPECT_EQ(p.tcsnstr(big.data(), "y", 2047), nullptr);
    EXPECT_EQ(p.m_scratch_size, 2048u);
    EXPECT_EQ(p.tcsnstr(big.data(), "y", 5000), nullptr);
    EXPECT_EQ(p.m_scratch_size, 5001u);
    EXPECT_EQ(p.tcsnstr(big.data(), "y", 10), nullptr);
    EXPECT_EQ(p.m_scratch_size, 5001u);
}

TEST(Tcsnstr, ObtainsAScratchBlockLostAtConstruction) {
    Probe p;
    p.lose_scratch_block();
    EXPECT_NE(p.tcsnstr("<!--", "<!--", 4), nullptr);
    EXPECT_EQ(p.m_scratch_size, 5u);

    Probe q;
    q.lose_scratch_block();
    // A second probe is needed because the first already holds five bytes. This detector takes no
    // length; the size of 3 shows that it searches two bytes plus a terminator.
    EXPECT_EQ(q.is_element_begin("<a"), 1);
    EXPECT_EQ(q.m_scratch_size, 3u);
}

TEST(MarkerDetectors, FindTheirMarkerAnywhereWithinTheLength) {
    struct Case {
        // A member pointer lets one table drive all four detectors, which share this signature.
        int (Probe::*detect)(const char*, int);
        std::string text;
        int length;
        int expected;
    };
    // The CDATA marker is nine bytes long, so length 8 cuts off its last bracket. Matching is
    // case-sensitive, and text before the marker does not hide it.
    const Case cases[] = {
        {&Probe::is_cdata_begin, "<![CDATA[x", 10, 1},
        {&Probe::is_cdata_begin, "<![CDATA[x", 8, 0},
        {&Probe::is_comment_begin, "text <!-- c", 11, 1},
        {&Probe::is_comment_begin, "<!- -", 5, 0},
        {&Probe::is_doctype_begin, "\n<!DOCTYPE r", 12, 1},
        {&Probe::is_doctype_begin, "<!doctype r", 11, 0},
        {&Probe::is_xmldecl_begin, "<?xml version", 13, 1},
        {&Probe::is_xmldecl_begin, "<?xm", 4, 0},
    };
    for (const Case& c : cases) {
        Probe p;
        EXPECT_EQ((p.*c.detect)(c.text.data(), c.length), c.expected) << c.text << " " << c.length;
    }
}

TEST(ElementDetectors, LookAtTheFirstTwoBytesOnly) {
    struct Case {
        std::string text;
        int begin, end;
    };
    // An end tag answers 1 to both questions, so is_element_begin alone does not tell it from a
    // start tag. Processing instructions and the XML declaration count as beginnings too; only an
    // exclamation mark after the bracket rules one out. A lone bracket is accepted although
    // nothing follows it.
    const Case cases[] = {
        {"<a>", 1, 0},
        {"</a>", 1, 1},
        {"<?p d?>", 1, 0},
        {"<?xml version='1.0'?>", 1, 0},
        {"<", 1, 0},
        {"<!-- c -->", 0, 0},
        {"<![CDATA[x]]>", 0, 0},
        {"<!DOCTYPE r>", 0, 0},
        {"a<b", 0, 0},
        {"x</", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        Probe p;
        EXPECT_EQ(p.is_element_begin(c.text.c_str()), c.begin) << c.text;
        EXPECT_EQ(p.is_element_end(c.text.c_str()), c.end) << c.text;
    }
}

TEST(IsWhitespace, AcceptsExactlyCrLfTabSpace) {
    for (char c : {'\r', '\n', '\t', ' '}) EXPECT_EQ(Probe::is_whitespace(c), 1) << int(c);
    // Vertical tab and form feed are whitespace to isspace but not to XML. The byte 0xA0 is
    // negative where char is signed, and the cast to int prints a code in place of an invisible
    // character.
    for (char c : {'\0', '\v', '\f', 'a', '\xA0'}) EXPECT_EQ(Probe::is_whitespace(c), 0) << int(c);
}

}  // namespace
