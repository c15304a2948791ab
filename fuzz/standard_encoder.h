// SPDX-License-Identifier: MIT
// Encoders for the encodings the library decodes itself, made from its own
// decoders: a code point is written as the first sequence that the decoder
// reads as that code point alone, so that whatever the encoder writes the
// decoder reads back (the harness then tests the parser's route, not a
// second opinion of the mapping).
#ifndef DVEXPXML_FUZZ_STANDARD_ENCODER_H
#define DVEXPXML_FUZZ_STANDARD_ENCODER_H

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// `code_points` in `encoding`: KOI8-R, EUC-JP, Shift_JIS, EUC-KR, GBK, Big5,
// gb18030, ISO-2022-JP (ASCII, katakana and JIS X 0208 modes), UTF-32LE or
// UTF-32BE. False when some character has no sequence in it.
bool encode_standard(const std::vector<uint32_t>& code_points, const char* encoding,
                     std::string& out);

}  // namespace fuzz

#endif  // DVEXPXML_FUZZ_STANDARD_ENCODER_H
