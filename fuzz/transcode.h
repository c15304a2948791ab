// SPDX-License-Identifier: MIT
// Re-encoding of UTF-8 text for the encodings harness.
#ifndef DVEXPXML_FUZZ_TRANSCODE_H
#define DVEXPXML_FUZZ_TRANSCODE_H

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// The code points of strict UTF-8 `text` (no overlong forms, no surrogates,
// nothing past U+10FFFF); false when `text` is not such UTF-8.
bool decode_utf8(const std::string& text, std::vector<uint32_t>& code_points);

// UTF-16 in the given byte order, surrogate pairs above U+FFFF.
std::string encode_utf16(const std::vector<uint32_t>& code_points, bool big_endian);

// ISO-8859-1; false when a code point lies above U+00FF.
bool encode_latin1(const std::vector<uint32_t>& code_points, std::string& out);

// `utf8` written in `encoding` by iconv; false when iconv cannot write every
// character or reading the result back would not give `utf8` again (Shift_JIS
// reads its backslash byte as a yen sign, for one).
bool encode_iconv(const std::string& utf8, const char* encoding, std::string& out);

}  // namespace fuzz

#endif  // DVEXPXML_FUZZ_TRANSCODE_H
