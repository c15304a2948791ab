// SPDX-License-Identifier: MIT
// The decoder of any single-byte encoding, from its 256 code points.
#ifndef DVEXPXML_SINGLE_BYTE_DECODER_H
#define DVEXPXML_SINGLE_BYTE_DECODER_H

#include <cstdint>
#include <memory>

#include "text_decoder.h"

namespace dvexpxml::detail {

// What a code-page table holds for a byte with no character.
constexpr std::uint32_t kNoCodePoint = 0xFFFFFFFF;

// Decodes every byte as `code_points[byte]` (256 entries; kNoCodePoint, a
// surrogate or one above U+FFFF is refused).
std::unique_ptr<TextDecoder> make_code_page_decoder(const std::uint32_t* code_points);

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_SINGLE_BYTE_DECODER_H
