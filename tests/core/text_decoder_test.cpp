// SPDX-License-Identifier: MIT
// The decoders behind make_decoder, against what every TextDecoder promises:
// the same UTF-8 however the input is split (the decoder holds the bytes of a
// character that a call ends inside), never more output than the bound, an
// invalid sequence as 0xFF and a sequence cut by the end as a lone lead byte,
// and a run log that accounts for every input and output byte.
#include "text_decoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "byte_run_log.h"
#include "decoder_factory.h"

namespace {

using dvexpxml::detail::ByteRun;
using dvexpxml::detail::ByteRunLog;
using dvexpxml::detail::make_decoder;
using dvexpxml::detail::TextDecoder;

// Bytes past the promised room, which a decoder must leave alone.
const std::size_t kGuardBytes = 16;
const unsigned char kGuard = 0xA5;

// One call's input through `decoder` into a block of exactly the promised
// room and guard bytes after it; appends the output to `out`.
void decode_checked(TextDecoder& decoder, const std::string& in, bool final, std::string& out,
                    ByteRunLog* runs) {
    const std::size_t room =
        TextDecoder::kMaxOutputPerByte * (decoder.held() + in.size()) + TextDecoder::kOutputSlack;
    std::vector<unsigned char> block(room + kGuardBytes, kGuard);
    const std::size_t written = decoder.decode(reinterpret_cast<const unsigned char*>(in.data()),
                                               in.size(), final, block.data(), runs);
    ASSERT_LE(written, room);
    for (std::size_t i = room; i < block.size(); ++i) ASSERT_EQ(block[i], kGuard) << "past room";
    out.append(reinterpret_cast<const char*>(block.data()), written);
}

// `in` decoded in the pieces ending at each of `cuts`, then the rest, final.
std::string decoded(const char* name, const std::string& in, const std::vector<std::size_t>& cuts,
                    ByteRunLog* runs = nullptr) {
    std::unique_ptr<TextDecoder> decoder = make_decoder(name);
    EXPECT_NE(decoder, nullptr) << name;
    if (decoder == nullptr) return "";
    std::string out;
    std::size_t at = 0;
    for (std::size_t cut : cuts) {
        decode_checked(*decoder, in.substr(at, cut - at), false, out, runs);
        at = cut;
    }
    decode_checked(*decoder, in.substr(at), true, out, runs);
    EXPECT_EQ(decoder->held(), 0u) << "bytes held after the final call";
    return out;
}

struct DecodeCase {
    const char* label;
    const char* name;
    std::string in;
    std::string utf8;
};

const DecodeCase kDecodeCases[] = {
    {"Shift_JIS two-byte and half-width", "Shift_JIS",
     "\x93\xFA\x96\x7B\xB6"
     "a",
     "\xE6\x97\xA5\xE6\x9C\xAC\xEF\xBD\xB6"
     "a"},
    // The blank after a refused lead is decoded again, as the Encoding
    // Standard decodes it.
    {"Shift_JIS lead before a blank", "Shift_JIS", "a\x81 b",
     "a\xFF"
     " b"},
    {"Shift_JIS cut by the end", "Shift_JIS", "ab\x88", "ab\xE6"},
    {"EUC-JP three-byte form", "EUC-JP", "\x8F\xB0\xA1<", "\xE4\xB8\x82<"},
    {"EUC-JP three-byte form cut by the end", "euc-jp", "<\x8F\xB0", "<\xE6"},
    {"EUC-KR", "EUC-KR", "\xB0\xA1\r\n", "\xEA\xB0\x80\r\n"},
    {"Big5", "Big5", "\xA4\xA4", "\xE4\xB8\xAD"},
    {"windows-1251", "windows-1251", "\xCF\xF0", "\xD0\x9F\xD1\x80"},
    {"windows-1253 unassigned byte", "windows-1253",
     "a\xAA"
     "b",
     "a\xFF"
     "b"},
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.label; }

class Decoder : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decoder, GivesTheSameUTF8HoweverTheInputIsSplit) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(decoded(c.name, c.in, {}), c.utf8) << "whole";
    std::vector<std::size_t> bytewise;
    for (std::size_t cut = 0; cut <= c.in.size(); ++cut) {
        EXPECT_EQ(decoded(c.name, c.in, {cut}), c.utf8) << "cut at " << cut;
        bytewise.push_back(cut);
    }
    EXPECT_EQ(decoded(c.name, c.in, bytewise), c.utf8) << "byte by byte";
}

TEST_P(Decoder, NotesEveryInputAndOutputByteInItsRuns) {
    const DecodeCase& c = GetParam();
    std::vector<std::size_t> bytewise;
    for (std::size_t cut = 1; cut < c.in.size(); ++cut) bytewise.push_back(cut);
    for (const std::vector<std::size_t>& cuts : {std::vector<std::size_t>{}, bytewise}) {
        ByteRunLog runs;
        const std::string out = decoded(c.name, c.in, cuts, &runs);
        std::uint64_t input = 0, output = 0;
        for (const ByteRun& run : runs.runs()) {
            input += run.input * run.count;
            output += run.output * run.count;
        }
        EXPECT_EQ(input, c.in.size());
        EXPECT_EQ(output, out.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Decoder, ::testing::ValuesIn(kDecodeCases),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) {
                             std::string name;
                             for (const char* c = info.param.label; *c != '\0'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// The engine's own encodings, no name and unknown names get no decoder.
TEST(DecoderFactory, LeavesTheEnginesOwnEncodingsAndUnknownNamesToTheEngine) {
    for (const char* name : {"UTF-8", "utf-8", "UTF-16", "utf-16le", "UTF-16BE", "ISO-8859-1",
                             "us-ascii", "", "x-no-such-encoding", "WINDOWS-1252//IGNORE"}) {
        EXPECT_EQ(make_decoder(name), nullptr) << name;
    }
    EXPECT_EQ(make_decoder(nullptr), nullptr);
}

}  // namespace
