// SPDX-License-Identifier: MIT
// UTF-32 in either byte order: four bytes a code point; a surrogate or a
// value above U+10FFFF is refused. Without a given order, the first four
// bytes decide: a little-endian byte-order mark, or a character below U+0100
// written little-endian (a document's first, "<"), make it little-endian;
// it is big-endian otherwise.
#include "sequence_decoder.h"
#include "standard_decoders.h"

namespace dvexpxml::detail {
namespace {

class Utf32Decoder final : public SequenceDecoder<Utf32Decoder, 4> {
public:
    Utf32Decoder(bool big_endian, bool order_known)
        : m_big_endian(big_endian), m_order_known(order_known) {}

    std::size_t decode_span(const unsigned char* in, std::size_t length, unsigned char*& out,
                            ByteRunLog* runs) {
        std::size_t at = 0;
        if (!m_order_known && length >= 4) {
            const bool little_mark = in[0] == 0xFF && in[1] == 0xFE && in[2] == 0 && in[3] == 0;
            const bool little_latin = in[0] != 0 && in[1] == 0 && in[2] == 0 && in[3] == 0;
            m_big_endian = !(little_mark || little_latin);
            m_order_known = true;
        }
        for (; length - at >= 4; at += 4) {
            const std::uint32_t code_point = unit(in + at);
            if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
                put_refused(out, runs, 4);
            } else {
                put_character(out, runs, 4, code_point);
            }
        }
        return at;
    }

private:
    std::uint32_t unit(const unsigned char* bytes) const {
        if (m_big_endian) {
            return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                   (std::uint32_t{bytes[2]} << 8) | bytes[3];
        }
        return (std::uint32_t{bytes[3]} << 24) | (std::uint32_t{bytes[2]} << 16) |
               (std::uint32_t{bytes[1]} << 8) | bytes[0];
    }

    bool m_big_endian;
    bool m_order_known;
};

}  // namespace

std::unique_ptr<TextDecoder> make_utf32_decoder(bool big_endian) {
    return std::make_unique<Utf32Decoder>(big_endian, true);
}

std::unique_ptr<TextDecoder> make_utf32_decoder_by_mark() {
    return std::make_unique<Utf32Decoder>(true, false);
}

}  // namespace dvexpxml::detail
