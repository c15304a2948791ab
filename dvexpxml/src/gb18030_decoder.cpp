// SPDX-License-Identifier: MIT
// gb18030 (and GBK) as the Encoding Standard decodes it: ASCII, 0x80 as the
// euro sign, two-byte sequences through index gb18030, and four-byte
// sequences through index gb18030 ranges.
#include <algorithm>

#include "encoding_tables.h"
#include "sequence_decoder.h"
#include "standard_decoders.h"

namespace dvexpxml::detail {
namespace {

bool is_digit(unsigned char byte) { return byte >= 0x30 && byte <= 0x39; }
bool is_lead(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// index gb18030 ranges code point: 0 for a pointer with none.
std::uint32_t ranges_code_point(std::uint32_t pointer) {
    if ((pointer > 39419 && pointer < 189000) || pointer > 1237575) {
        return 0;
    }
    if (pointer == 7457) {
        return 0xE7C7;
    }
    const tables::Gb18030Range* const end = tables::kGb18030Ranges + tables::kGb18030RangeCount;
    const tables::Gb18030Range* const after = std::upper_bound(
        tables::kGb18030Ranges, end, pointer,
        [](std::uint32_t p, const tables::Gb18030Range& range) { return p < range.pointer; });
    // The first range starts at pointer 0, so `after` is past it.
    const tables::Gb18030Range& range = after[-1];
    return range.code_point + pointer - range.pointer;
}

class Gb18030Decoder final : public AsciiSequenceDecoder<Gb18030Decoder, 4> {
public:
    // 0x80 is the euro sign and 0xFF refused alone; a lead byte opens a two-
    // or four-byte sequence (bytes after a refused lead that may open or be
    // characters are decoded again).
    static std::size_t decode_sequence(const unsigned char* in, std::size_t length,
                                       unsigned char*& out, ByteRunLog* runs) {
        if (in[0] == 0x80) {
            put_character(out, runs, 1, 0x20AC);
            return 1;
        }
        if (in[0] == 0xFF) {
            put_refused(out, runs, 1);
            return 1;
        }
        if (length < 2) {
            return 0;
        }
        if (!is_digit(in[1])) {
            return decode_pair(in[0], in[1], out, runs);
        }
        if (length < 3) {
            return 0;
        }
        if (!is_lead(in[2])) {
            put_refused(out, runs, 1);
            return 1;
        }
        if (length < 4) {
            return 0;
        }
        if (!is_digit(in[3])) {
            put_refused(out, runs, 1);
            return 1;
        }
        const std::uint32_t pointer = (in[0] - 0x81) * (10 * 126 * 10) +
                                      (in[1] - 0x30) * (10 * 126) + (in[2] - 0x81) * 10 + in[3] -
                                      0x30;
        const std::uint32_t code_point = ranges_code_point(pointer);
        if (code_point == 0) {
            put_refused(out, runs, 4);
        } else {
            put_character(out, runs, 4, code_point);
        }
        return 4;
    }

private:
    static std::size_t decode_pair(unsigned char lead, unsigned char trail, unsigned char*& out,
                                   ByteRunLog* runs) {
        std::uint32_t packed = 0;
        if ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFE)) {
            const std::uint32_t offset = trail < 0x7F ? 0x40 : 0x41;
            packed = tables::kGb18030[(lead - 0x81) * 190 + (trail - offset)];
        }
        return put_indexed(out, runs, 2, packed, trail);
    }
};

}  // namespace

std::unique_ptr<TextDecoder> make_gb18030_decoder() { return std::make_unique<Gb18030Decoder>(); }

}  // namespace dvexpxml::detail
