// SPDX-License-Identifier: MIT
// Every decoder gives the same text and runs however its input is cut: at
// every single point, and byte by byte. The samples hold every kind of
// sequence of their encoding, refused and cut ones included.
#include <gtest/gtest.h>

#include <functional>

#include "decoding.h"
#include "encoding_catalog.h"
#include "standard_decoders.h"

namespace {

using namespace encoding_test;
using dvexpxml::detail::TextDecoder;

// Shows that a decoder's result does not depend on how its input is divided. Every sample is
// decoded once as a whole, and that result is the reference for the same bytes fed in pieces
// through decode_cut, text and runs alike. Nothing here says whether the whole is itself correct;
// the tests only compare, apart from one that adds up the runs. A decoder keeps unfinished bytes
// between calls, so each attempt begins with a new one from make.
struct Sample {
    std::string name;
    std::function<std::unique_ptr<TextDecoder>()> make;
    std::string bytes;
};

std::vector<Sample> samples() {
    namespace d = dvexpxml::detail;
    // The UTF-16 and UTF-32 samples are built with bytes_of because they contain zero bytes, at
    // which a string made from a plain literal would end. The names use underscores since they
    // serve as test names unchanged.
    return {
        {"Shift_JIS", d::make_shift_jis_decoder,
         "<a\x82\xA0\xB1\x87\x40\x81 \x80\xFD\xF0\x40\x81\x7F\x81"},
        {"EUC_JP", d::make_euc_jp_decoder,
         "<a\xA4\xA2\x8E\xB1\x8F\xB0\xA1\x8F\xA1 \x8E"
         "a\xA1\xA1\xA1"},
        {"ISO_2022_JP", d::make_iso_2022_jp_decoder,
         "<a\x1B$B\x30\x21\x24\x22\x1B(J\\~\x1B(I\x31\x1B(B\x1B$B\x1B(Bx\x1B$\x1B(Cq\x1B$B\x30\x1B("
         "B\x1B$"},
        {"EUC_KR", d::make_euc_kr_decoder, "<a\xB0\xA1\x81\x41\xC8 \x80\xFF\xA1"},
        {"gb18030", d::make_gb18030_decoder,
         "<a\x80\xB0\xA1\x81\x30\x81\x30\x90\x30\x81\x30\xE3\x32\x9A\x36\x81\x30 \x81\x30\x81 "
         "\x81\x30\x81"},
        {"Big5", d::make_big5_decoder, "<a\xA4\x40\x88\x62\x87\x40\x81 \x80\xA4"},
        {"UTF_32LE", [] { return d::make_utf32_decoder(false); },
         bytes_of({'<', 0, 0, 0, 0x00, 0xF6, 0x01, 0, 0x00, 0xD8, 0, 0, 'a', 0, 0})},
        {"UTF_16BE", [] { return d::make_utf16_decoder(true); },
         bytes_of({0, '<', 0xD8, 0x3D, 0xDE, 0x00, 0xDC, 0x00, 0xD8, 0x3D, 0, 'a', 0xD8})},
        {"UTF_32", d::make_utf32_decoder_by_mark,
         bytes_of({0xFF, 0xFE, 0, 0, '<', 0, 0, 0, 'a', 0})},
        {"windows_1252", [] { return d::make_chosen_decoder(d::choose_encoding("windows-1252")); },
         "<a\x80\x81\xE9"},
    };
}

class Pieces : public testing::TestWithParam<Sample> {};

TEST_P(Pieces, EveryCutIntoTwoGivesTheWhole) {
    const Sample& sample = GetParam();
    const Decoded whole = decode_whole(sample.make(), sample.bytes);
    // Both ends are included, so the first or the last piece can be empty. With the cut at the
    // full size, an empty final piece must still turn held bytes into the cut mark.
    for (std::size_t cut = 0; cut <= sample.bytes.size(); ++cut) {
        auto decoder = sample.make();
        ASSERT_EQ(decode_cut(*decoder, sample.bytes, {cut}), whole)
            << sample.name << " cut at " << cut;
    }
}

TEST_P(Pieces, ByteByByteGivesTheWhole) {
    const Sample& sample = GetParam();
    std::vector<std::size_t> cuts;
    // The end itself is left out because decode_cut adds it: three bytes need just the cuts 1 and
    // 2.
    for (std::size_t cut = 1; cut < sample.bytes.size(); ++cut) {
        cuts.push_back(cut);
    }
    auto decoder = sample.make();
    EXPECT_EQ(decode_cut(*decoder, sample.bytes, cuts), decode_whole(sample.make(), sample.bytes))
        << sample.name;
}

TEST_P(Pieces, RunsAddUpToTheInputAndTheOutput) {
    const Sample& sample = GetParam();
    const Decoded whole = decode_whole(sample.make(), sample.bytes);
    std::uint64_t input = 0;
    std::uint64_t output = 0;
    for (const auto& run : whole.runs) {
        // A run is input length, output length and count: {2, 1, 1} and {1, 1, 2} together stand
        // for 4 bytes read and 3 written.
        input += run[0] * run[2];
        output += run[1] * run[2];
    }
    EXPECT_EQ(input, sample.bytes.size());
    EXPECT_EQ(output, whole.text.size());
}

INSTANTIATE_TEST_SUITE_P(Decoders, Pieces, testing::ValuesIn(samples()),
                         [](const testing::TestParamInfo<Sample>& info) {
                             return info.param.name;
                         });

TEST(Pieces, FourByteGb18030AndEscapesCutAtEveryPositionIntoThree) {
    namespace d = dvexpxml::detail;
    const std::vector<Sample> cases = {
        {"gb18030", d::make_gb18030_decoder, "\x81\x30\x81\x30\x95\x32\x82\x36"},
        {"ISO_2022_JP", d::make_iso_2022_jp_decoder, "\x1B$B\x30\x21\x1B(B"},
    };
    for (const Sample& sample : cases) {
        const Decoded whole = decode_whole(sample.make(), sample.bytes);
        for (std::size_t first = 0; first <= sample.bytes.size(); ++first) {
            // Starting at first keeps the cuts ascending, as decode_cut needs for its lengths, and
            // includes an empty middle piece. An eight-byte sample gives 45 ways to cut.
            for (std::size_t second = first; second <= sample.bytes.size(); ++second) {
                auto decoder = sample.make();
                ASSERT_EQ(decode_cut(*decoder, sample.bytes, {first, second}), whole)
                    << sample.name << " " << first << " " << second;
            }
        }
    }
}

}  // namespace
