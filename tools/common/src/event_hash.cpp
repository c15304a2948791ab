// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/event_hash.h>

#include <cstring>

namespace {

__extension__ typedef unsigned __int128 Wide;

const std::uint64_t kMultiplier = 0x9fb21c651e98df25ULL;
const std::uint64_t kSeed = 0x243f6a8885a308d3ULL;

// Folds a 64x64 product: every input bit reaches every output bit.
std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    Wide product = static_cast<Wide>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

std::uint64_t load64(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

std::uint32_t load32(const char* p) {
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The last 1 to 7 bytes as one word, every byte in it (the loads overlap
// when `count` is not 4): read without a call to copy them.
std::uint64_t tail_of(const char* p, std::size_t count) {
    if (count >= 4) return load32(p) | static_cast<std::uint64_t>(load32(p + count - 4)) << 32;
    return static_cast<unsigned char>(p[0]) |
           static_cast<std::uint64_t>(static_cast<unsigned char>(p[count / 2])) << 8 |
           static_cast<std::uint64_t>(static_cast<unsigned char>(p[count - 1])) << 16;
}

}  // namespace

std::uint64_t hash_event_bytes(const char* data, std::size_t length) {
    std::uint64_t h = kSeed ^ (length * kMultiplier);
    std::size_t i = 0;
    for (; i + 16 <= length; i += 16) {
        h = mix(load64(data + i) ^ h, load64(data + i + 8) ^ kMultiplier);
    }
    if (i + 8 <= length) {
        h = mix(load64(data + i) ^ h, kMultiplier);
        i += 8;
    }
    std::uint64_t tail = i < length ? tail_of(data + i, length - i) : 0;
    return mix(tail ^ h, kMultiplier ^ length);
}
