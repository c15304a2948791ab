// SPDX-License-Identifier: MIT
// EUC-KR as the Encoding Standard decodes it: ASCII, and two-byte sequences
// over the whole windows-949 range through index EUC-KR.
#include "encoding_tables.h"
#include "sequence_decoder.h"
#include "standard_decoders.h"

namespace dvexpxml::detail {
namespace {

class EucKrDecoder final : public AsciiSequenceDecoder<EucKrDecoder, 2> {
public:
    // A lead byte (0x81 to 0xFE; 0x80 and 0xFF are refused alone) and the
    // byte after it.
    static std::size_t decode_sequence(const unsigned char* in, std::size_t length,
                                       unsigned char*& out, ByteRunLog* runs) {
        if (in[0] == 0x80 || in[0] == 0xFF) {
            put_refused(out, runs, 1);
            return 1;
        }
        return length < 2 ? 0 : decode_pair(in[0], in[1], out, runs);
    }

private:
    static std::size_t decode_pair(unsigned char lead, unsigned char trail, unsigned char*& out,
                                   ByteRunLog* runs) {
        const bool in_range = trail >= 0x41 && trail <= 0xFE;
        const std::uint32_t packed =
            in_range ? tables::kEucKr[(lead - 0x81) * 190 + (trail - 0x41)] : 0;
        return put_indexed(out, runs, 2, packed, trail);
    }
};

}  // namespace

std::unique_ptr<TextDecoder> make_euc_kr_decoder() { return std::make_unique<EucKrDecoder>(); }

}  // namespace dvexpxml::detail
