// SPDX-License-Identifier: MIT
// EUC-JP as the Encoding Standard decodes it: ASCII, 0x8E + half-width
// katakana, two-byte sequences through index jis0208 and 0x8F + two bytes
// through index jis0212.
#include "encoding_tables.h"
#include "sequence_decoder.h"
#include "standard_decoders.h"

namespace dvexpxml::detail {
namespace {

bool is_row_byte(unsigned char byte) { return byte >= 0xA1 && byte <= 0xFE; }

class EucJpDecoder final : public SequenceDecoder<EucJpDecoder, 3> {
public:
    std::size_t decode_span(const unsigned char* in, std::size_t length, unsigned char*& out,
                            ByteRunLog* runs) {
        std::size_t at = 0;
        while (at < length) {
            const unsigned char byte = in[at];
            std::size_t taken = 1;
            if (byte < 0x80) {
                put_character(out, runs, 1, byte);
            } else if (byte != 0x8E && byte != 0x8F && !is_row_byte(byte)) {
                put_refused(out, runs, 1);
            } else {
                taken = decode_sequence(in + at, length - at, out, runs);
                if (taken == 0) {
                    break;
                }
            }
            at += taken;
        }
        return at;
    }

private:
    // Decodes the sequence that the lead byte at `in` opens; returns the
    // bytes taken (an ASCII byte after a refused lead is decoded again), or
    // 0 when the span ends inside the sequence.
    static std::size_t decode_sequence(const unsigned char* in, std::size_t length,
                                       unsigned char*& out, ByteRunLog* runs) {
        if (length < 2) {
            return 0;
        }
        const unsigned char lead = in[0];
        if (lead == 0x8E && in[1] >= 0xA1 && in[1] <= 0xDF) {
            put_character(out, runs, 2, 0xFF61 - 0xA1 + in[1]);
            return 2;
        }
        if (lead == 0x8F && is_row_byte(in[1])) {
            if (length < 3) {
                return 0;
            }
            return decode_row(in[1], in[2], tables::kJis0212, 1, out, runs);
        }
        return decode_row(lead, in[1], tables::kJis0208, 0, out, runs);
    }

    // A row and cell byte through `index`, after `prefix` bytes (0x8F).
    static std::size_t decode_row(unsigned char row, unsigned char cell, const std::uint32_t* index,
                                  std::size_t prefix, unsigned char*& out, ByteRunLog* runs) {
        const std::uint32_t length = static_cast<std::uint32_t>(prefix + 2);
        if (is_row_byte(row) && is_row_byte(cell)) {
            const std::uint32_t packed = index[(row - 0xA1) * 94 + cell - 0xA1];
            if (packed != 0) {
                put_packed(out, runs, length, packed, tables::packed_length(packed));
                return length;
            }
        }
        const std::uint32_t taken = cell < 0x80 ? length - 1 : length;
        put_refused(out, runs, taken);
        return taken;
    }
};

}  // namespace

std::unique_ptr<TextDecoder> make_euc_jp_decoder() { return std::make_unique<EucJpDecoder>(); }

}  // namespace dvexpxml::detail
