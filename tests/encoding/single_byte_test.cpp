// SPDX-License-Identifier: MIT
// The single-byte encodings against their index files, every byte;
// x-user-defined; and code pages built from iconv (EBCDIC among them).
#include <gtest/gtest.h>

#include <cstring>

#include "decoding.h"
#include "encoding_tables.h"
#include "single_byte_decoder.h"
#include "standard_decoders.h"

namespace {

using namespace encoding_test;
namespace tables = dvexpxml::detail::tables;

// Compares decoders that take one byte per character with index files and with known characters.
// For each table entry, the name leads to an index file, and a single input of all 256 bytes is
// checked against text and runs worked out from that file. Code pages obtained through iconv are
// tested by a few telling bytes, and by the names for which no decoder may be made. A null pointer
// is how such a name is turned down, so tests that go on to decode depend on the name being
// accepted.
std::string index_file_of(const std::string& name) {
    // This name has no index file of its own and reads the one of ISO-8859-8.
    std::string file = name == "ISO-8859-8-I" ? "iso-8859-8" : name;
    for (char& c : file) {
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return "index-" + file + ".txt";
}

TEST(SingleByte, EveryEncodingOfTheLabelTableHasItsTable) {
    // The other tests loop over whatever the table holds, so an entry that went missing would not
    // be noticed there.
    EXPECT_EQ(tables::kSingleByteIndexCount, 28u);
}

TEST(SingleByte, EveryByteOfEveryEncodingIsItsIndexCodePointOrRefused) {
    for (std::size_t i = 0; i < tables::kSingleByteIndexCount; ++i) {
        const std::string name = tables::kSingleByteIndexes[i].name;
        const Index index = read_index(index_file_of(name));
        std::string bytes;
        std::string expected;
        Runs runs;
        for (unsigned byte = 0; byte < 256; ++byte) {
            bytes += static_cast<char>(byte);
            std::string character = kRefused;
            if (byte < 0x80) {
                character = std::string(1, static_cast<char>(byte));
            } else if (index.count(byte - 0x80) != 0) {
                character = utf8(index.at(byte - 0x80));
            }
            expected += character;
            // Joins runs as the log does. The input length is 1 throughout, so comparing the
            // output length is enough; a refused 0x80, being one byte out, would extend the run of
            // the 128 ASCII bytes.
            if (!runs.empty() && runs.back()[1] == character.size()) {
                ++runs.back()[2];
            } else {
                runs.push_back({1, character.size(), 1});
            }
        }
        EXPECT_EQ(decode_whole(dvexpxml::detail::make_single_byte_decoder(
                                   tables::kSingleByteIndexes[i].code_points),
                               bytes),
                  (Decoded{expected, runs}))
            << name;
    }
}

TEST(SingleByte, Windows874HasTheBytesTis620Lacks) {
    for (std::size_t i = 0; i < tables::kSingleByteIndexCount; ++i) {
        if (std::strcmp(tables::kSingleByteIndexes[i].name, "windows-874") == 0) {
            auto decoder = dvexpxml::detail::make_single_byte_decoder(
                tables::kSingleByteIndexes[i].code_points);
            EXPECT_EQ(decode_text(*decoder, "\x80\x85\x91\x95\xA1"),
                      utf8(0x20AC) + utf8(0x2026) + utf8(0x2018) + utf8(0x2022) + utf8(0x0E01));
            return;
        }
    }
    // Reached when no entry had the name; without it the test would pass having decoded nothing.
    FAIL() << "no windows-874";
}

TEST(SingleByte, XUserDefinedMapsTheHighHalfToPrivateUse) {
    auto decoder = dvexpxml::detail::make_x_user_defined_decoder();
    // The offset is constant: 0x80 becomes U+F780 and 0xFF becomes U+F7FF.
    EXPECT_EQ(decode_text(*decoder, "a\x80\xFF"), "a" + utf8(0xF780) + utf8(0xF7FF));
}

TEST(CodePage, EbcdicCodePagesFromIconvReadTheDeclarationsOpening) {
    // "<?xml" in EBCDIC, the same in every Latin code page.
    const std::string opening = "\x4C\x6F\xA7\x94\x93";
    for (const char* name : {"IBM037", "IBM500", "IBM1047", "IBM1140", "IBM273"}) {
        auto decoder = dvexpxml::detail::make_iconv_single_byte_decoder(name);
        // Must stop here on null, as the next line dereferences the decoder.
        ASSERT_NE(decoder, nullptr) << name;
        EXPECT_EQ(decode_text(*decoder, opening), "<?xml") << name;
    }
}

TEST(CodePage, CodePagesDifferWhereTheyShould) {
    // 0x5A is "!" in IBM037 and "]" in IBM500; 0x9F is the euro sign in IBM1140.
    EXPECT_EQ(decode_text(*dvexpxml::detail::make_iconv_single_byte_decoder("IBM037"), "\x5A"),
              "!");
    EXPECT_EQ(decode_text(*dvexpxml::detail::make_iconv_single_byte_decoder("IBM500"), "\x5A"),
              "]");
    EXPECT_EQ(decode_text(*dvexpxml::detail::make_iconv_single_byte_decoder("IBM1140"), "\x9F"),
              utf8(0x20AC));
}

TEST(CodePage, RefusesWhatIsNotOneCharacterPerByte) {
    // The first four are real encodings, but they use more than one byte for some characters, so a
    // table of 256 entries cannot hold them.
    for (const char* name : {"SHIFT_JIS", "UTF-16", "UTF-8", "IBM930", "no-such-encoding"}) {
        EXPECT_EQ(dvexpxml::detail::make_iconv_single_byte_decoder(name), nullptr) << name;
    }
}

TEST(CodePage, ByteWithNoCharacterIsRefused) {
    std::uint32_t code_points[256];
    for (unsigned byte = 0; byte < 256; ++byte) {
        // Each byte maps to the code point of equal value, except that "A" has none. So "@" and
        // the refused "A" share a one-byte run, and 0xE9 takes two bytes in the next.
        code_points[byte] = byte == 0x41 ? dvexpxml::detail::kNoCodePoint : byte;
    }
    EXPECT_EQ(decode_whole(dvexpxml::detail::make_code_page_decoder(code_points), "@A\xE9"),
              (Decoded{"@" + kRefused + utf8(0xE9), {{1, 1, 2}, {1, 2, 1}}}));
}

}  // namespace

namespace {

TEST(CodePage, NamesWithIconvSuffixesAreNotHandedToIconv) {
    // IBM037 alone is accepted above, so it is the added characters that must cause the refusal.
    // In iconv implementations that know them, //IGNORE and //TRANSLIT change how unconvertible
    // characters are handled. "1BM037" begins with the digit one.
    for (const char* name :
         {"IBM037//IGNORE", "IBM037//TRANSLIT", "IBM037,x", "/IBM037", "1BM037", ""}) {
        EXPECT_EQ(dvexpxml::detail::make_iconv_single_byte_decoder(name), nullptr) << name;
    }
}

}  // namespace
