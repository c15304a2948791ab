// SPDX-License-Identifier: MIT
// What every decoder writes: UTF-8 for a code point, the byte that stands for
// a refused sequence, the byte that stands for a sequence the document's end
// cut, and the note of each in the run log.
#ifndef DVEXPXML_DECODER_OUTPUT_H
#define DVEXPXML_DECODER_OUTPUT_H

#include <cstdint>

#include "byte_run_log.h"

namespace dvexpxml::detail {

// A byte no UTF-8 character holds: the engine refuses it as bad UTF-8 at
// that character.
constexpr unsigned char kRefusedByte = 0xFF;
// The lead byte of a three-byte UTF-8 character: alone at the end, the engine
// reports a partial character.
constexpr unsigned char kCutByte = 0xE6;

// Writes the UTF-8 of `code_point` (at most U+10FFFF, no surrogate) and
// returns how many bytes it took.
inline std::uint32_t put_code_point(unsigned char*& out, std::uint32_t code_point) {
    if (code_point < 0x80) {
        *out++ = static_cast<unsigned char>(code_point);
        return 1;
    }
    if (code_point < 0x800) {
        *out++ = static_cast<unsigned char>(0xC0 | (code_point >> 6));
        *out++ = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
        return 2;
    }
    if (code_point < 0x10000) {
        *out++ = static_cast<unsigned char>(0xE0 | (code_point >> 12));
        *out++ = static_cast<unsigned char>(0x80 | ((code_point >> 6) & 0x3F));
        *out++ = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
        return 3;
    }
    *out++ = static_cast<unsigned char>(0xF0 | (code_point >> 18));
    *out++ = static_cast<unsigned char>(0x80 | ((code_point >> 12) & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | ((code_point >> 6) & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
    return 4;
}

// Notes `input` bytes that became `output` bytes, when runs are kept.
inline void note_run(ByteRunLog* runs, std::uint32_t input, std::uint32_t output) {
    if (runs != nullptr) {
        runs->note(input, output);
    }
}

// A character of `input` bytes: its UTF-8, noted.
inline void put_character(unsigned char*& out, ByteRunLog* runs, std::uint32_t input,
                          std::uint32_t code_point) {
    note_run(runs, input, put_code_point(out, code_point));
}

// A character of `input` bytes whose UTF-8 is `packed` (encoding_tables.h):
// four bytes stored whatever its length (the output has room for three per
// input byte, and a packed character stands for at least two).
inline void put_packed(unsigned char*& out, ByteRunLog* runs, std::uint32_t input,
                       std::uint32_t packed, std::uint32_t length) {
    out[0] = static_cast<unsigned char>(packed);
    out[1] = static_cast<unsigned char>(packed >> 8);
    out[2] = static_cast<unsigned char>(packed >> 16);
    out[3] = static_cast<unsigned char>(packed >> 24);
    out += length;
    note_run(runs, input, length);
}

// A refused sequence of `input` bytes: the refused byte, noted.
inline void put_refused(unsigned char*& out, ByteRunLog* runs, std::uint32_t input) {
    *out++ = kRefusedByte;
    note_run(runs, input, 1);
}

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_DECODER_OUTPUT_H
