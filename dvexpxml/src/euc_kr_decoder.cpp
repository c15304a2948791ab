// SPDX-License-Identifier: MIT
// EUC-KR as the Encoding Standard decodes it: ASCII, and two-byte sequences
// over the whole windows-949 range through index EUC-KR.
#include "encoding_tables.h"
#include "sequence_decoder.h"
#include "standard_decoders.h"

namespace dvexpxml::detail {
namespace {

class EucKrDecoder final : public SequenceDecoder<EucKrDecoder, 2> {
public:
    std::size_t decode_span(const unsigned char* in, std::size_t length, unsigned char*& out,
                            ByteRunLog* runs) {
        std::size_t at = 0;
        while (at < length) {
            const unsigned char byte = in[at];
            if (byte < 0x80) {
                put_character(out, runs, 1, byte);
                ++at;
            } else if (byte == 0x80 || byte == 0xFF) {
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
        if (trail >= 0x41 && trail <= 0xFE) {
            const std::uint32_t packed = tables::kEucKr[(lead - 0x81) * 190 + (trail - 0x41)];
            if (packed != 0) {
                put_packed(out, runs, 2, packed, tables::packed_length(packed));
                return 2;
            }
        }
        const std::size_t taken = trail < 0x80 ? 1 : 2;
        put_refused(out, runs, static_cast<std::uint32_t>(taken));
        return taken;
    }
};

}  // namespace

std::unique_ptr<TextDecoder> make_euc_kr_decoder() { return std::make_unique<EucKrDecoder>(); }

}  // namespace dvexpxml::detail
