// SPDX-License-Identifier: MIT
// The Encoding Standard's indexes and label table as constant data.
//
// The definitions are written when the library is built, by
// dvexpxml/tables/make_encoding_tables.cpp from the index files and
// encodings.json in dvexpxml/data/encoding. Every multibyte index is an
// array by pointer of the UTF-8 of the pointer's code point, packed into a
// 32-bit value (its bytes from the lowest; the first gives the length, see
// packed_length), 0 where the index has no code point (no index maps a
// pointer to U+0000); sized for every pointer its decoder can form, so that
// a lookup needs no bounds check.
#ifndef DVEXPXML_ENCODING_TABLES_H
#define DVEXPXML_ENCODING_TABLES_H

#include <cstddef>
#include <cstdint>

namespace dvexpxml::detail::tables {

// Pointers a decoder forms: Shift_JIS (lead 0x81-0xFC, 188 trails) reaches
// the furthest into jis0208; EUC-JP and ISO-2022-JP stay within 94 x 94.
constexpr std::size_t kJis0208Size = 60 * 188;
constexpr std::size_t kJis0212Size = 94 * 94;
// EUC-KR and gb18030: lead 0x81-0xFE, 190 trails.
constexpr std::size_t kEucKrSize = 126 * 190;
constexpr std::size_t kGb18030Size = 126 * 190;
// Big5: lead 0x81-0xFE, 157 trails.
constexpr std::size_t kBig5Size = 126 * 157;
constexpr std::size_t kGb18030RangeCount = 207;

extern const std::uint32_t kJis0208[kJis0208Size];
extern const std::uint32_t kJis0212[kJis0212Size];
extern const std::uint32_t kEucKr[kEucKrSize];
extern const std::uint32_t kGb18030[kGb18030Size];
extern const std::uint32_t kBig5[kBig5Size];

// How many UTF-8 bytes a packed entry holds, from its first byte.
inline unsigned packed_length(std::uint32_t packed) {
    static constexpr unsigned char kLengths[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 4};
    return kLengths[(packed >> 4) & 0x0F];
}

// index gb18030 ranges: pointer and code point of every range's start, by
// pointer.
struct Gb18030Range {
    std::uint32_t pointer;
    std::uint32_t code_point;
};
extern const Gb18030Range kGb18030Ranges[kGb18030RangeCount];

// A single-byte encoding's index: the code points of bytes 0x80-0xFF, 0
// where it has none; `name` as the label table names the encoding.
struct SingleByteIndex {
    const char* name;
    std::uint16_t code_points[128];
};
extern const SingleByteIndex kSingleByteIndexes[];
extern const std::size_t kSingleByteIndexCount;

// The label table: every label (in lower case, as the table has them), and
// the name of the encoding it stands for, sorted by label in byte order.
struct EncodingLabel {
    const char* label;
    const char* encoding;
};
extern const EncodingLabel kEncodingLabels[];
extern const std::size_t kEncodingLabelCount;

}  // namespace dvexpxml::detail::tables

#endif  // DVEXPXML_ENCODING_TABLES_H
