// SPDX-License-Identifier: MIT
// Single-byte code pages that the Encoding Standard does not name (the EBCDIC
// ones among them), their table asked from iconv byte by byte when the
// decoder is made.
#include <iconv.h>

#include <cerrno>

#include "single_byte_decoder.h"
#include "standard_decoders.h"

namespace dvexpxml::detail {
namespace {

// An iconv descriptor, closed with its owner.
class Converter {
public:
    explicit Converter(const char* from) : m_descriptor(iconv_open("UTF-32BE", from)) {}
    ~Converter() {
        if (opened()) {
            iconv_close(m_descriptor);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool opened() const { return m_descriptor != reinterpret_cast<iconv_t>(-1); }

    // The code point of the one byte `byte`: kNoCodePoint when the code page
    // has none; false when the byte does not stand for exactly one
    // character on its own (a multibyte or stateful encoding).
    bool convert(unsigned char byte, std::uint32_t& code_point) {
        iconv(m_descriptor, nullptr, nullptr, nullptr, nullptr);
        char in[1] = {static_cast<char>(byte)};
        unsigned char out[8] = {};
        char* in_at = in;
        char* out_at = reinterpret_cast<char*>(out);
        std::size_t in_left = 1;
        std::size_t out_left = sizeof out;
        const std::size_t result = iconv(m_descriptor, &in_at, &in_left, &out_at, &out_left);
        if (result == static_cast<std::size_t>(-1)) {
            code_point = kNoCodePoint;
            return errno == EILSEQ;
        }
        if (sizeof out - out_left != 4) {
            return false;
        }
        code_point = (std::uint32_t{out[0]} << 24) | (std::uint32_t{out[1]} << 16) |
                     (std::uint32_t{out[2]} << 8) | out[3];
        return true;
    }

private:
    iconv_t m_descriptor;
};

// A name as XML writes an encoding's: a letter, then letters, digits, '.',
// '_', '-'. Anything else (iconv's "//IGNORE" suffixes above all) is not
// handed to iconv.
bool is_encoding_name(const char* name) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!letter(name[0])) {
        return false;
    }
    for (const char* at = name + 1; *at != '\0'; ++at) {
        if (!letter(*at) && !(*at >= '0' && *at <= '9') && *at != '.' && *at != '_' && *at != '-') {
            return false;
        }
    }
    return true;
}

// EBCDIC text ends its lines with NL (0x15, U+0085 NEL), which XML 1.0 does
// not read as a line end: in a code page that writes LF as 0x25 (EBCDIC's),
// NEL is read as LF, as XML 1.1 reads it, so that a document's lines end
// where its writer ended them.
void read_next_line_as_line_feed(std::uint32_t* code_points) {
    constexpr std::uint32_t kNextLine = 0x85;
    if (code_points[0x25] != '\n') {
        return;
    }
    for (int byte = 0; byte < 256; ++byte) {
        if (code_points[byte] == kNextLine) {
            code_points[byte] = '\n';
        }
    }
}

}  // namespace

std::unique_ptr<TextDecoder> make_iconv_single_byte_decoder(const char* name) {
    if (!is_encoding_name(name)) {
        return nullptr;
    }
    Converter converter(name);
    if (!converter.opened()) {
        return nullptr;
    }
    std::uint32_t code_points[256];
    for (int byte = 0; byte < 256; ++byte) {
        if (!converter.convert(static_cast<unsigned char>(byte), code_points[byte])) {
            return nullptr;
        }
    }
    read_next_line_as_line_feed(code_points);
    return make_code_page_decoder(code_points);
}

}  // namespace dvexpxml::detail
