// SPDX-License-Identifier: MIT
// The document's first four bytes against the openings of UTF-32 and EBCDIC
// documents, and the EBCDIC characters a declaration is written in.
#include "xml_autodetect.h"

#include <cstring>

namespace dvexpxml::detail {
namespace {

struct Opening {
    unsigned char bytes[4];
    InputFamily family;
};

// A byte-order mark, or "<" as the first character.
constexpr Opening kOpenings[] = {
    {{0x00, 0x00, 0xFE, 0xFF}, InputFamily::utf32be},
    {{0xFF, 0xFE, 0x00, 0x00}, InputFamily::utf32le},
    {{0x00, 0x00, 0x00, 0x3C}, InputFamily::utf32be},
    {{0x3C, 0x00, 0x00, 0x00}, InputFamily::utf32le},
    {{0x4C, 0x6F, 0xA7, 0x94}, InputFamily::ebcdic},
};

}  // namespace

InputFamily detect_input_family(const unsigned char* bytes, std::size_t length, bool complete) {
    if (length == 0) {
        // No bytes yet (`bytes` may then be null).
        return complete ? InputFamily::other : InputFamily::undecided;
    }
    const std::size_t compared = length < 4 ? length : 4;
    bool could_open = false;
    for (const Opening& opening : kOpenings) {
        if (std::memcmp(bytes, opening.bytes, compared) == 0) {
            if (compared == 4) {
                return opening.family;
            }
            could_open = true;
        }
    }
    return could_open && !complete ? InputFamily::undecided : InputFamily::other;
}

char ebcdic_invariant_ascii(unsigned char byte) {
    // Letters: a-i 81-89, j-r 91-99, s-z A2-A9; capitals 40 higher; digits F0-F9.
    static const char kLetters[] = "abcdefghi\0\0\0\0\0\0\0jklmnopqr\0\0\0\0\0\0\0\0stuvwxyz";
    if (byte >= 0x81 && byte <= 0xA9) {
        return kLetters[byte - 0x81];
    }
    if (byte >= 0xC1 && byte <= 0xE9) {
        const char letter = kLetters[byte - 0xC1];
        return letter != '\0' ? static_cast<char>(letter - 'a' + 'A') : '\0';
    }
    if (byte >= 0xF0 && byte <= 0xF9) {
        return static_cast<char>('0' + (byte - 0xF0));
    }
    switch (byte) {
        case 0x40:
            return ' ';
        case 0x05:
            return '\t';
        case 0x0D:
            return '\r';
        case 0x25:
            return '\n';
        case 0x15:
            return '\n';
        case 0x4C:
            return '<';
        case 0x6F:
            return '?';
        case 0x6E:
            return '>';
        case 0x7E:
            return '=';
        case 0x7F:
            return '"';
        case 0x7D:
            return '\'';
        case 0x60:
            return '-';
        case 0x4B:
            return '.';
        case 0x6D:
            return '_';
        case 0x7A:
            return ':';
        default:
            return '\0';
    }
}

}  // namespace dvexpxml::detail
