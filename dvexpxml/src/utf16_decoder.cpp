// SPDX-License-Identifier: MIT
// UTF-16 in one byte order, for the labels of UTF-16LE/BE that the engine
// does not know by name ("ucs-2", "unicode", ...): two bytes a code unit,
// surrogate pairs joined; a lone surrogate is refused.
#include "sequence_decoder.h"
#include "standard_decoders.h"

namespace dvexpxml::detail {
namespace {

bool is_high_surrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

class Utf16Decoder final : public SequenceDecoder<Utf16Decoder, 4> {
public:
    explicit Utf16Decoder(bool big_endian) : m_big_endian(big_endian) {}

    std::size_t decode_span(const unsigned char* in, std::size_t length, unsigned char*& out,
                            ByteRunLog* runs) {
        std::size_t at = 0;
        while (length - at >= 2) {
            const std::uint32_t unit = unit_at(in + at);
            if (is_low_surrogate(unit)) {
                put_refused(out, runs, 2);
                at += 2;
            } else if (!is_high_surrogate(unit)) {
                put_character(out, runs, 2, unit);
                at += 2;
            } else if (length - at < 4) {
                break;
            } else if (const std::uint32_t low = unit_at(in + at + 2); is_low_surrogate(low)) {
                put_character(out, runs, 4, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                at += 4;
            } else {
                put_refused(out, runs, 2);
                at += 2;
            }
        }
        return at;
    }

private:
    std::uint32_t unit_at(const unsigned char* bytes) const {
        return m_big_endian ? (std::uint32_t{bytes[0]} << 8) | bytes[1]
                            : (std::uint32_t{bytes[1]} << 8) | bytes[0];
    }

    bool m_big_endian;
};

}  // namespace

std::unique_ptr<TextDecoder> make_utf16_decoder(bool big_endian) {
    return std::make_unique<Utf16Decoder>(big_endian);
}

}  // namespace dvexpxml::detail
