// SPDX-License-Identifier: MIT
// Encoders made from the library's decoders (standard_encoder.h): every
// sequence of one, two (and gb18030's four, EUC-JP's three) bytes decoded
// once, the first one for each code point kept.
#include "standard_encoder.h"

#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

#include "encoding_catalog.h"
#include "fuzz_check.h"
#include "transcode.h"

namespace fuzz {
namespace {

using Table = std::unordered_map<uint32_t, std::string>;

// Decodes `bytes` alone with `decoder`; the one code point it stands for,
// or false (a refusal, a cut, two characters).
bool single_code_point(dvexpxml::detail::TextDecoder& decoder, const std::string& bytes,
                       uint32_t& code_point) {
    unsigned char out[64];
    const std::size_t written = decoder.decode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                               bytes.size(), true, out, nullptr);
    std::vector<uint32_t> points;
    // Exactly one code point has to come out. In a single-byte encoding a pair such as 0x80 0x41
    // gives two characters or none, so it never enters the table as a two-byte form.
    if (!decode_utf8(std::string(reinterpret_cast<const char*>(out), written), points) ||
        points.size() != 1) {
        return false;
    }
    code_point = points[0];
    return true;
}

void add_sequence(dvexpxml::detail::TextDecoder& decoder, Table& table, const std::string& bytes) {
    uint32_t code_point = 0;
    // emplace leaves an existing entry alone, so the order of calls in build_table decides which
    // bytes stand for a code point that several sequences decode to.
    if (single_code_point(decoder, bytes, code_point)) table.emplace(code_point, bytes);
}

// Goes from short sequences to long ones, so a code point with both a short and a longer form
// keeps the short one. One decoder serves the whole run, so no decode may leave state behind for
// the next.
Table build_table(const char* encoding) {
    auto decoder =
        dvexpxml::detail::make_chosen_decoder(dvexpxml::detail::choose_encoding(encoding));
    FUZZ_CHECK(decoder != nullptr);
    Table table;
    for (unsigned first = 0; first < 256; ++first) {
        add_sequence(*decoder, table, std::string(1, static_cast<char>(first)));
    }
    for (unsigned first = 0x80; first < 256; ++first) {
        // The second byte runs over all 256 values because encodings such as Shift_JIS and GBK
        // have trail bytes below 0x80.
        for (unsigned second = 0; second < 256; ++second) {
            add_sequence(*decoder, table,
                         std::string{static_cast<char>(first), static_cast<char>(second)});
        }
    }
    if (std::strcmp(encoding, "EUC-JP") == 0) {
        for (unsigned row = 0xA1; row <= 0xFE; ++row) {
            for (unsigned cell = 0xA1; cell <= 0xFE; ++cell) {
                add_sequence(*decoder, table,
                             std::string{'\x8F', static_cast<char>(row), static_cast<char>(cell)});
            }
        }
    }
    // 126 * 10 * 126 * 10 gives 1,587,600 decodes, which is why table_of keeps the finished table.
    if (std::strcmp(encoding, "gb18030") == 0) {
        for (unsigned b1 = 0x81; b1 <= 0xFE; ++b1)
            for (unsigned b2 = 0x30; b2 <= 0x39; ++b2)
                for (unsigned b3 = 0x81; b3 <= 0xFE; ++b3)
                    for (unsigned b4 = 0x30; b4 <= 0x39; ++b4)
                        add_sequence(*decoder, table,
                                     std::string{static_cast<char>(b1), static_cast<char>(b2),
                                                 static_cast<char>(b3), static_cast<char>(b4)});
    }
    return table;
}

// Builds a table on the first request for its name. Map nodes don't move, so a returned reference
// stays good when tables for other encodings are added.
const Table& table_of(const char* encoding) {
    static std::map<std::string, Table> tables;
    auto found = tables.find(encoding);
    if (found == tables.end()) found = tables.emplace(encoding, build_table(encoding)).first;
    return found->second;
}

bool encode_utf32(const std::vector<uint32_t>& code_points, bool big_endian, std::string& out) {
    out.clear();
    for (uint32_t code_point : code_points) {
        for (int i = 0; i < 4; ++i) {
            // For U+1F600 the big-endian shifts 24, 16, 8, 0 give 00 01 F6 00, the little-endian
            // ones 00 F6 01 00.
            const int shift = big_endian ? 24 - 8 * i : 8 * i;
            out += static_cast<char>((code_point >> shift) & 0xFF);
        }
    }
    return true;
}

// ISO-2022-JP: ASCII as itself, half-width katakana in the katakana mode,
// the rest through JIS X 0208 (EUC-JP's two-byte rows less 0x80); an escape
// only where the mode changes, so no two escapes ever meet.
bool encode_iso_2022_jp(const std::vector<uint32_t>& code_points, std::string& out) {
    const Table& jis = table_of("EUC-JP");
    enum class Mode { ascii, katakana, jis } mode = Mode::ascii;
    auto switch_to = [&](Mode wanted) {
        if (mode == wanted) return;
        out += wanted == Mode::ascii ? "\x1B(B" : wanted == Mode::katakana ? "\x1B(I" : "\x1B$B";
        mode = wanted;
    };
    out.clear();
    for (uint32_t code_point : code_points) {
        // SO, SI and ESC would be read as mode controls, so they go on to the table lookup, where
        // a one-byte entry is refused.
        if (code_point < 0x80 && code_point != 0x0E && code_point != 0x0F && code_point != 0x1B) {
            switch_to(Mode::ascii);
            out += static_cast<char>(code_point);
        } else if (code_point >= 0xFF61 && code_point <= 0xFF9F) {
            // U+FF61 becomes 0x21 and U+FF9F 0x5F. This range is taken before the lookup, since
            // EUC-JP writes it as pairs led by 0x8E, which the lookup refuses.
            switch_to(Mode::katakana);
            out += static_cast<char>(code_point - 0xFF61 + 0x21);
        } else {
            const auto found = jis.find(code_point);
            if (found == jis.end() || found->second.size() != 2 ||
                static_cast<unsigned char>(found->second[0]) < 0xA1) {
                return false;
            }
            switch_to(Mode::jis);
            // U+3042 is A4 A2 in EUC-JP and so 24 22 here.
            out += static_cast<char>(found->second[0] - 0x80);
            out += static_cast<char>(found->second[1] - 0x80);
        }
    }
    // Text has to end in ASCII mode; empty or pure ASCII text gets no escape at all.
    switch_to(Mode::ascii);
    return true;
}

}  // namespace

// UTF-32 and ISO-2022-JP bypass the tables: build_table tries no four-byte UTF-32 units, and
// ISO-2022-JP bytes depend on the current mode. Names are compared exactly, case included. On
// false, `out` may hold the encoding of the code points before the refused one.
bool encode_standard(const std::vector<uint32_t>& code_points, const char* encoding,
                     std::string& out) {
    if (std::strcmp(encoding, "UTF-32LE") == 0) return encode_utf32(code_points, false, out);
    if (std::strcmp(encoding, "UTF-32BE") == 0) return encode_utf32(code_points, true, out);
    if (std::strcmp(encoding, "ISO-2022-JP") == 0) return encode_iso_2022_jp(code_points, out);
    const Table& table = table_of(encoding);
    out.clear();
    for (uint32_t code_point : code_points) {
        const auto found = table.find(code_point);
        if (found == table.end()) return false;
        out += found->second;
    }
    return true;
}

}  // namespace fuzz
