// SPDX-License-Identifier: MIT
// The two-byte encodings against their indexes: every lead byte with every
// second byte gives the index's code point for its pointer, or the refusal
// (with an ASCII second byte decoded again after it); every other byte is
// itself or refused; a lead byte at the end is a cut sequence. EUC-JP's
// three-byte JIS X 0212 sequences and gb18030's four-byte ones, every one.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "decoding.h"
#include "standard_decoders.h"

namespace {

using namespace encoding_test;
using dvexpxml::detail::TextDecoder;
using Pointer = std::optional<std::uint32_t>;

// Checks the multi-byte decoders exhaustively against index files, with the pointer arithmetic
// written out a second time here. Each table entry describes one encoding through small functions:
// which bytes lead, how a pair forms a pointer, and which pairs or single bytes bypass the index.
// The parameterized tests build the expected text and runs from that entry and compare them with
// what a newly made decoder gives. Three-byte EUC-JP and four-byte gb18030 sequences do not fit
// the pair model and have tests of their own. In the expected runs, neighbours with equal input
// and output lengths are joined into one triple with a higher count.
struct TwoByteEncoding {
    // Also picks out EUC-JP when reachable index entries are counted, and becomes part of the
    // test's name.
    std::string name;
    // Called anew for every input, so that no state carries over from one sequence to the next.
    std::function<std::unique_ptr<TextDecoder>()> make;
    std::string index_file;
    // Bytes for which this is false are tested as single bytes instead, so between them the tests
    // cover all 256 values.
    std::function<bool(unsigned)> is_lead;
    // The pointer of a lead and second byte, as the standard's decoder forms
    // it (none when the second byte is not one it forms a pointer with).
    std::function<Pointer(unsigned, unsigned)> pointer;
    // The code points of a byte pair that the decoder gives otherwise than
    // through the index (none: through the index).
    std::function<std::optional<std::vector<std::uint32_t>>(unsigned, unsigned, Pointer)> special;
    // What a byte that opens no sequence is: its code point, or none.
    std::function<std::optional<std::uint32_t>(unsigned)> single;
    // Second bytes that open a longer sequence, tested elsewhere.
    std::function<bool(unsigned, unsigned)> longer = [](unsigned, unsigned) { return false; };
};

// Both ends are included.
bool in(unsigned byte, unsigned low, unsigned high) { return byte >= low && byte <= high; }

// For encodings where each pair that decodes does so through the index.
auto no_special = [](unsigned, unsigned, Pointer) {
    return std::optional<std::vector<std::uint32_t>>();
};

std::vector<TwoByteEncoding> encodings() {
    using dvexpxml::detail::make_big5_decoder;
    using dvexpxml::detail::make_euc_jp_decoder;
    using dvexpxml::detail::make_euc_kr_decoder;
    using dvexpxml::detail::make_gb18030_decoder;
    using dvexpxml::detail::make_shift_jis_decoder;
    using Single = std::optional<std::uint32_t>;
    std::vector<TwoByteEncoding> all;
    all.push_back(
        {"Shift_JIS", make_shift_jis_decoder, "index-jis0208.txt",
         [](unsigned b) { return in(b, 0x81, 0x9F) || in(b, 0xE0, 0xFC); },
         [](unsigned lead, unsigned trail) -> Pointer {
             // 0x7F is no second byte, which leaves 63 + 125 = 188 cells in a row.
             if (!in(trail, 0x40, 0x7E) && !in(trail, 0x80, 0xFC)) return std::nullopt;
             // The leads come in two blocks, 0x81 to 0x9F for rows 0 to 30 and 0xE0 onwards from
             // row 31, hence the two bases. The second base, 0x41, closes the gap at 0x7F. For
             // 0x82 0xA0 this gives 1 * 188 + 0xA0 - 0x41 = 283.
             return (lead - (lead < 0xA0 ? 0x81 : 0xC1)) * 188 + trail -
                    (trail < 0x7F ? 0x40 : 0x41);
         },
         [](unsigned, unsigned, Pointer pointer) -> std::optional<std::vector<std::uint32_t>> {
             // These rows map straight onto private use code points: pointer 8836 (0xF0 0x40) is
             // U+E000, and 10715 (0xF9 0xFC) is U+E757.
             if (pointer && in(*pointer, 8836, 10715))
                 return std::vector<std::uint32_t>{0xE000 - 8836 + *pointer};
             return std::nullopt;
         },
         [](unsigned b) -> Single {
             // 0x80 stands for itself here, unlike in the other encodings of this list.
             if (b <= 0x80) return b;
             // Half-width katakana in a single byte: 0xA1 is U+FF61 and 0xDF is U+FF9F. What is
             // left, 0xA0 and 0xFD to 0xFF, is refused.
             if (in(b, 0xA1, 0xDF)) return 0xFF61 - 0xA1 + b;
             return std::nullopt;
         }});
    // 0x8F is not listed as a lead, because it opens three-byte sequences. Followed by "a" it is
    // refused alone, which is what the single-byte test expects of it.
    all.push_back(
        {"EUC-JP", make_euc_jp_decoder, "index-jis0208.txt",
         [](unsigned b) { return b == 0x8E || in(b, 0xA1, 0xFE); },
         [](unsigned lead, unsigned trail) -> Pointer {
             // The lead needs its own check because 0x8E counts as a lead but has no row; lead -
             // 0xA1 would wrap around for it.
             if (!in(lead, 0xA1, 0xFE) || !in(trail, 0xA1, 0xFE)) return std::nullopt;
             // Rows of 94 cells: 0xA4 0xA2 is 3 * 94 + 1 = 283, the same pointer that Shift_JIS
             // forms for 0x82 0xA0.
             return (lead - 0xA1) * 94 + trail - 0xA1;
         },
         [](unsigned lead, unsigned trail, Pointer) -> std::optional<std::vector<std::uint32_t>> {
             // 0x8E shifts one byte into half-width katakana: 0x8E 0xB1 is U+FF71.
             if (lead == 0x8E && in(trail, 0xA1, 0xDF))
                 return std::vector<std::uint32_t>{0xFF61 - 0xA1 + trail};
             return std::nullopt;
         },
         [](unsigned b) -> Single {
             if (b < 0x80) return b;
             return std::nullopt;
         }});
    all.push_back({"EUC-KR", make_euc_kr_decoder, "index-euc-kr.txt",
                   [](unsigned b) { return in(b, 0x81, 0xFE); },
                   [](unsigned lead, unsigned trail) -> Pointer {
                       if (!in(trail, 0x41, 0xFE)) return std::nullopt;
                       // A row has 190 cells without a gap, 0x41 to 0xFE. Second bytes that are
                       // not assigned simply have no index entry: 0xB0 0xA1 is 47 * 190 + 96 =
                       // 9026.
                       return (lead - 0x81) * 190 + trail - 0x41;
                   },
                   no_special,
                   [](unsigned b) -> Single {
                       if (b < 0x80) return b;
                       return std::nullopt;
                   }});
    // This entry replaces the default for longer: a digit as second byte starts a four-byte
    // sequence, so those pairs are left out of the pair test.
    all.push_back({"gb18030", make_gb18030_decoder, "index-gb18030.txt",
                   [](unsigned b) { return in(b, 0x81, 0xFE); },
                   [](unsigned lead, unsigned trail) -> Pointer {
                       if (!in(trail, 0x40, 0x7E) && !in(trail, 0x80, 0xFE)) return std::nullopt;
                       // The two bases make the cells run on across 0x7F: 0x7E is cell 62 and 0x80
                       // is cell 63. 0x81 0x40 is pointer 0.
                       return (lead - 0x81) * 190 + trail - (trail < 0x7F ? 0x40 : 0x41);
                   },
                   no_special,
                   [](unsigned b) -> Single {
                       if (b < 0x80) return b;
                       // The euro sign as a single byte.
                       if (b == 0x80) return 0x20AC;
                       return std::nullopt;
                   },
                   [](unsigned, unsigned trail) { return in(trail, 0x30, 0x39); }});
    all.push_back(
        {"Big5", make_big5_decoder, "index-big5.txt", [](unsigned b) { return in(b, 0x81, 0xFE); },
         [](unsigned lead, unsigned trail) -> Pointer {
             if (!in(trail, 0x40, 0x7E) && !in(trail, 0xA1, 0xFE)) return std::nullopt;
             // A row has 63 + 94 = 157 cells, and 0xA1 - 0x62 = 63 follows directly on cell 62 of
             // 0x7E.
             return (lead - 0x81) * 157 + trail - (trail < 0x7F ? 0x40 : 0x62);
         },
         [](unsigned, unsigned, Pointer pointer) -> std::optional<std::vector<std::uint32_t>> {
             if (!pointer) return std::nullopt;
             // Four pairs give a letter followed by a combining mark, which an index of single
             // code points cannot express. 0x88 0x62 is 7 * 157 + 34 = 1133 and yields U+00CA
             // U+0304, four bytes of UTF-8 in one run.
             switch (*pointer) {
                 case 1133:
                     return std::vector<std::uint32_t>{0x00CA, 0x0304};
                 case 1135:
                     return std::vector<std::uint32_t>{0x00CA, 0x030C};
                 case 1164:
                     return std::vector<std::uint32_t>{0x00EA, 0x0304};
                 case 1166:
                     return std::vector<std::uint32_t>{0x00EA, 0x030C};
                 default:
                     return std::nullopt;
             }
         },
         [](unsigned b) -> Single {
             if (b < 0x80) return b;
             return std::nullopt;
         }});
    return all;
}

class TwoByteIndex : public testing::TestWithParam<TwoByteEncoding> {};

// What the decoder gives for `lead` `trail`: the code points, or the refusal
// (and the second byte again when it is ASCII).
Decoded expected_pair(const TwoByteEncoding& encoding, const Index& index, unsigned lead,
                      unsigned trail) {
    const Pointer pointer = encoding.pointer(lead, trail);
    std::vector<std::uint32_t> code_points;
    // The special cases are asked first, so they take precedence over an index entry for the same
    // pointer.
    if (const auto special = encoding.special(lead, trail, pointer)) {
        code_points = *special;
    } else if (pointer && index.count(*pointer) != 0) {
        code_points = {index.at(*pointer)};
    }
    if (code_points.empty()) {
        // An ASCII second byte is not swallowed. The refusal and the byte are each one byte in and
        // one out, so they share a run with count 2.
        if (trail < 0x80) {
            return {kRefused + static_cast<char>(trail), {{1, 1, 2}}};
        }
        // Any other second byte is consumed together with the lead: two bytes in, one refusal out.
        return {kRefused, {{2, 1, 1}}};
    }
    std::string text;
    for (std::uint32_t code_point : code_points) {
        text += utf8(code_point);
    }
    // One run for the pair, however many code points it gives.
    return {text, {{2, text.size(), 1}}};
}

TEST_P(TwoByteIndex, EveryLeadWithEverySecondByteGivesItsPointersCodePointOrTheRefusal) {
    const TwoByteEncoding& encoding = GetParam();
    const Index index = read_index(encoding.index_file);
    std::size_t pointers_seen = 0;
    for (unsigned lead = 0; lead < 256; ++lead) {
        if (!encoding.is_lead(lead)) {
            continue;
        }
        for (unsigned trail = 0; trail < 256; ++trail) {
            // Skipping loses no index entry, because pointer returns none for these digits.
            if (encoding.longer(lead, trail)) {
                continue;
            }
            const Pointer pointer = encoding.pointer(lead, trail);
            // Counted from the index, not from the decoder, so that the total below tells whether
            // the loops really visited the entries.
            pointers_seen += pointer && index.count(*pointer) != 0 ? 1 : 0;
            // ASSERT stops at the first mismatch instead of reporting thousands of pairs.
            ASSERT_EQ(decode_whole(encoding.make(), bytes_of({lead, trail})),
                      expected_pair(encoding, index, lead, trail))
                << encoding.name << " " << std::hex << lead << " " << trail;
        }
    }
    // Every entry of the index is reached (EUC-JP reaches only the 94 x 94).
    std::size_t reachable = 0;
    for (const auto& entry : index) {
        // EUC-JP shares its index file with Shift_JIS, whose rows reach further; a pair of 94 by
        // 94 bytes can form no pointer from 8836 up.
        reachable += encoding.name != "EUC-JP" || entry.first < 94 * 94 ? 1 : 0;
    }
    // A lead or second-byte range written too narrow above leaves entries unseen and fails here,
    // even if every pair tried matched.
    EXPECT_EQ(pointers_seen, reachable) << encoding.name;
}

TEST_P(TwoByteIndex, EveryOtherByteIsItselfOrRefused) {
    const TwoByteEncoding& encoding = GetParam();
    for (unsigned byte = 0; byte < 256; ++byte) {
        if (encoding.is_lead(byte)) {
            continue;
        }
        // None means refused, not a code point of zero: byte 0 yields a value of 0 and is expected
        // as itself.
        const auto code_point = encoding.single(byte);
        const std::string first = code_point ? utf8(*code_point) : kRefused;
        const std::uint64_t first_length = first.size();
        // The trailing "a" shows that the byte took nothing after it. A one-byte result joins its
        // run; a longer one, such as Shift_JIS 0xB1 with three bytes, keeps a run of its own.
        Runs runs = first_length == 1 ? Runs{{1, 1, 2}} : Runs{{1, first_length, 1}, {1, 1, 1}};
        ASSERT_EQ(decode_whole(encoding.make(), bytes_of({byte, 'a'})),
                  (Decoded{first + "a", runs}))
            << encoding.name << " " << std::hex << byte;
    }
}

TEST_P(TwoByteIndex, LeadByteAtTheEndIsACutSequence) {
    const TwoByteEncoding& encoding = GetParam();
    for (unsigned lead = 0; lead < 256; ++lead) {
        if (encoding.is_lead(lead)) {
            // The cut mark is one byte for one byte, so it joins the run of the "a" before it.
            ASSERT_EQ(decode_whole(encoding.make(), bytes_of({'a', lead})),
                      (Decoded{"a" + kCut, {{1, 1, 2}}}))
                << encoding.name << " " << std::hex << lead;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, TwoByteIndex, testing::ValuesIn(encodings()),
                         [](const testing::TestParamInfo<TwoByteEncoding>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 // GoogleTest does not accept a hyphen in the name of a
                                 // parameterized test.
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

TEST(EucJp, EveryJisX0212PointerAfter8F) {
    const Index index = read_index("index-jis0212.txt");
    for (unsigned row = 0xA1; row <= 0xFE; ++row) {
        for (unsigned cell = 0; cell < 256; ++cell) {
            const std::string bytes = bytes_of({0x8F, row, cell});
            Decoded expected;
            const std::uint32_t pointer = (row - 0xA1) * 94 + cell - 0xA1;
            // The range check has to come first: with a cell below 0xA1 the subtraction yields a
            // pointer in an earlier row, or wraps around in the first.
            if (in(cell, 0xA1, 0xFE) && index.count(pointer) != 0) {
                const std::string text = utf8(index.at(pointer));
                expected = {text, {{3, text.size(), 1}}};
            } else if (cell < 0x80) {
                // The ASCII byte is decoded again, while 0x8F and the row byte go into one
                // refusal. Two bytes in and one byte in make different runs, so these do not join.
                expected = {kRefused + static_cast<char>(cell), {{2, 1, 1}, {1, 1, 1}}};
            } else {
                expected = {kRefused, {{3, 1, 1}}};
            }
            ASSERT_EQ(decode_whole(dvexpxml::detail::make_euc_jp_decoder(), bytes), expected)
                << std::hex << row << " " << cell;
        }
    }
}

TEST(EucJp, EightFWithoutARowByteIsRefusedAlone) {
    // The literal is split because "\x8Fa" would be read as one longer hexadecimal escape.
    EXPECT_EQ(decode_whole(dvexpxml::detail::make_euc_jp_decoder(),
                           "\x8F"
                           "a"),
              (Decoded{kRefused + "a", {{1, 1, 2}}}));
    // 0x80 is no row byte but not ASCII either, so it is consumed along with 0x8F.
    EXPECT_EQ(decode_whole(dvexpxml::detail::make_euc_jp_decoder(), "\x8F\x80"),
              (Decoded{kRefused, {{2, 1, 1}}}));
    // An unfinished sequence gives one cut mark, whether one or two bytes of it had arrived.
    EXPECT_EQ(decode_whole(dvexpxml::detail::make_euc_jp_decoder(), "\x8F\xA1"),
              (Decoded{kCut, {{2, 1, 1}}}));
    EXPECT_EQ(decode_whole(dvexpxml::detail::make_euc_jp_decoder(), "\x8F"),
              (Decoded{kCut, {{1, 1, 1}}}));
}

// index gb18030 ranges code point, from the index file's ranges.
std::optional<std::uint32_t> ranges_code_point(const Index& ranges, std::uint32_t pointer) {
    // The limits are in terms of sequences: 189000 is 15 * 12600, the first pointer of lead 0x90,
    // and 1237575 is 0xE3 0x32 0x9A 0x35, which stands for U+10FFFF.
    if ((pointer > 39419 && pointer < 189000) || pointer > 1237575) {
        return std::nullopt;
    }
    // A single exception that must be settled before the range lookup, which would give another
    // value.
    if (pointer == 7457) {
        return 0xE7C7;
    }
    // upper_bound finds the first range starting after the pointer, so the one before it contains
    // the pointer. This relies on the file having a range that starts at 0; otherwise there would
    // be nothing to step back to.
    const auto range = std::prev(ranges.upper_bound(pointer));
    return range->second + pointer - range->first;
}

TEST(Gb18030, EveryFourByteSequence) {
    const Index ranges = read_index("index-gb18030-ranges.txt");
    std::string bytes;
    std::string expected;
    for (unsigned b1 = 0x81; b1 <= 0xFE; ++b1) {
        for (unsigned b2 = 0x30; b2 <= 0x39; ++b2) {
            for (unsigned b3 = 0x81; b3 <= 0xFE; ++b3) {
                for (unsigned b4 = 0x30; b4 <= 0x39; ++b4) {
                    // All 1,587,600 sequences go into one input, so a decoder that lost its place
                    // in one would spoil what follows.
                    bytes += bytes_of({b1, b2, b3, b4});
                    // Mixed digits of 126, 10, 126 and 10 values, giving the weights 12600, 1260,
                    // 10 and 1.
                    const std::uint32_t pointer =
                        (b1 - 0x81) * 12600 + (b2 - 0x30) * 1260 + (b3 - 0x81) * 10 + (b4 - 0x30);
                    const auto code_point = ranges_code_point(ranges, pointer);
                    expected += code_point ? utf8(*code_point) : kRefused;
                }
            }
        }
    }
    auto decoder = dvexpxml::detail::make_gb18030_decoder();
    // A plain comparison, since EXPECT_EQ would try to print megabytes of text on failure.
    EXPECT_TRUE(decode_text(*decoder, bytes) == expected);
}

TEST(Gb18030, BrokenFourByteSequencesRefuseTheLeadAloneAndDecodeTheRestAgain) {
    struct Case {
        std::string bytes;
        Decoded decoded;
    };
    // Refusing the lead alone means the remaining bytes start afresh: in 81 30 81 40 the digit
    // becomes "0" and 81 40 becomes pointer 0, U+4E02. 84 31 A5 30 is pointer 37800 + 1260 + 360 =
    // 39420, the first one after 39419.
    const Case cases[] = {
        // Third byte not a lead: the digit and the byte again.
        {"\x81\x30"
         "a",
         {kRefused + "0a", {{1, 1, 3}}}},
        // Fourth byte not a digit: the digit, then third + fourth as a pair.
        {"\x81\x30\x81 ", {kRefused + "0" + kRefused + " ", {{1, 1, 4}}}},
        {"\x81\x30\x81\x40", {kRefused + "0" + utf8(0x4E02), {{1, 1, 2}, {2, 3, 1}}}},
        // Cut by the end at every length.
        {"\x81", {kCut, {{1, 1, 1}}}},
        {"\x81\x30", {kCut, {{2, 1, 1}}}},
        {"\x81\x30\x81", {kCut, {{3, 1, 1}}}},
        // A pointer with no code point.
        {"\x84\x31\xA5\x30", {kRefused, {{4, 1, 1}}}},
        {"\x90\x30\x81\x30", {utf8(0x10000), {{4, 4, 1}}}},
        {"\xE3\x32\x9A\x35", {utf8(0x10FFFF), {{4, 4, 1}}}},
        {"\xE3\x32\x9A\x36", {kRefused, {{4, 1, 1}}}},
        {"\x81\x35\xF4\x37", {utf8(0xE7C7), {{4, 3, 1}}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_whole(dvexpxml::detail::make_gb18030_decoder(), c.bytes), c.decoded);
    }
}

}  // namespace
