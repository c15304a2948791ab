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

class EucJpDecoder final : public AsciiSequenceDecoder<EucJpDecoder, 3> {
public:
    // 0x8E, 0x8F or a row byte opens a sequence; any other byte is refused
    // alone.
    static std::size_t decode_sequence(const unsigned char* in, std::size_t length,
                                       unsigned char*& out, ByteRunLog* runs) {
        const unsigned char lead = in[0];
        if (lead != 0x8E && lead != 0x8F && !is_row_byte(lead)) {
            put_refused(out, runs, 1);
            return 1;
        }
        if (length < 2) {
            return 0;
        }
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

private:
    // A row and cell byte through `index`, after `prefix` bytes (0x8F).
    static std::size_t decode_row(unsigned char row, unsigned char cell, const std::uint32_t* index,
                                  std::size_t prefix, unsigned char*& out, ByteRunLog* runs) {
        const bool in_rows = is_row_byte(row) && is_row_byte(cell);
        const std::uint32_t packed = in_rows ? index[(row - 0xA1) * 94 + cell - 0xA1] : 0;
        return put_indexed(out, runs, static_cast<std::uint32_t>(prefix + 2), packed, cell);
    }
};

}  // namespace

std::unique_ptr<TextDecoder> make_euc_jp_decoder() { return std::make_unique<EucJpDecoder>(); }

}  // namespace dvexpxml::detail
