// SPDX-License-Identifier: MIT
// Shift_JIS as the Encoding Standard decodes it: ASCII as itself (0x5C and
// 0x7E included), half-width katakana, and two-byte sequences through index
// jis0208 (its NEC and IBM rows included), with the user-defined rows as
// private use.
#include "encoding_tables.h"
#include "sequence_decoder.h"
#include "standard_decoders.h"

namespace dvexpxml::detail {
namespace {

// Where a lead byte's row starts among the pointers (kNotLead for any other
// byte), and which column a second byte is (kNoColumn for one that is none):
// a pointer is then two loads and an addition.
constexpr std::uint16_t kNotLead = 0xFFFF;
constexpr std::uint8_t kNoColumn = 0xFF;

struct ByteTables {
    std::uint16_t row_start[256];
    std::uint8_t column[256];
};

constexpr ByteTables make_byte_tables() {
    ByteTables tables{};
    for (int byte = 0; byte < 256; ++byte) {
        const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        tables.row_start[byte] =
            lead ? static_cast<std::uint16_t>((byte - (byte < 0xA0 ? 0x81 : 0xC1)) * 188)
                 : kNotLead;
        if (byte >= 0x40 && byte <= 0x7E) {
            tables.column[byte] = static_cast<std::uint8_t>(byte - 0x40);
        } else if (byte >= 0x80 && byte <= 0xFC) {
            tables.column[byte] = static_cast<std::uint8_t>(byte - 0x41);
        } else {
            tables.column[byte] = kNoColumn;
        }
    }
    return tables;
}

constexpr ByteTables kByteTables = make_byte_tables();

// The user-defined rows, read as private use.
bool is_user_defined(std::uint32_t pointer) { return pointer >= 8836 && pointer <= 10715; }

class ShiftJisDecoder final : public AsciiSequenceDecoder<ShiftJisDecoder, 2> {
public:
    // A lead byte and the byte after it, or a byte that opens no sequence.
    static std::size_t decode_sequence(const unsigned char* in, std::size_t length,
                                       unsigned char*& out, ByteRunLog* runs) {
        const std::uint16_t row_start = kByteTables.row_start[in[0]];
        if (row_start == kNotLead) {
            decode_single(in[0], out, runs);
            return 1;
        }
        return length < 2 ? 0 : decode_pair(row_start, in[1], out, runs);
    }

private:
    // A byte above ASCII that opens no sequence: 0x80, katakana, or refused.
    static void decode_single(unsigned char byte, unsigned char*& out, ByteRunLog* runs) {
        if (byte == 0x80) {
            put_character(out, runs, 1, byte);
        } else if (byte >= 0xA1 && byte <= 0xDF) {
            put_character(out, runs, 1, 0xFF61 - 0xA1 + byte);
        } else {
            put_refused(out, runs, 1);
        }
    }

    // Decodes a lead byte (its row's start) and the byte after it; returns
    // the bytes taken (an ASCII byte after a refused lead is decoded again).
    static std::size_t decode_pair(std::uint32_t row_start, unsigned char trail,
                                   unsigned char*& out, ByteRunLog* runs) {
        const std::uint8_t column = kByteTables.column[trail];
        std::uint32_t packed = 0;
        if (column != kNoColumn) {
            const std::uint32_t pointer = row_start + column;
            if (is_user_defined(pointer)) {
                put_character(out, runs, 2, 0xE000 - 8836 + pointer);
                return 2;
            }
            packed = tables::kJis0208[pointer];
        }
        return put_indexed(out, runs, 2, packed, trail);
    }
};

}  // namespace

std::unique_ptr<TextDecoder> make_shift_jis_decoder() {
    return std::make_unique<ShiftJisDecoder>();
}

}  // namespace dvexpxml::detail
