// SPDX-License-Identifier: MIT
// Names to routes: the Encoding Standard's labels, the engine's own names,
// UTF-32, the refused ones, and the rest left to iconv.
#include <gtest/gtest.h>

#include <cstring>

#include "decoding.h"
#include "encoding_catalog.h"
#include "encoding_tables.h"

namespace {

using namespace encoding_test;
using dvexpxml::detail::choose_encoding;
using dvexpxml::detail::EncodingRoute;

// Pins down how an encoding name becomes a route, and how a route becomes a decoder. Names go
// through choose_encoding, whose route and encoding name are compared with a hand-written list and
// then with the label table itself. Choices on the standard route are passed on to
// make_chosen_decoder, and a few short byte strings are decoded to show which mapping was picked.
// The last test covers is_engine_name, which is stricter about spelling than choose_encoding.
struct Case {
    const char* name;
    EncodingRoute route;
    // Null means that the choice must carry no encoding name, as with refused names and names the
    // table of labels does not know.
    const char* encoding;
};

TEST(Labels, NamesGoWhereTheyShould) {
    const Case cases[] = {
        {"Shift_JIS", EncodingRoute::standard, "Shift_JIS"},
        {" \tsjis\r\n", EncodingRoute::standard, "Shift_JIS"},
        {"WINDOWS-31J", EncodingRoute::standard, "Shift_JIS"},
        {"euc-jp", EncodingRoute::standard, "EUC-JP"},
        {"csISO2022JP", EncodingRoute::standard, "ISO-2022-JP"},
        {"ks_c_5601-1987", EncodingRoute::standard, "EUC-KR"},
        {"GB2312", EncodingRoute::standard, "GBK"},
        {"GB18030", EncodingRoute::standard, "gb18030"},
        {"big5-hkscs", EncodingRoute::standard, "Big5"},
        {"TIS-620", EncodingRoute::standard, "windows-874"},
        {"windows-1252", EncodingRoute::standard, "windows-1252"},
        {"x-cp1252", EncodingRoute::standard, "windows-1252"},
        // ISO-8859-1's and US-ASCII's other names keep Latin-1 and ASCII.
        {"latin1", EncodingRoute::iconv, "ISO-8859-1"},
        {"ISO_8859-1:1987", EncodingRoute::iconv, "ISO-8859-1"},
        {"ascii", EncodingRoute::iconv, "US-ASCII"},
        {"x-mac-cyrillic", EncodingRoute::standard, "x-mac-cyrillic"},
        {"koi8-u", EncodingRoute::standard, "KOI8-U"},
        {"x-user-defined", EncodingRoute::standard, "x-user-defined"},
        // The engine's own names stay the engine's.
        {"ISO-8859-1", EncodingRoute::engine, "ISO-8859-1"},
        {"us-ascii", EncodingRoute::engine, "US-ASCII"},
        {"UTF-8", EncodingRoute::engine, "UTF-8"},
        {"utf8", EncodingRoute::engine, "UTF-8"},
        {"UTF-16", EncodingRoute::engine, "UTF-16"},
        {"utf-16be", EncodingRoute::engine, "UTF-16BE"},
        {"ucs-2", EncodingRoute::engine, "UTF-16LE"},
        {"UTF-32", EncodingRoute::own, "UTF-32"},
        {"utf-32le", EncodingRoute::own, "UTF-32LE"},
        {"UCS-4BE", EncodingRoute::own, "UTF-32BE"},
        // Refused.
        {"ISO-2022-KR", EncodingRoute::unknown, nullptr},
        {"hz-gb-2312", EncodingRoute::unknown, nullptr},
        {"replacement", EncodingRoute::unknown, nullptr},
        {"UTF-7", EncodingRoute::unknown, nullptr},
        {"", EncodingRoute::unknown, nullptr},
        {"  ", EncodingRoute::unknown, nullptr},
        // Not the standard's.
        {"IBM850", EncodingRoute::iconv, nullptr},
        {"CP1125", EncodingRoute::iconv, nullptr},
        {"IBM037", EncodingRoute::iconv, nullptr},
        {"s jis", EncodingRoute::iconv, nullptr},
        {"sjis-but-a-name-far-longer-than-any-label-the-table-has-got-at-all", EncodingRoute::iconv,
         nullptr},
    };
    for (const Case& c : cases) {
        const auto choice = choose_encoding(c.name);
        EXPECT_EQ(choice.route, c.route) << c.name;
        // Null is checked by address and a name by its characters; the ASSERT ends the test before
        // a missing name is compared.
        if (c.encoding == nullptr) {
            EXPECT_EQ(choice.encoding, nullptr) << c.name;
        } else {
            ASSERT_NE(choice.encoding, nullptr) << c.name;
            EXPECT_STREQ(choice.encoding, c.encoding) << c.name;
        }
    }
}

TEST(Labels, EveryLabelOfTheTableFindsItsEncodingAndADecoderWhenTheStandardDecodesIt) {
    // Without a lower limit, an empty or truncated table would let the loop below pass having
    // checked little or nothing.
    ASSERT_GT(dvexpxml::detail::tables::kEncodingLabelCount, 200u);
    for (std::size_t i = 0; i < dvexpxml::detail::tables::kEncodingLabelCount; ++i) {
        const auto& entry = dvexpxml::detail::tables::kEncodingLabels[i];
        const auto choice = choose_encoding(entry.label);
        if (choice.route == EncodingRoute::standard) {
            EXPECT_STREQ(choice.encoding, entry.encoding) << entry.label;
            EXPECT_NE(dvexpxml::detail::make_chosen_decoder(choice), nullptr) << entry.label;
        } else {
            // A label may leave the standard route in three ways: the engine handles it, it is
            // refused, or it goes to iconv, which is allowed just for labels the table files under
            // windows-1252 (latin1, ascii and the like).
            EXPECT_TRUE(choice.route == EncodingRoute::engine ||
                        choice.route == EncodingRoute::unknown ||
                        (choice.route == EncodingRoute::iconv &&
                         std::strcmp(entry.encoding, "windows-1252") == 0))
                << entry.label;
        }
        // Strictly less than the label before it, so the table must be in strcmp order and a
        // duplicate label fails too.
        if (i > 0) {
            EXPECT_LT(
                std::strcmp(dvexpxml::detail::tables::kEncodingLabels[i - 1].label, entry.label),
                0);
        }
    }
}

TEST(Labels, ShiftJisKeepsBackslashAndTildeAsAscii) {
    auto decoder = dvexpxml::detail::make_chosen_decoder(choose_encoding("shift_jis"));
    // The three pairs reach separate areas of the index: 0x87 0x40 is pointer 6 * 188 = 1128, 0xED
    // 0x40 is 44 * 188 = 8272, and 0xFA 0x40 is 57 * 188 = 10716.
    EXPECT_EQ(decode_text(*decoder, "\\~\x87\x40\xED\x40\xFA\x40"),
              "\\~" + utf8(0x2460) + utf8(0x7E8A) + utf8(0x2170));
}

TEST(Labels, BrowsersCharactersWhereIconvGaveOthers) {
    // The temporary decoder lives until the whole expression ends, and decode_text returns its own
    // string, so nothing dangles.
    EXPECT_EQ(
        decode_text(*dvexpxml::detail::make_chosen_decoder(choose_encoding("EUC-JP")), "\xA1\xC1"),
        utf8(0xFF5E));
    // The label GB2312 selects GBK, so this pair is looked up as pointer 32 * 190 + 0xAA - 0x41 =
    // 6185.
    EXPECT_EQ(
        decode_text(*dvexpxml::detail::make_chosen_decoder(choose_encoding("GB2312")), "\xA1\xAA"),
        utf8(0x2014));
}

}  // namespace

namespace {

TEST(Labels, EngineNamesAsTheyStand) {
    // Letter case does not matter here.
    for (const char* name : {"UTF-8", "utf-16", "Utf-16BE", "UTF-16LE", "iso-8859-1", "US-ASCII"}) {
        EXPECT_TRUE(dvexpxml::detail::is_engine_name(name)) << name;
    }
    // Aliases and surrounding blanks do matter: "utf8" and "ucs-2" reach the engine through
    // choose_encoding, yet they are not engine names as they stand.
    for (const char* name : {"utf8", " UTF-8", "UTF-8 ", "ucs-2", "latin1", "", "UTF-"}) {
        EXPECT_FALSE(dvexpxml::detail::is_engine_name(name)) << name;
    }
}

}  // namespace
