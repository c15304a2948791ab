// SPDX-License-Identifier: MIT
// A UTF-8 document written in another encoding through iconv, one character
// at a time, with the offset in the encoded bytes of every character's start
// in the UTF-8 bytes: what a span of the UTF-8 document becomes in its twin.
#ifndef DVEXPXML_TESTS_EVENTS_ENCODED_TWIN_H
#define DVEXPXML_TESTS_EVENTS_ENCODED_TWIN_H

#include <iconv.h>

#include <string>
#include <vector>

struct EncodedTwin {
    bool ok = false;                // every character could be written
    std::string bytes;              // the document in the other encoding
    std::vector<long long> offset;  // offset[i]: where UTF-8 byte i's character begins
};

// The length of the UTF-8 sequence that `lead` begins.
inline std::size_t utf8_sequence_length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// `utf8` in `encoding` (an iconv name of a stateless encoding). The UTF-8
// bytes inside a character map to its start.
inline EncodedTwin encoded_twin(const std::string& utf8, const char* encoding) {
    EncodedTwin twin;
    iconv_t descriptor = iconv_open(encoding, "UTF-8");
    if (descriptor == reinterpret_cast<iconv_t>(-1)) return twin;
    twin.ok = true;
    for (std::size_t at = 0; at < utf8.size() && twin.ok;) {
        std::size_t length = utf8_sequence_length(static_cast<unsigned char>(utf8[at]));
        if (at + length > utf8.size()) length = utf8.size() - at;
        std::string in = utf8.substr(at, length);
        char out[16];
        char* in_at = in.data();
        char* out_at = out;
        std::size_t in_left = length;
        std::size_t out_left = sizeof out;
        twin.ok =
            iconv(descriptor, &in_at, &in_left, &out_at, &out_left) != static_cast<std::size_t>(-1);
        for (std::size_t k = 0; k < length; ++k)
            twin.offset.push_back(static_cast<long long>(twin.bytes.size()));
        twin.bytes.append(out, sizeof out - out_left);
        at += length;
    }
    twin.offset.push_back(static_cast<long long>(twin.bytes.size()));
    iconv_close(descriptor);
    return twin;
}

#endif  // DVEXPXML_TESTS_EVENTS_ENCODED_TWIN_H
