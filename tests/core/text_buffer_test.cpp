// SPDX-License-Identifier: MIT
// The pending-text buffer: growth, replace/append, trims, marker
// removal and line-end normalisation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "parser_probe.h"

namespace {

using namespace std::string_literals;

// The needed count leaves out one extra element, so a block is long enough when its capacity is at
// least needed + 1. A capacity of 5 therefore serves 4 needed, while 5 needed makes it 6. The new
// capacity comes back through the reference argument.
TEST(EnsureRoom, GrowsOnlyWhenShortAndThenToExactlyNeededPlusOne) {
    struct Case {
        unsigned capacity, needed, expected_capacity;
    };
    const Case cases[] = {
        {5, 4, 5},  // exactly enough: untouched
        {9, 4, 9},  // more than enough: never shrinks
        {5, 5, 6},  // one short: grows by one
        {5, 40, 41},
    };
    for (const Case& c : cases) {
        // The elements are wider than a byte, so an element count mistaken for a byte count would
        // lose values. The block comes from malloc because the function may resize it, and the
        // test frees it afterwards.
        auto* block = static_cast<long*>(std::malloc(c.capacity * sizeof(long)));
        for (unsigned i = 0; i < c.capacity; ++i) block[i] = 100 + i;
        unsigned capacity = c.capacity;
        // Growth may move the block, so the returned pointer has to replace the old one.
        block = static_cast<long*>(Probe::buf_ensure_room(block, capacity, sizeof(long), c.needed));
        EXPECT_EQ(capacity, c.expected_capacity) << c.capacity << " " << c.needed;
        // The loop stops at the old capacity because elements gained by growth have no defined
        // value yet.
        for (unsigned i = 0; i < c.capacity; ++i) ASSERT_EQ(block[i], long(100 + i));
        block[capacity - 1] = 0;  // the whole new room is usable
        std::free(block);
    }
}

TEST(EnsureRoom, ObtainsABlockThatWasNeverObtained) {
    unsigned capacity = 0;
    // Even with nothing needed, the one extra element makes 0 + 1 = 1, which exceeds the capacity
    // of 0 and forces an allocation.
    void* block = Probe::buf_ensure_room(nullptr, capacity, 1, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(capacity, 1u);
    std::free(block);
}

TEST(BufInit, ReplacesTheTextAndKeepsItsLengthAcrossAnEmbeddedNul) {
    Probe p;
    p.set_text("old text");
    // The length of 5 is taken as given and not measured from the bytes, so it still counts the
    // two bytes after the NUL.
    p.buf_init("ab\0cd", 5);
    EXPECT_EQ(p.text(), "ab\0\0\0"s);  // copy stops at the NUL, rest zero-filled
    // Index 5 is one past the stated length, where the terminator belongs.
    EXPECT_EQ(p.m_buf[5], '\0');

    // With a length of zero the source bytes are not used, but the old text is still replaced by
    // an empty one.
    p.buf_init("xyz", 0);
    EXPECT_EQ(p.m_buf_len, 0);
    EXPECT_STREQ(p.m_buf, "");
    EXPECT_GE(p.m_buf_size, 1u);
}

TEST(BufInit, GrowsExactlyAndNeverShrinks) {
    Probe p;
    // The byte counts in this test and the doubling limit further down rest on this starting
    // capacity.
    EXPECT_EQ(p.m_buf_size, 2048u);
    p.set_text(std::string(2047, 'a'));  // 2048 with its terminator: fits
    EXPECT_EQ(p.m_buf_size, 2048u);
    p.set_text(std::string(3000, 'b'));
    // Replacing grows to the exact size, 3000 bytes plus the terminator, where appending would at
    // least double.
    EXPECT_EQ(p.m_buf_size, 3001u);
    EXPECT_EQ(p.text(), std::string(3000, 'b'));
    p.set_text("c");
    EXPECT_EQ(p.m_buf_size, 3001u);
}

TEST(BufAppend, ReallocatesOnlyPastTheCapacityAndThenAtLeastDoubles) {
    Probe p;
    p.set_text(std::string(3000, 'a'));  // capacity now exactly 3001
    const char* before = p.m_buf;
    p.buf_append("zz", 0);  // room 3001 == capacity
    // An unchanged address shows that the block was not reallocated, which the capacity alone
    // could not prove.
    EXPECT_EQ(p.m_buf, before);
    EXPECT_EQ(p.m_buf_size, 3001u);

    p.buf_append("bc", 2);  // room 3003 > capacity 3001
    // Twice the old capacity, 2 * 3001 = 6002, is more than the 3003 needed, so the doubled size
    // is used.
    EXPECT_EQ(p.m_buf_size, 6002u);
    EXPECT_EQ(p.m_buf_len, 3002);
    EXPECT_EQ(p.text(), std::string(3000, 'a') + "bc");
    EXPECT_EQ(p.m_buf[3002], '\0');

    const std::string big(20000, 'x');  // more than double: exactly the room
    // The room is 3002 + 20000 + 1 = 23003, while doubling 6002 gives only 12004, so the exact
    // room wins.
    p.buf_append(big.data(), static_cast<int>(big.size()));
    EXPECT_EQ(p.m_buf_size, 23003u);
}

TEST(BufAppend, ALongTextBuiltLineByLineIsReallocatedLogarithmicallyOften) {
    Probe p;
    p.set_text("");
    const std::string line(63, 'l');
    unsigned growths = 0;
    unsigned capacity = p.m_buf_size;
    for (int i = 0; i < 100000; ++i) {  // 6.4 MB in 64-byte appends
        p.buf_append(line.data(), static_cast<int>(line.size()));
        p.buf_append("\n", 1);
        // One check per line is enough, because a doubling from 2048 upwards adds far more than
        // the 64 bytes appended in a pass.
        if (p.m_buf_size != capacity) ++growths;
        capacity = p.m_buf_size;
    }
    EXPECT_EQ(p.m_buf_len, 6400000);
    // Eleven doublings of 2048 reach 4194304, which is short of 6400001 bytes with the terminator;
    // the twelfth gives 8388608.
    EXPECT_LE(growths, 12u);  // 2048 doubled up to 8 MiB
    EXPECT_EQ(p.text().substr(6400000 - 64), line + "\n");
}

TEST(BufAppend, ExtendsTheTextWithABoundedCopy) {
    Probe p;
    p.set_text("ab");
    // Only 'c' is copied, yet the length grows by the full 3, from 2 to 5, and the two bytes left
    // over are zeroed.
    p.buf_append("c\0d", 3);
    EXPECT_EQ(p.text(), "abc\0\0"s);
    p.buf_append("", 0);
    EXPECT_EQ(p.text(), "abc\0\0"s);
    EXPECT_EQ(p.m_buf[p.m_buf_len], '\0');
}

TEST(BufAppend, NegativeLengthAddsNothing) {
    Probe p;
    p.set_text("ab");
    p.buf_append("cd", -1);
    EXPECT_EQ(p.text(), "ab");
    // A negative length counts as zero here too, but a replacement still discards the old "ab".
    p.buf_init("cd", -7);
    EXPECT_EQ(p.text(), "");
}

enum Trim { LEADING, TRAILING };

TEST(WhitespaceTrims, RemoveOnlyTheFourWhitespaceBytesAtTheirEnd) {
    struct Case {
        Trim trim;
        std::string in, out;
    };
    const Case cases[] = {
        {LEADING, "  \tab", "ab"},
        {LEADING, "\r\n  ", ""},
        {LEADING, "", ""},
        {LEADING, "ab  ", "ab  "},
        // Only CR, LF, TAB and SPACE are whitespace; a NUL ends the span.
        {LEADING, " \v\fa", "\v\fa"},
        {LEADING, " \0 a"s, "\0 a"s},
        {TRAILING, "ab \r\n", "ab"},
        {TRAILING, " \t\r\n", ""},
        {TRAILING, "", ""},
        {TRAILING, "  ab", "  ab"},
        // The trailing trim walks back from the length, not from the first NUL.
        {TRAILING, "a\0 "s, "a\0"s},
    };
    for (const Case& c : cases) {
        Probe p;
        // A plain replacement would zero the bytes after a NUL, so the rows with an embedded NUL
        // need the raw copy.
        p.set_raw(c.in);
        // Both trims return the new length of the text, not the number of bytes removed.
        const int result = c.trim == LEADING ? p.buf_trim_leading() : p.buf_trim_trailing();
        EXPECT_EQ(p.text(), c.out) << c.trim << " [" << c.in << "]";
        EXPECT_EQ(result, static_cast<int>(c.out.size()));
        EXPECT_EQ(p.m_buf[p.m_buf_len], '\0');
    }
}

TEST(WhitespaceTrims, TrailingTrimOfAnEmptyTextWritesTheTerminator) {
    Probe p;
    p.set_text("stale");
    p.m_buf_len = 0;  // emptied after a delivery, old bytes still there
    // There is nothing to walk back over, but without a terminator at index 0 the block would
    // still read as "stale".
    EXPECT_EQ(p.buf_trim_trailing(), 0);
    EXPECT_EQ(p.m_buf[0], '\0');
}

TEST(WhitespaceTrims, KeepWhitespaceLeavesTheTextAlone) {
    // The flag turns both trims off; they then return the unchanged length, here 2 + 2 + 2 = 6.
    Probe p(1);
    p.set_text("  ab  ");
    EXPECT_EQ(p.buf_trim_leading(), 6);
    EXPECT_EQ(p.buf_trim_trailing(), 6);
    EXPECT_EQ(p.text(), "  ab  ");
    // Marker removal and the whitespace test do not depend on the flag.
    EXPECT_EQ(p.buf_trim("ab"), 1);
    EXPECT_EQ(p.text(), "    ");
    EXPECT_EQ(Probe::is_whitespace(' '), 1);
}

TEST(MarkerTrim, RemovesTheFirstOccurrenceOnly) {
    struct Case {
        std::string in;
        const char* marker;
        // 1 when the marker was found and cut out, 0 when the text was left as it was, including
        // its length and any NULs.
        int result;
        std::string out;
    };
    const Case cases[] = {
        {"<!-- x -->", "<!--", 1, " x -->"},
        {" x -->", "-->", 1, " x "},
        {"a--b--c", "--", 1, "ab--c"},
        {"abc", "-->", 0, "abc"},
        {"-->", "-->", 1, ""},
        // The text is measured up to its first NUL; what follows it is dropped.
        {"a<!--b\0c"s, "<!--", 1, "ab"},
        {"ab\0<!--"s, "<!--", 0, "ab\0<!--"s},
    };
    for (const Case& c : cases) {
        Probe p;
        p.set_raw(c.in);
        // In the row with "a<!--b" before a NUL, the measured length is 6 and the marker takes 4,
        // so the stored length drops from 8 to 2.
        EXPECT_EQ(p.buf_trim(c.marker), c.result) << c.in;
        EXPECT_EQ(p.text(), c.out) << c.in;
        EXPECT_EQ(p.m_buf[p.m_buf_len], '\0');
    }
}

TEST(Normalize, RewritesLineEndsToLfAndRecordsTheLastCr) {
    struct Case {
        std::string in, out;
        // result is 1 when the text held a CR. line_end is 0 when the last CR was followed by LF,
        // 2 when it stood alone, and 1 on a parser that has met none. In "\r\r\n" the first CR is
        // alone and the second is half of a pair, which gives two LFs and 0.
        int result, line_end;
    };
    const Case cases[] = {
        {"x\r\ny\rz\n", "x\ny\nz\n", 1, 2},  // the lone CR came last
        {"\r\r\n", "\n\n", 1, 0},
        {"a\r", "a\n", 1, 2},
        {"\r\n\r\n", "\n\n", 1, 0},
        {"\n\r", "\n\n", 1, 2},
        {"\r\n\r", "\n\n", 1, 2},
        {"a\0\r\nb"s, "a\0\nb"s, 1, 0},  // NULs inside are ordinary bytes
        {"a\nb", "a\nb", 0, 1},
        {"", "", 0, 1},
    };
    for (const Case& c : cases) {
        // A new parser for each row is needed because the recorded line end outlives the text it
        // came from.
        Probe p;
        p.set_raw(c.in);
        EXPECT_EQ(p.buf_normalize(), c.result) << c.in;
        EXPECT_EQ(p.text(), c.out) << c.in;
        EXPECT_EQ(p.m_buf[p.m_buf_len], '\0');
        EXPECT_EQ(p.m_line_end, c.line_end) << c.in;
    }
}

TEST(Normalize, TextWithoutCrKeepsTheConventionMetEarlier) {
    Probe p;
    p.set_text("a\r\n");
    p.buf_normalize();
    p.set_text("b\n");
    // The result speaks for this text only, while the recorded line end still comes from the CR LF
    // before it.
    EXPECT_EQ(p.buf_normalize(), 0);
    EXPECT_EQ(p.m_line_end, 0);
}

TEST(Normalize, HandlesAMillionCrLfPairs) {
    std::string in;
    for (int i = 0; i < 1000000; ++i) in += "a\r\n";
    Probe p;
    // The 3000000 bytes shrink by one per pair. A rewrite that moved the whole tail for each pair
    // would copy more than 10^12 bytes here.
    p.set_text(in);
    EXPECT_EQ(p.buf_normalize(), 1);
    ASSERT_EQ(p.m_buf_len, 2000000);
    std::string expected;
    for (int i = 0; i < 1000000; ++i) expected += "a\n";
    EXPECT_EQ(p.text(), expected);
}

// A block lost at construction is obtained by the first in-place edit that
// needs it, empty and with room for its terminator only.
TEST(MissingTextBlock, InPlaceEditsObtainItEmpty) {
    struct Case {
        const char* name;
        int (*edit)(Probe&);
    };
    const Case cases[] = {
        {"trailing", [](Probe& p) { return p.buf_trim_trailing(); }},
        {"leading", [](Probe& p) { return p.buf_trim_leading(); }},
        {"marker", [](Probe& p) { return p.buf_trim("x"); }},
    };
    for (const Case& c : cases) {
        Probe p;
        p.lose_text_block();
        // Zero suits all three edits: for the trims it is the new length, for the marker removal
        // it means not found.
        EXPECT_EQ(c.edit(p), 0) << c.name;
        // This has to stop the test on failure, since the checks below read through the pointer.
        ASSERT_NE(p.m_buf, nullptr) << c.name;
        EXPECT_EQ(p.m_buf_size, 1u);
        EXPECT_EQ(p.m_buf_len, 0);
        EXPECT_EQ(p.m_buf[0], '\0');
    }
}

TEST(MissingTextBlock, GrowthObtainsItAndNormalizeNeedsNone) {
    Probe p;
    p.lose_text_block();
    EXPECT_EQ(p.buf_normalize(), 0);
    EXPECT_EQ(p.m_buf, nullptr);
    p.buf_append("ab", 2);
    // Doubling a capacity of 0 gives 0, so the exact room of 0 + 2 + 1 decides.
    EXPECT_EQ(p.m_buf_size, 3u);
    EXPECT_EQ(p.text(), "ab");

    Probe q;
    q.lose_text_block();
    q.buf_init("xyz", 3);
    EXPECT_EQ(q.m_buf_size, 4u);
    EXPECT_EQ(q.text(), "xyz");
}

}  // namespace
