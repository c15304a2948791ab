// SPDX-License-Identifier: MIT
// Big5 as the Encoding Standard decodes it: ASCII, and two-byte sequences
// through index Big5 (HKSCS included, with its characters in plane 2), four
// of which stand for two code points each.
#include "encoding_tables.h"
#include "sequence_decoder.h"
#include "standard_decoders.h"

namespace dvexpxml::detail {
namespace {

// The pointers that stand for a letter and a combining mark.
struct PairedPointer {
    std::uint32_t pointer;
    std::uint32_t letter;
    std::uint32_t mark;
};
constexpr PairedPointer kPairedPointers[] = {
    {1133, 0x00CA, 0x0304},
    {1135, 0x00CA, 0x030C},
    {1164, 0x00EA, 0x0304},
    {1166, 0x00EA, 0x030C},
};

class Big5Decoder final : public LeadPairDecoder<Big5Decoder> {
public:
    // A trail byte of 0x40 to 0x7E or 0xA1 to 0xFE forms a pointer.
    static std::size_t decode_pair(unsigned char lead, unsigned char trail, unsigned char*& out,
                                   ByteRunLog* runs) {
        std::uint32_t packed = 0;
        if ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE)) {
            const std::uint32_t offset = trail < 0x7F ? 0x40 : 0x62;
            const std::uint32_t pointer = (lead - 0x81) * 157 + (trail - offset);
            if (put_paired(pointer, out, runs)) {
                return 2;
            }
            packed = tables::kBig5[pointer];
        }
        return put_indexed(out, runs, 2, packed, trail);
    }

private:
    // Writes the two code points of a paired pointer, noted as one run of
    // two bytes; false for any other pointer.
    static bool put_paired(std::uint32_t pointer, unsigned char*& out, ByteRunLog* runs) {
        if (pointer < kPairedPointers[0].pointer || pointer > kPairedPointers[3].pointer) {
            return false;
        }
        for (const PairedPointer& paired : kPairedPointers) {
            if (paired.pointer == pointer) {
                const std::uint32_t written =
                    put_code_point(out, paired.letter) + put_code_point(out, paired.mark);
                note_run(runs, 2, written);
                return true;
            }
        }
        return false;
    }
};

}  // namespace

std::unique_ptr<TextDecoder> make_big5_decoder() { return std::make_unique<Big5Decoder>(); }

}  // namespace dvexpxml::detail
