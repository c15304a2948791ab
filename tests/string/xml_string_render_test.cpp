// SPDX-License-Identifier: MIT
// XMLString renderings of texts that fit: each operation's exact output and length.
#include <dvexpxml/xml_string.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

const char* no_attribs[] = {nullptr};
const char* one_attrib[] = {"x", "1", nullptr};
const char* two_attribs[] = {"x", "1", "y", "2", nullptr};
const char* three_attribs[] = {"x", "1", "y", "2", "z", "3", nullptr};
// The value holds a quote, an ampersand and an angle bracket to pin down that attribute values are
// written as they are, without escaping.
const char* raw_value[] = {"q", "a\"b&c<d", nullptr};
const char* xml_decl[] = {"version", "1.0", "encoding", "UTF-8", nullptr};

struct RenderCase {
    const char* label;
    int capacity;
    std::function<char*(XMLString&)> render;
    std::string expected;  // may hold NUL bytes
};

// The explicit length keeps NUL bytes inside the text; building a string from the pointer alone
// would stop at the first one, so x, NUL, y would shrink to x.
std::string bytes(const char* text, std::size_t n) { return std::string(text, n); }

// In the fmtchar cases without a count, a text longer than capacity - 4 is cut there and gets
// three dots. With capacity 10 the bound is 6: abcdef stays whole, while abcdefg becomes abcdef...
// even though its 7 characters would fit. That result takes 9 bytes and the NUL the tenth. At
// capacity 4 the bound is 0 and only the dots remain; at 3, 2 and 1 the dots themselves are cut to
// two, one and none. An empty text gets no dots even at capacity 3.
const RenderCase render_cases[] = {
    // visible whitespace
    {"xmlformat_blank", 64, [](XMLString& s) { return s.xmlformat("a b"); }, "a#20b"},
    {"xmlformat_tab_cr_lf", 64, [](XMLString& s) { return s.xmlformat("\t\r\n"); }, "#09#0d#0a"},
    {"xmlformat_empty", 64, [](XMLString& s) { return s.xmlformat(""); }, ""},
    {"xmlformat_other_bytes_kept", 64, [](XMLString& s) { return s.xmlformat("\f\v&<\x80\xff"); },
     "\f\v&<\x80\xff"},
    {"xmlformat_count_zero", 64, [](XMLString& s) { return s.xmlformat("a b", 0); }, ""},
    {"xmlformat_count_negative", 64, [](XMLString& s) { return s.xmlformat("a b", -1); }, ""},
    {"xmlformat_count_keeps_nul", 64, [](XMLString& s) { return s.xmlformat("x\0y", 3); },
     bytes("x\0y", 3)},
    {"xmlformat_count_stops", 64, [](XMLString& s) { return s.xmlformat("a b c", 3); }, "a#20b"},
    {"xmlformat_count_nul_and_blank", 64, [](XMLString& s) { return s.xmlformat(" \0 ", 3); },
     bytes("#20\0#20", 7)},
    // tags
    {"fmtstart_no_attribs", 64, [](XMLString& s) { return s.fmtstart("a", no_attribs); }, "<a>"},
    {"fmtstart_one_attrib", 64, [](XMLString& s) { return s.fmtstart("a", one_attrib); },
     "<a x=\"1\">"},
    {"fmtstart_two_attribs", 64, [](XMLString& s) { return s.fmtstart("a", two_attribs); },
     "<a x=\"1\", y=\"2\">"},
    {"fmtstart_three_attribs", 64, [](XMLString& s) { return s.fmtstart("a", three_attribs); },
     "<a x=\"1\", y=\"2\", z=\"3\">"},
    {"fmtstart_value_unescaped", 64, [](XMLString& s) { return s.fmtstart("a", raw_value); },
     "<a q=\"a\"b&c<d\">"},
    {"fmtdecl_no_attribs", 64, [](XMLString& s) { return s.fmtdecl("a", no_attribs); }, "<?a?>"},
    {"fmtdecl_xml", 64, [](XMLString& s) { return s.fmtdecl("xml", xml_decl); },
     "<?xml version=\"1.0\", encoding=\"UTF-8\"?>"},
    {"fmtend", 64, [](XMLString& s) { return s.fmtend("a"); }, "</a>"},
    {"fmtcdata_empty", 64, [](XMLString& s) { return s.fmtcdata(""); }, "<![CDATA[]]>"},
    {"fmtcdata_end_marker_kept", 64, [](XMLString& s) { return s.fmtcdata("a]]>b"); },
     "<![CDATA[a]]>b]]>"},
    // text cut to fit: the bound is capacity - 4
    {"fmtchar_fits", 10, [](XMLString& s) { return s.fmtchar("abcdef"); }, "abcdef"},
    {"fmtchar_cut_at_7", 10, [](XMLString& s) { return s.fmtchar("abcdefg"); }, "abcdef..."},
    {"fmtchar_cut_at_9", 10, [](XMLString& s) { return s.fmtchar("abcdefghi"); }, "abcdef..."},
    {"fmtchar_cut_long", 10, [](XMLString& s) { return s.fmtchar("abcdefghijklmnop"); },
     "abcdef..."},
    {"fmtchar_empty", 10, [](XMLString& s) { return s.fmtchar(""); }, ""},
    {"fmtchar_capacity_4", 4, [](XMLString& s) { return s.fmtchar("a"); }, "..."},
    {"fmtchar_capacity_3", 3, [](XMLString& s) { return s.fmtchar("a"); }, ".."},
    {"fmtchar_capacity_2", 2, [](XMLString& s) { return s.fmtchar("abc"); }, "."},
    {"fmtchar_capacity_1", 1, [](XMLString& s) { return s.fmtchar("abc"); }, ""},
    {"fmtchar_capacity_3_empty", 3, [](XMLString& s) { return s.fmtchar(""); }, ""},
    // first characters
    {"fmtchar_count_cuts", 64, [](XMLString& s) { return s.fmtchar("abcdef", 3); }, "abc"},
    {"fmtchar_count_short_text", 64, [](XMLString& s) { return s.fmtchar("ab", 3); }, "ab"},
    {"fmtchar_count_zero", 64, [](XMLString& s) { return s.fmtchar("ab", 0); }, ""},
    {"fmtchar_count_negative", 64, [](XMLString& s) { return s.fmtchar("ab", -3); }, ""},
    // printf style
    {"fmtint", 64,
     [](XMLString& s) {
         char format[] = "%d";
         return s.fmtint(format, 42);
     },
     "42"},
    {"fmtint_flags", 64,
     [](XMLString& s) {
         char format[] = "<%05x>";
         // 255 is ff in hexadecimal, and the format pads it with zeros to five digits; the text
         // around the conversion is kept.
         return s.fmtint(format, 255);
     },
     "<000ff>"},
    {"fmtstring_count", 64,
     [](XMLString& s) {
         char format[] = "[%s]";
         return s.fmtstring(format, "abcdef", 3);
     },
     "[abc]"},
    {"fmtstring_count_past_text", 64,
     [](XMLString& s) {
         char format[] = "[%s]";
         // The count is an upper bound: the text's own NUL ends it earlier, so 10 is fine for a
         // text of two characters.
         return s.fmtstring(format, "ab", 10);
     },
     "[ab]"},
    {"fmtstring_count_zero", 64,
     [](XMLString& s) {
         char format[] = "[%s]";
         // A count of zero empties the text but not the result, since the format is still applied
         // and leaves its brackets. A negative count, in the next case, acts the same way.
         return s.fmtstring(format, "ab", 0);
     },
     "[]"},
    {"fmtstring_count_negative", 64,
     [](XMLString& s) {
         char format[] = "[%s]";
         return s.fmtstring(format, "ab", -1);
     },
     "[]"},
    {"fmtstring_whole", 64,
     [](XMLString& s) {
         char format[] = "[%-4s]";
         return s.fmtstring(format, "ab");
     },
     "[ab  ]"},
};

class Render : public testing::TestWithParam<RenderCase> {};

// Each case gets a new XMLString, so no case depends on what another one left in a buffer or on
// the order they run in.
TEST_P(Render, GivesExactTextAndLength) {
    const RenderCase& c = GetParam();
    XMLString s(c.capacity);
    char* out = c.render(s);
    EXPECT_EQ(out, s.c_str());
    // This stops the test on a wrong length, before the next line reads that many bytes and one
    // more from the buffer.
    ASSERT_EQ(s.length(), static_cast<int>(c.expected.size()));
    // One byte more than the text is compared, so the terminating NUL is checked too. Comparing as
    // C strings would not do, because some expected texts hold NUL bytes and the comparison would
    // end at the first.
    EXPECT_EQ(bytes(out, c.expected.size() + 1), c.expected + '\0');
}

// The label becomes part of the test's name, so labels must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(XMLString, Render, testing::ValuesIn(render_cases),
                         [](const testing::TestParamInfo<RenderCase>& info) {
                             return std::string(info.param.label);
                         });

TEST(XMLStringBuffer, EmptyAfterConstruction) {
    XMLString s(16);
    EXPECT_EQ(s.length(), 0);
    EXPECT_EQ(s.capacity(), 16);
    EXPECT_STREQ(s.c_str(), "");
}

TEST(XMLStringBuffer, EveryOperationReturnsTheSameBuffer) {
    XMLString s(64);
    // The address is taken before the first operation and compared after each one. As the results
    // share this buffer, a pointer from an earlier call shows the text of the latest; a caller who
    // needs both must copy the first.
    const char* buffer = s.c_str();
    char int_format[] = "%d";
    char string_format[] = "%s";
    EXPECT_EQ(s.xmlformat("a b"), buffer);
    EXPECT_EQ(s.fmtstart("a", one_attrib), buffer);
    EXPECT_EQ(s.fmtend("a"), buffer);
    EXPECT_EQ(s.fmtchar("abc", 2), buffer);
    EXPECT_EQ(s.fmtint(int_format, 7), buffer);
    EXPECT_EQ(s.fmtstring(string_format, "x"), buffer);
    EXPECT_EQ(s.c_str(), buffer);
}

// A later, shorter result replaces an earlier one entirely.
TEST(XMLStringBuffer, EachOperationStartsAtTheFirstByte) {
    XMLString s(64);
    // This first result must be longer than the four characters that follow, or leftover bytes
    // could not show.
    s.fmtstart("longer", two_attribs);
    EXPECT_STREQ(s.fmtend("a"), "</a>");
    EXPECT_EQ(s.length(), 4);
}

// strncpy manner: the bytes between a short text and `count` are NUL.
TEST(XMLStringBuffer, FirstCharactersPadWithNul) {
    XMLString s(16);
    // Ten z characters fit under the bound of 16 - 4 = 12 and fill the bytes checked below with
    // something other than NUL. Without them, bytes that were NUL already could pass for padding.
    s.fmtchar("zzzzzzzzzz");
    const char* out = s.fmtchar("ab", 5);
    // Of the six bytes, two are the text, three pad it up to the count of 5, and the last is the
    // terminator.
    EXPECT_EQ(bytes(out, 6), bytes("ab\0\0\0\0", 6));
}

}  // namespace
