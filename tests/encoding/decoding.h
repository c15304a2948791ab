// SPDX-License-Identifier: MIT
// What the encoding tests share: the Encoding Standard's index files as maps,
// decoding a byte string with a decoder in given pieces, and UTF-8 of code
// points to compare with.
#ifndef DVEXPXML_TEST_DECODING_H
#define DVEXPXML_TEST_DECODING_H

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "byte_run_log.h"
#include "test_paths.h"
#include "text_decoder.h"

namespace encoding_test {

using Index = std::map<std::uint32_t, std::uint32_t>;

// The pointer -> code point entries of dvexpxml/data/encoding/<file>.
inline Index read_index(const std::string& file) {
    std::ifstream in(std::string(test_paths::encoding_data) + "/" + file);
    if (!in) {
        throw std::runtime_error("cannot read " + file);
    }
    Index index;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::uint32_t pointer = 0;
        std::string code_point;
        fields >> pointer >> code_point;
        index.emplace(pointer, static_cast<std::uint32_t>(std::stoul(code_point, nullptr, 16)));
    }
    return index;
}

inline std::string utf8(std::uint32_t code_point) {
    std::string out;
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
    return out;
}

// What the decoders write for a refused sequence and a cut one.
const std::string kRefused = "\xFF";
const std::string kCut = "\xE6";

// The runs of a log as (input, output, count) triples, easy to compare.
using Runs = std::vector<std::vector<std::uint64_t>>;

struct Decoded {
    std::string text;
    Runs runs;
    bool operator==(const Decoded& other) const { return text == other.text && runs == other.runs; }
};

inline std::ostream& operator<<(std::ostream& out, const Decoded& decoded) {
    out << '"';
    for (unsigned char c : decoded.text) {
        static const char digits[] = "0123456789ABCDEF";
        out << "\\x" << digits[c >> 4] << digits[c & 15];
    }
    out << "\" runs";
    for (const auto& run : decoded.runs) {
        out << " (" << run[0] << ',' << run[1] << ")x" << run[2];
    }
    return out;
}

// Decodes `bytes` with `decoder` in pieces ending at `cuts` (ascending),
// the last piece final; checks the output bound and the held count on the
// way.
inline Decoded decode_cut(dvexpxml::detail::TextDecoder& decoder, const std::string& bytes,
                          const std::vector<std::size_t>& cuts) {
    using dvexpxml::detail::TextDecoder;
    dvexpxml::detail::ByteRunLog log;
    std::string text;
    std::size_t from = 0;
    std::vector<std::size_t> ends = cuts;
    ends.push_back(bytes.size());
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const std::size_t length = ends[i] - from;
        const bool final = i + 1 == ends.size();
        const std::size_t room =
            TextDecoder::kMaxOutputPerByte * (decoder.held() + length) + TextDecoder::kOutputSlack;
        std::vector<unsigned char> out(room + 16, 0xAA);
        const std::size_t written =
            decoder.decode(reinterpret_cast<const unsigned char*>(bytes.data()) + from, length,
                           final, out.data(), &log);
        if (written > room || out[room] != 0xAA) {
            throw std::runtime_error("decoder wrote beyond its bound");
        }
        text.append(reinterpret_cast<const char*>(out.data()), written);
        from = ends[i];
    }
    if (decoder.held() != 0) {
        throw std::runtime_error("decoder holds bytes after the final piece");
    }
    Decoded decoded{text, {}};
    for (const auto& run : log.runs()) {
        decoded.runs.push_back({run.input, run.output, run.count});
    }
    return decoded;
}

inline Decoded decode_whole(std::unique_ptr<dvexpxml::detail::TextDecoder> decoder,
                            const std::string& bytes) {
    return decode_cut(*decoder, bytes, {});
}

// The text alone, without runs (the log left out).
inline std::string decode_text(dvexpxml::detail::TextDecoder& decoder, const std::string& bytes) {
    const std::size_t room = dvexpxml::detail::TextDecoder::kMaxOutputPerByte * bytes.size() +
                             dvexpxml::detail::TextDecoder::kOutputSlack;
    std::vector<unsigned char> out(room);
    const std::size_t written = decoder.decode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                               bytes.size(), true, out.data(), nullptr);
    return std::string(reinterpret_cast<const char*>(out.data()), written);
}

inline std::string bytes_of(std::initializer_list<unsigned> values) {
    std::string bytes;
    for (unsigned value : values) {
        bytes += static_cast<char>(value);
    }
    return bytes;
}

}  // namespace encoding_test

#endif  // DVEXPXML_TEST_DECODING_H
