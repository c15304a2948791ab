// Shift_JIS as the Encoding Standard decodes it: ASCII as itself (0x5C and
// 0x7E included), half-width katakana, and two-byte sequences through index
// jis0208 (its NEC and IBM rows included), with the user-defined rows as
// private use.
#include "encoding_tables.h"
#include "sequence_decoder.h"
#include "standard_decoders.h"

namespace dvexpxml::detail {
namespace {

bool is_lead(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The code point of a lead and trail byte, or 0.
std::uint32_t pair_code_point(unsigned char lead, unsigned char trail) {
    if (!((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC))) {
        return 0;
    }
    const std::uint32_t offset = trail < 0x7F ? 0x40 : 0x41;
    const std::uint32_t lead_offset = lead < 0xA0 ? 0x81 : 0xC1;
    const std::uint32_t pointer = (lead - lead_offset) * 188 + trail - offset;
    if (pointer >= 8836 && pointer <= 10715) {
        return 0xE000 - 8836 + pointer;
    }
    return tables::kJis0208[pointer];
}

class ShiftJisDecoder final : public SequenceDecoder<ShiftJisDecoder, 2> {
public:
    std::size_t decode_span(const unsigned char* in, std::size_t length, unsigned char*& out,
                            ByteRunLog* runs) {
        std::size_t at = 0;
        while (at < length) {
            const unsigned char byte = in[at];
            if (byte <= 0x80) {
                put_character(out, runs, 1, byte);
                ++at;
            } else if (byte >= 0xA1 && byte <= 0xDF) {
                put_character(out, runs, 1, 0xFF61 - 0xA1 + byte);
                ++at;
            } else if (!is_lead(byte)) {
                put_refused(out, runs, 1);
                ++at;
            } else if (at + 1 == length) {
                break;
            } else {
                at += decode_pair(byte, in[at + 1], out, runs);
            }
        }
        return at;
    }

private:
    // Decodes a lead byte and the byte after it; returns the bytes taken
    // (an ASCII byte after a refused lead is decoded again).
    static std::size_t decode_pair(unsigned char lead, unsigned char trail, unsigned char*& out,
                                   ByteRunLog* runs) {
        const std::uint32_t code_point = pair_code_point(lead, trail);
        if (code_point != 0) {
            put_character(out, runs, 2, code_point);
            return 2;
        }
        const std::size_t taken = trail < 0x80 ? 1 : 2;
        put_refused(out, runs, static_cast<std::uint32_t>(taken));
        return taken;
    }
};

}  // namespace

std::unique_ptr<TextDecoder> make_shift_jis_decoder() {
    return std::make_unique<ShiftJisDecoder>();
}

}  // namespace dvexpxml::detail
