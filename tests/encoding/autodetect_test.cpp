// SPDX-License-Identifier: MIT
// The openings of UTF-32 and EBCDIC documents, and the EBCDIC characters of
// a declaration read alike in every Latin code page.
#include <gtest/gtest.h>

#include "decoding.h"
#include "standard_decoders.h"
#include "xml_autodetect.h"

namespace {

using namespace encoding_test;
using dvexpxml::detail::detect_input_family;
using dvexpxml::detail::InputFamily;

InputFamily family(const std::string& bytes, bool complete = false) {
    return detect_input_family(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                               complete);
}

TEST(Autodetect, FirstFourBytes) {
    struct Case {
        std::string bytes;
        InputFamily family;
    };
    const Case cases[] = {
        {bytes_of({0x00, 0x00, 0xFE, 0xFF, 0, 0, 0, '<'}), InputFamily::utf32be},
        {bytes_of({0xFF, 0xFE, 0x00, 0x00, '<', 0, 0, 0}), InputFamily::utf32le},
        {bytes_of({0x00, 0x00, 0x00, 0x3C}), InputFamily::utf32be},
        {bytes_of({0x3C, 0x00, 0x00, 0x00}), InputFamily::utf32le},
        {"\x4C\x6F\xA7\x94\x93", InputFamily::ebcdic},
        // UTF-16 and ASCII forms are the engine's.
        {bytes_of({0xFF, 0xFE, '<', 0x00}), InputFamily::other},
        {bytes_of({0xFE, 0xFF, 0x00, '<'}), InputFamily::other},
        {bytes_of({0x3C, 0x00, 0x3F, 0x00}), InputFamily::other},
        {"<?xml", InputFamily::other},
        {"\xEF\xBB\xBF<", InputFamily::other},
        // Too short to tell.
        {bytes_of({0x00, 0x00}), InputFamily::undecided},
        {bytes_of({0xFF, 0xFE, 0x00}), InputFamily::undecided},
        {"\x4C\x6F", InputFamily::undecided},
        {"", InputFamily::undecided},
        {"<a", InputFamily::other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(family(c.bytes), c.family) << c.bytes.size();
    }
    // Once the input is complete, a short opening is the engine's.
    EXPECT_EQ(family(bytes_of({0x00, 0x00}), true), InputFamily::other);
    // No bytes at all, and no buffer.
    EXPECT_EQ(detect_input_family(nullptr, 0, false), InputFamily::undecided);
    EXPECT_EQ(detect_input_family(nullptr, 0, true), InputFamily::other);
}

TEST(Autodetect, EbcdicDeclarationCharactersAreTheSameInEveryLatinCodePage) {
    std::string ascii;
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char c = dvexpxml::detail::ebcdic_invariant_ascii(static_cast<unsigned char>(byte));
        if (c == '\0') {
            continue;
        }
        ascii += c;
        for (const char* name :
             {"IBM037", "IBM500", "IBM1047", "IBM1140", "IBM273", "IBM285", "IBM297"}) {
            auto decoder = dvexpxml::detail::make_iconv_single_byte_decoder(name);
            ASSERT_NE(decoder, nullptr) << name;
            const std::string expected(1, c);
            EXPECT_EQ(decode_text(*decoder, std::string(1, static_cast<char>(byte))), expected)
                << name << " " << std::hex << byte;
        }
    }
    // Every letter, digit and mark a declaration needs.
    for (char needed : std::string(
             "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 <?>=\"'-._:")) {
        EXPECT_NE(ascii.find(needed), std::string::npos) << needed;
    }
}

}  // namespace
