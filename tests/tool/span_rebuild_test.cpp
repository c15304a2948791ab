// SPDX-License-Identifier: MIT
// The rebuild of a document from byte spans (dvexpxml_tools/span_rebuild.h),
// which --check-spans and the library's tests rely on: spans that are right
// rebuild the document, and every kind of fault shows at its first byte.
#include <dvexpxml_tools/span_rebuild.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RebuildCase {
    const char* label;
    std::string doc;
    std::vector<ByteSpan> spans;
    bool complete;
    long long differs_at;  // -1: rebuilt exactly
};

class Rebuild : public ::testing::TestWithParam<RebuildCase> {};

TEST_P(Rebuild, FindsTheFirstByteThatDiffers) {
    const RebuildCase& c = GetParam();
    const std::string rebuilt =
        rebuild_from_spans(c.doc, c.spans, c.complete, char_width_of(c.doc));
    EXPECT_EQ(first_differing_byte(rebuilt, c.doc), c.differs_at) << "rebuilt [" << rebuilt << "]";
}

const std::string kUtf16 = std::string("\xFF\xFE<\0r\0/\0>\0\n\0", 12);

INSTANTIATE_TEST_SUITE_P(
    Spans, Rebuild,
    ::testing::Values(
        RebuildCase{"exact", "<r>t</r>", {{0, 3}, {3, 4}, {4, 8}}, true, -1},
        RebuildCase{"whitespace_between",
                    "<r>\n <a/>\n</r>\n",
                    {{0, 3}, {5, 9}, {9, 9}, {10, 14}},
                    true,
                    -1},
        RebuildCase{"mark_before_the_first", "\xEF\xBB\xBF<r/>", {{3, 7}, {7, 7}}, true, -1},
        RebuildCase{"utf16_mark_and_tail", kUtf16, {{2, 10}, {10, 10}}, true, -1},
        // Text between two spans that no span holds is left out.
        RebuildCase{"text_in_no_span", "<r>t</r>", {{0, 3}, {4, 8}}, true, 3},
        // A span that takes bytes the one before took lays them twice.
        RebuildCase{"overlap", "<r>t</r>", {{0, 3}, {2, 4}, {4, 8}}, true, 3},
        RebuildCase{"backwards", "<r><a/></r>", {{0, 3}, {3, 7}, {0, 3}, {7, 11}}, true, 8},
        // A span that stops short leaves out what follows it.
        RebuildCase{"end_short", "<r>t</r>", {{0, 3}, {3, 4}, {4, 7}}, true, 7},
        // After the last span, only whitespace may be left out of every span,
        // unless the document failed there.
        RebuildCase{"junk_at_the_end", "<r/>x", {{0, 4}, {4, 4}}, true, 4},
        RebuildCase{"failed_at_the_end", "<r/>x", {{0, 4}, {4, 4}}, false, -1},
        RebuildCase{"mark_only_at_the_start", "<r>\xEF\xBB\xBF</r>", {{0, 3}, {6, 10}}, true, 3},
        RebuildCase{"past_the_end", "<r/>", {{0, 4}, {4, 9}}, true, -1}),
    [](const ::testing::TestParamInfo<RebuildCase>& info) {
        return std::string(info.param.label);
    });

TEST(CharWidth, ToldFromTheFirstBytes) {
    EXPECT_EQ(char_width_of("<r/>"), CharWidth::one);
    EXPECT_EQ(char_width_of(std::string("<\0", 2)), CharWidth::two_le);
    EXPECT_EQ(char_width_of(std::string("\0<", 2)), CharWidth::two_be);
    EXPECT_EQ(char_width_of("\xFE\xFF"), CharWidth::two_be);
    EXPECT_EQ(char_width_of("\xFF\xFE"), CharWidth::two_le);
    EXPECT_EQ(char_width_of(""), CharWidth::one);
    EXPECT_EQ(char_width_of(std::string("<\0\0\0", 4)), CharWidth::four_le);
    EXPECT_EQ(char_width_of(std::string("\0\0\0<", 4)), CharWidth::four_be);
    EXPECT_EQ(char_width_of(std::string("\xFF\xFE\0\0", 4)), CharWidth::four_le);
    EXPECT_EQ(char_width_of(std::string("\0\0\xFE\xFF", 4)), CharWidth::four_be);
    EXPECT_EQ(char_width_of("\x4C\x6F\xA7\x94"), CharWidth::ebcdic);
    EXPECT_EQ(char_width_of(std::string("<\0?\0", 4)), CharWidth::two_le);
}

TEST(CharWidth, WhitespaceOfFourBytesAndOfEbcdicIsAnEventlessRun) {
    const std::string utf32 = std::string("<\0\0\0", 4) + std::string(" \0\0\0\n\0\0\0", 8);
    EXPECT_TRUE(is_eventless_run(utf32, 4, 12, CharWidth::four_le));
    EXPECT_FALSE(is_eventless_run(utf32, 4, 10, CharWidth::four_le));
    EXPECT_TRUE(is_eventless_run(std::string("\x4C\x40\x25\x15", 4), 1, 4, CharWidth::ebcdic));
    EXPECT_FALSE(is_eventless_run(" ", 0, 1, CharWidth::ebcdic));
}

}  // namespace
