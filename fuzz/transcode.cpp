// SPDX-License-Identifier: MIT
// Strict UTF-8 decoding and UTF-16 / ISO-8859-1 encoding; other encodings
// through iconv.
#include "transcode.h"

#include <iconv.h>

namespace fuzz {
namespace {

// Length of the sequence a lead byte opens, 0 for a byte that opens none.
int sequence_length(uint8_t lead) {
    if (lead < 0x80) return 1;
    // 0xc0 and 0xc1 are left out because they could only open overlong forms of ASCII.
    if (lead >= 0xc2 && lead <= 0xdf) return 2;
    if (lead >= 0xe0 && lead <= 0xef) return 3;
    // Leads from 0xf5 up would pass U+10FFFF. They reach the final return, as do the continuation
    // bytes 0x80 to 0xbf.
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    return 0;
}

// The smallest code point a sequence of `length` bytes may carry.
uint32_t smallest_for(int length) {
    // Indexed by length, so callers must pass 1 to 4; entry 0 only pads the table.
    static const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    return smallest[length];
}

// `text` converted by iconv from `from` to `to`; false when it cannot be.
bool convert(const std::string& text, const char* from, const char* to, std::string& out) {
    iconv_t descriptor = iconv_open(to, from);
    if (descriptor == reinterpret_cast<iconv_t>(-1)) return false;
    std::string input = text;
    // Room for four bytes per input byte, plus some for a byte order mark or shift sequences.
    // Output that needs more makes iconv fail, and so this function.
    out.assign(text.size() * 4 + 16, '\0');
    char* in = &input[0];
    size_t in_left = input.size();
    char* to_at = &out[0];
    size_t out_left = out.size();
    const size_t failed = static_cast<size_t>(-1);
    // The second call, without input, writes what a stateful encoding needs to return to its
    // initial state, such as the closing escape of ISO-2022-JP.
    bool ok = iconv(descriptor, &in, &in_left, &to_at, &out_left) != failed &&
              iconv(descriptor, nullptr, nullptr, &to_at, &out_left) != failed;
    iconv_close(descriptor);
    out.resize(out.size() - out_left);
    return ok;
}

void put_unit(std::string& out, uint32_t unit, bool big_endian) {
    char high = static_cast<char>(unit >> 8);
    char low = static_cast<char>(unit & 0xff);
    out += big_endian ? high : low;
    out += big_endian ? low : high;
}

}  // namespace

bool encode_iconv(const std::string& utf8, const char* encoding, std::string& out) {
    std::string back;
    return convert(utf8, "UTF-8", encoding, out) && convert(out, encoding, "UTF-8", back) &&
           back == utf8;
}

bool decode_utf8(const std::string& text, std::vector<uint32_t>& code_points) {
    code_points.clear();
    for (size_t i = 0; i < text.size();) {
        uint8_t lead = static_cast<uint8_t>(text[i]);
        int length = sequence_length(lead);
        if (length == 0 || i + static_cast<size_t>(length) > text.size()) return false;
        // The mask drops the length bits of the lead: 0x1f stays for two bytes, 0x0f for three,
        // 0x07 for four.
        uint32_t value = length == 1 ? lead : lead & (0x7fu >> length);
        for (int k = 1; k < length; ++k) {
            uint8_t next = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xc0) != 0x80) return false;
            value = (value << 6) | (next & 0x3fu);
        }
        bool surrogate = value >= 0xd800 && value <= 0xdfff;
        // Catches what the lead alone cannot: e0 80 80 decodes to 0, below 0x800, and f4 90 80 80
        // to 0x110000. Code points already decoded stay in the vector on failure.
        if (value < smallest_for(length) || surrogate || value > 0x10ffff) return false;
        code_points.push_back(value);
        i += static_cast<size_t>(length);
    }
    return true;
}

std::string encode_utf16(const std::vector<uint32_t>& code_points, bool big_endian) {
    std::string out;
    for (uint32_t value : code_points) {
        if (value < 0x10000) {
            put_unit(out, value, big_endian);
            continue;
        }
        // U+1F600 becomes 0xf600, whose upper ten bits 0x3d give d83d and lower ten bits 0x200
        // give de00.
        value -= 0x10000;
        put_unit(out, 0xd800 + (value >> 10), big_endian);
        put_unit(out, 0xdc00 + (value & 0x3ff), big_endian);
    }
    return out;
}

bool encode_latin1(const std::vector<uint32_t>& code_points, std::string& out) {
    out.clear();
    for (uint32_t value : code_points) {
        if (value > 0xff) return false;
        out += static_cast<char>(value);
    }
    return true;
}

}  // namespace fuzz
