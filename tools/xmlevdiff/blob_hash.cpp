// SPDX-License-Identifier: MIT
#include "blob_hash.h"

#include <cstdint>

namespace {

// SHA-1 (FIPS 180-4), fed in pieces.
class Sha1 {
public:
    // Each 64 bytes gathered are compressed at once, so m_filled is below 64 on return.
    void add(const char* data, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) {
            m_block[m_filled++] = static_cast<unsigned char>(data[i]);
            if (m_filled == sizeof m_block) compress();
        }
        m_length += length;
    }

    // Good for one call: the padding goes through add() and changes the state.
    std::string hex() {
        // Taken before the padding, which add() counts in m_length too.
        std::uint64_t bits = m_length * 8;
        const char one = static_cast<char>(0x80);
        add(&one, 1);
        // Stopping at byte 56 leaves room for the 8 length bytes. If 60 bytes are filled after the
        // 0x80, four zeros end that block, compress() sets m_filled to 0, and 56 more follow in
        // the next.
        const char zero = 0;
        while (m_filled != 56) add(&zero, 1);
        // The eighth length byte fills the block, so the last compress() runs inside add().
        for (int shift = 56; shift >= 0; shift -= 8) {
            char byte = static_cast<char>((bits >> shift) & 0xFF);
            add(&byte, 1);
        }
        static const char kDigits[] = "0123456789abcdef";
        std::string out;
        for (std::uint32_t word : m_state) {
            for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[(word >> shift) & 0xF];
        }
        return out;
    }

private:
    // `n` must be 1 to 31, as a shift by 32 is undefined.
    static std::uint32_t rotate(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

    void compress() {
        std::uint32_t w[80];
        for (int t = 0; t < 16; ++t) {
            // Big-endian whatever the host's byte order: 61 62 63 80 gives 0x61626380.
            w[t] = std::uint32_t{m_block[4 * t]} << 24 | std::uint32_t{m_block[4 * t + 1]} << 16 |
                   std::uint32_t{m_block[4 * t + 2]} << 8 | std::uint32_t{m_block[4 * t + 3]};
        }
        for (int t = 16; t < 80; ++t) w[t] = rotate(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
        std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3],
                      e = m_state[4];
        for (int t = 0; t < 80; ++t) {
            std::uint32_t f, k;
            if (t < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (t < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (t < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            std::uint32_t next = rotate(a, 5) + f + e + k + w[t];
            e = d;
            d = c;
            c = rotate(b, 30);
            b = a;
            a = next;
        }
        m_state[0] += a;
        m_state[1] += b;
        m_state[2] += c;
        m_state[3] += d;
        m_state[4] += e;
        // Without this the next byte would be stored past the end of m_block.
        m_filled = 0;
    }

    std::uint32_t m_state[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    unsigned char m_block[64] = {};
    std::size_t m_filled = 0;
    std::uint64_t m_length = 0;
};

}  // namespace

std::string git_blob_name(const std::string& content) {
    Sha1 sha;
    // For the content "hi" the hash runs over "blob 2", a NUL and two bytes, 9 in all.
    std::string prefix = "blob " + std::to_string(content.size());
    sha.add(prefix.c_str(), prefix.size() + 1);  // the NUL ends the prefix
    sha.add(content.data(), content.size());
    return sha.hex();
}
