// SPDX-License-Identifier: MIT
// Single-byte encodings: one table lookup per byte, the table holding every
// byte's UTF-8 ready to store.
#include "single_byte_decoder.h"

#include <cstring>

#include "decoder_output.h"
#include "standard_decoders.h"

namespace dvexpxml::detail {
namespace {

// A byte's UTF-8, packed: its bytes from the lowest, their count in the top
// byte. A byte with no character packs the refused byte.
std::uint32_t pack_utf8(std::uint32_t code_point) {
    if (code_point == kNoCodePoint || code_point > 0xFFFF ||
        (code_point >= 0xD800 && code_point <= 0xDFFF)) {
        return (std::uint32_t{1} << 24) | kRefusedByte;
    }
    unsigned char bytes[4] = {};
    unsigned char* end = bytes;
    const std::uint32_t length = put_code_point(end, code_point);
    return (length << 24) | (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[1]} << 8) |
           bytes[0];
}

class SingleByteDecoder final : public TextDecoder {
public:
    explicit SingleByteDecoder(const std::uint32_t* code_points) {
        for (int byte = 0; byte < 256; ++byte) {
            m_utf8[byte] = pack_utf8(code_points[byte]);
        }
    }

    std::size_t decode(const unsigned char* in, std::size_t length, bool /*final*/,
                       unsigned char* out, ByteRunLog* runs) override {
        unsigned char* const start = out;
        for (std::size_t at = 0; at < length; ++at) {
            const std::uint32_t packed = m_utf8[in[at]];
            // Stores three bytes whatever the length: the output has room
            // for three per input byte.
            out[0] = static_cast<unsigned char>(packed);
            out[1] = static_cast<unsigned char>(packed >> 8);
            out[2] = static_cast<unsigned char>(packed >> 16);
            out += packed >> 24;
            note_run(runs, 1, packed >> 24);
        }
        return static_cast<std::size_t>(out - start);
    }

    std::size_t held() const override { return 0; }

private:
    std::uint32_t m_utf8[256];
};

}  // namespace

std::unique_ptr<TextDecoder> make_code_page_decoder(const std::uint32_t* code_points) {
    return std::make_unique<SingleByteDecoder>(code_points);
}

std::unique_ptr<TextDecoder> make_single_byte_decoder(const std::uint16_t* high) {
    std::uint32_t code_points[256];
    for (int byte = 0; byte < 256; ++byte) {
        const std::uint32_t value =
            byte < 0x80 ? static_cast<std::uint32_t>(byte) : high[byte - 0x80];
        code_points[byte] = byte >= 0x80 && value == 0 ? kNoCodePoint : value;
    }
    return make_code_page_decoder(code_points);
}

std::unique_ptr<TextDecoder> make_x_user_defined_decoder() {
    std::uint16_t high[128];
    for (int i = 0; i < 128; ++i) {
        high[i] = static_cast<std::uint16_t>(0xF780 + i);
    }
    return make_single_byte_decoder(high);
}

}  // namespace dvexpxml::detail
