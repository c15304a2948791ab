// SPDX-License-Identifier: MIT
// Harness: arbitrary bytes through every decoder of the encodings the library
// reads itself (the Encoding Standard's multibyte ones, a single-byte one,
// UTF-32) give the same UTF-8 and the same runs fed whole, in two pieces cut
// where the input says, and byte by byte; the output stays inside the bound
// the decoders promise, and the runs add up to the input and the output.
//
// Input: one byte choosing the decoder, two giving the cut, then the bytes
// decoded.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "byte_reader.h"
#include "encoding_catalog.h"
#include "fuzz_check.h"
#include "standard_decoders.h"

namespace {

using dvexpxml::detail::ByteRunLog;
using dvexpxml::detail::TextDecoder;

const char* const kEncodings[] = {"Shift_JIS", "EUC-JP", "ISO-2022-JP", "EUC-KR",   "gb18030",
                                  "Big5",      "UTF-32", "UTF-32LE",    "UTF-32BE", "windows-1252"};

std::unique_ptr<TextDecoder> make(std::size_t which) {
    return dvexpxml::detail::make_chosen_decoder(
        dvexpxml::detail::choose_encoding(kEncodings[which]));
}

struct Decoded {
    std::string text;
    std::vector<dvexpxml::detail::ByteRun> runs;
};

bool same(const Decoded& a, const Decoded& b) {
    if (a.text != b.text || a.runs.size() != b.runs.size()) return false;
    for (std::size_t i = 0; i < a.runs.size(); ++i) {
        if (a.runs[i].input != b.runs[i].input || a.runs[i].output != b.runs[i].output ||
            a.runs[i].count != b.runs[i].count)
            return false;
    }
    return true;
}

// Decodes `bytes` in pieces of `piece` bytes after a first one of `first`.
Decoded decode(std::size_t which, const std::string& bytes, std::size_t first, std::size_t piece) {
    auto decoder = make(which);
    FUZZ_CHECK(decoder != nullptr);
    ByteRunLog log;
    Decoded decoded;
    std::size_t at = 0;
    std::size_t length = first;
    do {
        length = std::min(length, bytes.size() - at);
        const bool final = at + length == bytes.size();
        const std::size_t room =
            TextDecoder::kMaxOutputPerByte * (decoder->held() + length) + TextDecoder::kOutputSlack;
        std::vector<unsigned char> out(room + 1, 0xAA);
        const std::size_t written =
            decoder->decode(reinterpret_cast<const unsigned char*>(bytes.data()) + at, length,
                            final, out.data(), &log);
        FUZZ_CHECK(written <= room && out[room] == 0xAA);
        decoded.text.append(reinterpret_cast<const char*>(out.data()), written);
        at += length;
        length = piece;
    } while (at < bytes.size());
    FUZZ_CHECK(decoder->held() == 0);
    decoded.runs = log.runs();
    return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ByteReader reader(data, size);
    const std::size_t which = reader.byte() % (sizeof kEncodings / sizeof kEncodings[0]);
    const std::size_t cut = reader.number(65535);
    const std::string bytes = reader.bytes(size);

    const Decoded whole = decode(which, bytes, bytes.size(), bytes.size());
    std::uint64_t input = 0;
    std::uint64_t output = 0;
    for (const auto& run : whole.runs) {
        input += std::uint64_t{run.input} * run.count;
        output += std::uint64_t{run.output} * run.count;
    }
    FUZZ_CHECK(input == bytes.size());
    FUZZ_CHECK(output == whole.text.size());
    const std::size_t first = bytes.empty() ? 0 : cut % (bytes.size() + 1);
    FUZZ_CHECK(same(decode(which, bytes, first, bytes.size()), whole));
    FUZZ_CHECK(same(decode(which, bytes, 1, 1), whole));
    return 0;
}
