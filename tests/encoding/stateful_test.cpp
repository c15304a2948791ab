// SPDX-License-Identifier: MIT
// ISO-2022-JP: every JIS X 0208 pointer after its escape sequence, the
// one-byte modes, refused and cut escape sequences, and how they are noted.
#include <gtest/gtest.h>

#include "decoding.h"
#include "standard_decoders.h"

namespace {

using namespace encoding_test;
using dvexpxml::detail::make_iso_2022_jp_decoder;

// Feeds byte strings to the ISO-2022-JP decoder and compares the text and, in most tests, the runs
// that record how it was consumed. A run {in, out, count} means count steps in a row that each
// took in bytes and gave out bytes of UTF-8. An accepted escape is thus {3, 0, 1}, and a refusal
// or a cut gives one byte. Neighbouring equal steps merge, so expected runs must be written
// merged.
const std::string kToJis = "\x1B$B";
const std::string kToAscii = "\x1B(B";
const std::string kToRoman = "\x1B(J";
const std::string kToKatakana = "\x1B(I";

// Each call makes its own decoder, so a mode set by one case cannot leak into the next, and input
// starts in ASCII.
Decoded iso_2022_jp(const std::string& bytes) {
    return decode_whole(make_iso_2022_jp_decoder(), bytes);
}

TEST(Iso2022Jp, EveryJis0208PointerAfterTheEscape) {
    const Index index = read_index("index-jis0208.txt");
    for (unsigned lead = 0x21; lead <= 0x7E; ++lead) {
        for (unsigned trail = 0x21; trail <= 0x7E; ++trail) {
            // Rows hold 94 cells: bytes 0x30 0x21 give 15 * 94 + 0 = 1410, the pointer of U+4E9C.
            const std::uint32_t pointer = (lead - 0x21) * 94 + trail - 0x21;
            const std::string character =
                index.count(pointer) != 0 ? utf8(index.at(pointer)) : kRefused;
            const std::uint64_t input = index.count(pointer) != 0 ? 2 : 2;
            ASSERT_EQ(iso_2022_jp(kToJis + bytes_of({lead, trail}) + kToAscii),
                      (Decoded{character, {{3, 0, 1}, {input, character.size(), 1}, {3, 0, 1}}}))
                << std::hex << lead << " " << trail;
        }
    }
}

TEST(Iso2022Jp, LeadWithEverySecondByteOutsideTheRows) {
    for (unsigned trail = 0; trail < 256; ++trail) {
        // 0x1B is skipped because it is not consumed with the lead; the check after the loop
        // covers it.
        if ((trail >= 0x21 && trail <= 0x7E) || trail == 0x1B) {
            continue;
        }
        ASSERT_EQ(iso_2022_jp(kToJis + bytes_of({0x30, trail})),
                  (Decoded{kRefused, {{3, 0, 1}, {2, 1, 1}}}))
            << std::hex << trail;
    }
    // An escape after a lead: the lead refused alone, the escape taken.
    EXPECT_EQ(iso_2022_jp(kToJis + "\x30" + kToAscii + "a"),
              (Decoded{kRefused + "a", {{3, 0, 1}, {1, 1, 1}, {3, 0, 1}, {1, 1, 1}}}));
}

TEST(Iso2022Jp, OneByteModes) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // Katakana bytes map by a fixed offset of 0xFF40, so 0x21 gives U+FF61 and 0x5F gives U+FF9F;
    // 0x20 and 0x60 sit just outside that range.
    const Case cases[] = {
        {"a\\~", "a\\~"},
        {kToRoman + "a\\~", "a" + utf8(0xA5) + utf8(0x203E)},
        {kToKatakana + "\x21\x5F", utf8(0xFF61) + utf8(0xFF9F)},
        {kToKatakana + "\x20", kRefused},
        {kToKatakana + "\x60", kRefused},
        {"\x0E\x0F\x80\xFF", kRefused + kRefused + kRefused + kRefused},
        {kToRoman + "\x0E\x80", kRefused + kRefused},
        {kToJis + "\x20\x7F", kRefused + kRefused},
        {kToJis + "\x30\x21" + kToRoman + "\\" + kToAscii + "\\", utf8(0x4E9C) + utf8(0xA5) + "\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(iso_2022_jp(c.bytes).text, c.text) << c.bytes;
    }
}

TEST(Iso2022Jp, EscapeSequences) {
    struct Case {
        std::string bytes;
        Decoded decoded;
    };
    const Case cases[] = {
        // Two with nothing between them: the second is refused, yet taken.
        {kToJis + kToAscii + "a", {kRefused + "a", {{3, 0, 1}, {3, 1, 1}, {1, 1, 1}}}},
        {kToRoman + "\x1B$@"
                    "\x30\x21",
         {kRefused + utf8(0x4E9C), {{3, 0, 1}, {3, 1, 1}, {2, 3, 1}}}},
        // Unknown: the escape byte refused alone, the rest decoded again in
        // the mode before it.
        {"\x1B"
         "a",
         {kRefused + "a", {{1, 1, 2}}}},
        {"\x1B$A", {kRefused + "$A", {{1, 1, 3}}}},
        {"\x1B(C", {kRefused + "(C", {{1, 1, 3}}}},
        {kToRoman + "\x1B(\\", {kRefused + "(" + utf8(0xA5), {{3, 0, 1}, {1, 1, 2}, {1, 2, 1}}}},
        // Cut by the end.
        {"a\x1B", {"a" + kCut, {{1, 1, 2}}}},
        {"a\x1B$", {"a" + kCut, {{1, 1, 1}, {2, 1, 1}}}},
        {kToJis + "\x30", {kCut, {{3, 0, 1}, {1, 1, 1}}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(iso_2022_jp(c.bytes), c.decoded) << c.bytes;
    }
}

}  // namespace
