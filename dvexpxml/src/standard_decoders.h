// SPDX-License-Identifier: MIT
// The decoders of the encodings that the library decodes itself: the
// Encoding Standard's (by its algorithms and indexes, encoding_tables.h),
// UTF-32, and single-byte code pages that iconv knows (EBCDIC), each a
// TextDecoder.
#ifndef DVEXPXML_STANDARD_DECODERS_H
#define DVEXPXML_STANDARD_DECODERS_H

#include <cstdint>
#include <memory>

#include "text_decoder.h"

namespace dvexpxml::detail {

std::unique_ptr<TextDecoder> make_shift_jis_decoder();
std::unique_ptr<TextDecoder> make_euc_jp_decoder();
std::unique_ptr<TextDecoder> make_iso_2022_jp_decoder();
std::unique_ptr<TextDecoder> make_euc_kr_decoder();
// GBK decodes as gb18030.
std::unique_ptr<TextDecoder> make_gb18030_decoder();
std::unique_ptr<TextDecoder> make_big5_decoder();
// A single-byte encoding: ASCII below 0x80, `high` (0: no character) for
// bytes 0x80-0xFF.
std::unique_ptr<TextDecoder> make_single_byte_decoder(const std::uint16_t* high);
// x-user-defined: ASCII, and U+F780 + byte - 0x80 above.
std::unique_ptr<TextDecoder> make_x_user_defined_decoder();
// UTF-32 in one byte order (a byte-order mark is decoded as U+FEFF).
std::unique_ptr<TextDecoder> make_utf32_decoder(bool big_endian);
// UTF-32 in the order its first four bytes show (a byte-order mark, or a
// first character below U+0100); big-endian when they show none.
std::unique_ptr<TextDecoder> make_utf32_decoder_by_mark();
// UTF-16 in one byte order (surrogate pairs joined, a lone one refused).
std::unique_ptr<TextDecoder> make_utf16_decoder(bool big_endian);
// UTF-8 copied as it stands, for the engine to read.
std::unique_ptr<TextDecoder> make_utf8_decoder();
// A single-byte code page that iconv knows as `name` (EBCDIC ones among
// them), its table built from iconv now; null when iconv does not know the
// name or the encoding is not one character per byte. In an EBCDIC page NEL
// (0x15) is read as a line feed, the line end it stands for there.
std::unique_ptr<TextDecoder> make_iconv_single_byte_decoder(const char* name);

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_STANDARD_DECODERS_H
