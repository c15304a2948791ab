// SPDX-License-Identifier: MIT
// XMLString results longer than the buffer: cut at the capacity, NUL-terminated,
// length() the bytes written, the text a prefix of the full rendering.
#include <dvexpxml/xml_string.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <iterator>
#include <string>

namespace {

const std::string long_name(100, 'n');
const std::string value_5000(5000, 'v');
const std::string text_5000(5000, 't');
const std::string text_6000(6000, 't');
const std::string blanks_1000(1000, ' ');

// Builds expected texts for xmlformat, which writes a blank as the three characters #20: 1000
// blanks give 3000 characters, far past the capacities 64 and 65 used below.
std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

const char* no_attribs[] = {nullptr};
// Names and values alternate and a null pointer ends the list. The list holds a bare pointer into
// value_5000, so that string must be defined earlier in this file, to be built first, and must not
// change afterwards.
const char* long_attrib[] = {"x", value_5000.c_str(), nullptr};
// The long value comes second, behind 13 characters of tag and first attribute, so a buffer of
// 4096 keeps 4095 - 13 = 4082 characters of it.
const char* second_long_attrib[] = {"x", "1", "y", value_5000.c_str(), nullptr};

struct CutCase {
    const char* label;
    int capacity;
    std::function<char*(XMLString&)> render;
    std::string full;  // the rendering an unlimited buffer would hold
};

// The capacities are chosen for where the cut falls, with one byte kept for the NUL. For
// xmlformat, 64 leaves 63 bytes, exactly 21 codes of three characters, while 65 leaves 64 bytes,
// 21 codes and a lone # of the next. For fmtdecl_end_cut, 7 leaves 6 bytes, which is the opening
// and the name without the closing ?>. Changing a capacity by one can turn a case into a different
// one.
const CutCase cut_cases[] = {
    {"fmtstart_long_name", 16,
     [](XMLString& s) { return s.fmtstart(long_name.c_str(), no_attribs); }, "<" + long_name + ">"},
    {"fmtstart_close_bracket_cut", 4, [](XMLString& s) { return s.fmtstart("abc", no_attribs); },
     "<abc>"},
    {"fmtstart_attrib_longer_than_4096", 4096,
     [](XMLString& s) { return s.fmtstart("a", long_attrib); }, "<a x=\"" + value_5000 + "\">"},
    {"fmtstart_second_attrib_cut", 4096,
     [](XMLString& s) { return s.fmtstart("a", second_long_attrib); },
     "<a x=\"1\", y=\"" + value_5000 + "\">"},
    {"fmtdecl_attrib_longer_than_4096", 4096,
     [](XMLString& s) { return s.fmtdecl("a", long_attrib); }, "<?a x=\"" + value_5000 + "\"?>"},
    {"fmtdecl_end_cut", 7, [](XMLString& s) { return s.fmtdecl("abcd", no_attribs); }, "<?abcd?>"},
    {"fmtend_long_name", 16, [](XMLString& s) { return s.fmtend(long_name.c_str()); },
     "</" + long_name + ">"},
    {"fmtcdata_long_text", 32, [](XMLString& s) { return s.fmtcdata(text_5000.c_str()); },
     "<![CDATA[" + text_5000 + "]]>"},
    {"xmlformat_cut_between_codes", 64,
     [](XMLString& s) { return s.xmlformat(blanks_1000.c_str()); }, repeat("#20", 1000)},
    {"xmlformat_cut_inside_code", 65, [](XMLString& s) { return s.xmlformat(blanks_1000.c_str()); },
     repeat("#20", 1000)},
    {"xmlformat_count_long_text", 65,
     [](XMLString& s) { return s.xmlformat(blanks_1000.c_str(), 1000); }, repeat("#20", 1000)},
    {"xmlformat_plain_text", 16, [](XMLString& s) { return s.xmlformat(text_5000.c_str()); },
     text_5000},
    {"fmtchar_count_past_capacity", 16,
     [](XMLString& s) { return s.fmtchar(text_5000.c_str(), 100); }, std::string(100, 't')},
    {"fmtint_long_result", 5,
     [](XMLString& s) {
         char format[] = "%d";
         // With a 32-bit int the result has 11 characters, -2147483648, and capacity 5 keeps -214.
         return s.fmtint(format, INT_MIN);
     },
     std::to_string(INT_MIN)},
    {"fmtstring_whole_longer_than_4095", 4096,
     [](XMLString& s) {
         char format[] = "[%s]";
         return s.fmtstring(format, text_5000.c_str());
     },
     "[" + text_5000 + "]"},
    {"fmtstring_count_longer_than_4095", 4096,
     [](XMLString& s) {
         char format[] = "[%s]";
         // Two limits apply here. The counted text is first cut to 4095 characters, as
         // FirstCharactersAreCutAt4095 shows, and then the buffer keeps the bracket and 4094 of
         // them. The buffer's cut is the tighter one, so the result is still a prefix of the full
         // text with 5000.
         return s.fmtstring(format, text_6000.c_str(), 5000);
     },
     "[" + text_5000 + "]"},
    {"fmtstring_short_buffer", 4,
     [](XMLString& s) {
         char format[] = "[%s]";
         return s.fmtstring(format, "abcdef", 3);
     },
     "[abc]"},
};

class Cut : public testing::TestWithParam<CutCase> {};

TEST_P(Cut, KeepsThePrefixThatFits) {
    const CutCase& c = GetParam();
    // A text of capacity - 1 characters still fits beside its NUL, so only a size of at least the
    // capacity forces a cut. Without this check a case that fits would fail later with a
    // misleading length.
    ASSERT_GE(c.full.size(), static_cast<std::size_t>(c.capacity)) << "case must overflow";
    XMLString s(c.capacity);
    const char* out = c.render(s);
    // Both sides are char pointers, so this compares addresses, not text: the result must be the
    // object's own buffer.
    EXPECT_EQ(out, s.c_str());
    // This has to stop the test on failure, because the next lines use length() as an index into
    // the buffer.
    ASSERT_EQ(s.length(), c.capacity - 1);
    EXPECT_EQ(out[s.length()], '\0');
    EXPECT_EQ(std::string(out, s.length()), c.full.substr(0, s.length()));
}

INSTANTIATE_TEST_SUITE_P(XMLString, Cut, testing::ValuesIn(cut_cases),
                         [](const testing::TestParamInfo<CutCase>& info) {
                             return std::string(info.param.label);
                         });

// Every operation on a buffer of capacity 0 or less gives the empty text.
TEST(XMLStringNoCapacity, EveryOperationGivesTheEmptyText) {
    char int_format[] = "%d";
    char string_format[] = "[%s]";
    const std::function<char*(XMLString&)> operations[] = {
        [](XMLString& s) { return s.xmlformat("a b"); },
        [](XMLString& s) { return s.xmlformat("a b", 3); },
        [](XMLString& s) { return s.fmtstart("a", long_attrib); },
        [](XMLString& s) { return s.fmtdecl("a", long_attrib); },
        [](XMLString& s) { return s.fmtend("a"); },
        [](XMLString& s) { return s.fmtcdata("a"); },
        [](XMLString& s) { return s.fmtchar("abcdef"); },
        [](XMLString& s) { return s.fmtchar("abcdef", 3); },
        [&](XMLString& s) { return s.fmtint(int_format, 42); },
        [&](XMLString& s) { return s.fmtstring(string_format, "abc", 2); },
        [&](XMLString& s) { return s.fmtstring(string_format, "abc"); },
    };
    for (int capacity : {0, -1, INT_MIN}) {
        // One object goes through all the operations in turn, so anything an operation left behind
        // would also show up in the checks after the next one.
        XMLString s(capacity);
        // The capacity is reported as it was given, not raised to 0.
        EXPECT_EQ(s.capacity(), capacity);
        for (std::size_t i = 0; i < std::size(operations); ++i) {
            SCOPED_TRACE("capacity " + std::to_string(capacity) + ", operation " +
                         std::to_string(i));
            // A null pointer does not compare equal to the empty text here, so even without
            // capacity the result must point to a readable NUL.
            EXPECT_STREQ(operations[i](s), "");
            EXPECT_EQ(s.length(), 0);
        }
    }
}

// No per-attribute limit: an attribute longer than 4096 bytes is whole when the
// buffer holds it.
TEST(XMLStringLongPieces, AttributeLongerThan4096FitsALargeBuffer) {
    XMLString s(8192);
    EXPECT_EQ(std::string(s.fmtstart("a", second_long_attrib)),
              "<a x=\"1\", y=\"" + value_5000 + "\">");
}

// The whole-text form needs no copy, so its text has no 4095-character limit.
TEST(XMLStringLongPieces, WholeTextLongerThan4095FitsALargeBuffer) {
    XMLString s(8192);
    char format[] = "[%s]";
    EXPECT_EQ(std::string(s.fmtstring(format, text_5000.c_str())), "[" + text_5000 + "]");
}

// A count that ends inside a longer text needs a NUL-terminated copy; the copy
// holds at most 4095 characters, so a larger count is cut there.
TEST(XMLStringLongPieces, FirstCharactersAreCutAt4095) {
    XMLString s(8192);
    char format[] = "[%s]";
    EXPECT_EQ(std::string(s.fmtstring(format, text_6000.c_str(), 5000)),
              "[" + std::string(4095, 't') + "]");
    // The 4095 copied characters and the two brackets make 4097, well below the capacity of 8192,
    // so the cut comes from the copy and not from the buffer.
    EXPECT_EQ(s.length(), 4097);
}

}  // namespace
