// SPDX-License-Identifier: MIT
// UTF-32 in both byte orders, with and without a byte-order mark.
#include <gtest/gtest.h>

#include "decoding.h"
#include "standard_decoders.h"

namespace {

using namespace encoding_test;
using dvexpxml::detail::make_utf32_decoder;
using dvexpxml::detail::make_utf32_decoder_by_mark;

// Builds UTF-32 input from code point values and checks the decoded text, and in some tests the
// runs of {bytes in, bytes out, count}. The byte order is either given to the decoder or found by
// it from the first unit. The tests after these do the same for UTF-16 and UTF-8 with literal
// bytes. Refused and cut sequences each give one byte, so they can merge into a run with
// neighbouring ASCII characters.
std::string units(const std::vector<std::uint32_t>& values, bool big_endian) {
    std::string bytes;
    for (std::uint32_t value : values) {
        for (int i = 0; i < 4; ++i) {
            // For 0x20AC the big-endian bytes are 00 00 20 AC and the little-endian ones AC 20 00
            // 00.
            const int shift = big_endian ? 24 - 8 * i : 8 * i;
            bytes += static_cast<char>((value >> shift) & 0xFF);
        }
    }
    return bytes;
}

TEST(Utf32, BothOrdersDecodeEveryKindOfCodePoint) {
    const std::vector<std::uint32_t> values = {'<',     0xE9,    0x20AC,  0xFFFD,
                                               0x10000, 0x1F600, 0x10FFFF};
    std::string expected;
    for (std::uint32_t value : values) {
        expected += utf8(value);
    }
    for (bool big_endian : {true, false}) {
        EXPECT_EQ(decode_whole(make_utf32_decoder(big_endian), units(values, big_endian)).text,
                  expected);
    }
}

TEST(Utf32, SurrogatesAndValuesAboveUnicodeAreRefused) {
    // Both ends of the surrogate range, the first value past U+10FFFF and the largest unit. A
    // refusal consumes its whole unit, so 'a', the refusal and 'b' merge into {4, 1, 3}.
    for (std::uint32_t value : {0xD800u, 0xDFFFu, 0x110000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(decode_whole(make_utf32_decoder(true), units({'a', value, 'b'}, true)),
                  (Decoded{"a" + kRefused + "b", {{4, 1, 3}}}))
            << std::hex << value;
    }
}

TEST(Utf32, OrderFromTheByteOrderMark) {
    const std::string bom = "\xEF\xBB\xBF";
    // The mark is not dropped: it comes out as U+FEFF in UTF-8.
    EXPECT_EQ(decode_whole(make_utf32_decoder_by_mark(), units({0xFEFF, 'a'}, false)).text,
              bom + "a");
    EXPECT_EQ(decode_whole(make_utf32_decoder_by_mark(), units({0xFEFF, 'a'}, true)).text,
              bom + "a");
    EXPECT_EQ(decode_whole(make_utf32_decoder_by_mark(), units({'<', 'a'}, true)).text, "<a");
    // Without a mark, a first character below U+0100 shows the order.
    EXPECT_EQ(decode_whole(make_utf32_decoder_by_mark(), units({'<', 0x3042}, false)).text,
              "<" + utf8(0x3042));
    // The first character here is above U+00FF, with bytes 00 00 30 42; read little-endian they
    // would be 0x42300000, beyond Unicode.
    EXPECT_EQ(decode_whole(make_utf32_decoder_by_mark(), units({0x3042, '<'}, true)).text,
              utf8(0x3042) + "<");
}

TEST(Utf32, CutUnitAtTheEndIsACutSequence) {
    // One to three leftover bytes make a single cut, not one per byte.
    for (std::size_t extra = 1; extra < 4; ++extra) {
        const std::string bytes = units({'a'}, true) + std::string(extra, '\0');
        EXPECT_EQ(decode_whole(make_utf32_decoder(true), bytes),
                  (Decoded{"a" + kCut, {{4, 1, 1}, {extra, 1, 1}}}));
    }
}

}  // namespace

namespace {

using dvexpxml::detail::make_utf16_decoder;

TEST(Utf16, PairsJoinedAndLoneSurrogatesRefused) {
    // D83D DE00 joins to 0x10000 + (0x3D << 10) + 0x200 = U+1F600. Then come a low surrogate alone
    // and a high one before 'a'; the 'a' must survive, so only the high unit is consumed.
    const std::string le =
        encoding_test::bytes_of({'<', 0, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xDC, 0x3D, 0xD8, 'a', 0});
    EXPECT_EQ(encoding_test::decode_whole(make_utf16_decoder(false), le),
              (encoding_test::Decoded{"<" + encoding_test::utf8(0x1F600) + encoding_test::kRefused +
                                          encoding_test::kRefused + "a",
                                      {{2, 1, 1}, {4, 4, 1}, {2, 1, 3}}}));
    // A high surrogate as the last unit counts as cut, not refused, since its partner could still
    // have followed.
    const std::string be = encoding_test::bytes_of({0x30, 0x42, 0xD8, 0x3D});
    EXPECT_EQ(encoding_test::decode_whole(make_utf16_decoder(true), be),
              (encoding_test::Decoded{encoding_test::utf8(0x3042) + encoding_test::kCut,
                                      {{2, 3, 1}, {2, 1, 1}}}));
}

// Even 0xFF, which UTF-8 never contains, passes through unchanged, and the run counts bytes, so
// the two-byte character is two steps.
TEST(Utf8, CopiedByteForByte) {
    EXPECT_EQ(encoding_test::decode_whole(dvexpxml::detail::make_utf8_decoder(), "a\xC3\xA9\xFF"),
              (encoding_test::Decoded{"a\xC3\xA9\xFF", {{1, 1, 4}}}));
}

}  // namespace
