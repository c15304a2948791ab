// SPDX-License-Identifier: MIT
// EUC-KR as the Encoding Standard decodes it: ASCII, and two-byte sequences
// over the whole windows-949 range through index EUC-KR.
#include "encoding_tables.h"
#include "sequence_decoder.h"
#include "standard_decoders.h"

namespace dvexpxml::detail {
namespace {

class EucKrDecoder final : public LeadPairDecoder<EucKrDecoder> {
public:
    // A trail byte of 0x41 to 0xFE forms a pointer.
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
