// SPDX-License-Identifier: MIT
// A piece larger than the engine takes in one call goes to it in parts. This
// program is linked with a build of the library whose parts are 7 bytes, so
// that every piece of more than 7 bytes (a whole document, a decoded block,
// the deferred bytes of a long token) takes that route: the events, positions
// and errors must be those of the same document fed in small pieces, which go
// to the engine whole.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "recorder.h"

namespace {

std::vector<std::string> events_of(const std::string& doc, std::size_t piece) {
    Recorder recorder(1);
    recorder.record_positions();
    recorder.feed(doc, piece);
    return recorder.events;
}

struct PartsCase {
    const char* label;
    std::string doc;
};

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

const std::string kLongComment = repeated("a long comment\r\n", 300);

const PartsCase kPartsCases[] = {
    {"UTF-8 text, CR LF, a long comment and attributes",
     "<?xml version=\"1.0\"?>\r\n<r a='x&amp;y'>\r\n text\r\n <!--" + kLongComment + "-->\r<b>" +
         repeated("t\xC3\xA9xt ", 500) + "</b></r>\r\n"},
    {"Shift_JIS text and a long comment, decoded",
     "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<r>" + repeated("\x93\xFA\x96\x7B\r\n", 400) +
         "<!--" + repeated("\x88\x9F", 3000) + "--></r>"},
    {"single-byte text, decoded", "<?xml version='1.0' encoding='windows-1251'?><r>" +
                                      repeated("\xCF\xF0\xE8\xE2\xE5\xF2 ", 300) + "</r>"},
    {"an error after a long text", "<r>" + repeated("text ", 2000) + "</r><x/>"},
    // Line ends after the root at every offset from a part's end.
    {"CR LF after the root, then an error", "<r>t</r>" + repeated("\r\n \r\n\r", 40) + "<x/>"},
    {"a cut character at the end", "<?xml version='1.0' encoding='EUC-JP'?><r>ab\x8F\xB0"},
};

void PrintTo(const PartsCase& c, std::ostream* os) { *os << c.label; }

class EngineParts : public ::testing::TestWithParam<PartsCase> {};

TEST_P(EngineParts, GiveTheEventsOfSmallPieces) {
    const std::string& doc = GetParam().doc;
    const std::vector<std::string> expected = events_of(doc, 1);
    ASSERT_GT(expected.size(), 1u);
    for (std::size_t piece : {0, 3, 64, 4096}) {
        const std::vector<std::string> events = events_of(doc, piece);
        EXPECT_TRUE(events == expected)
            << first_difference(events, expected) << "\npiece " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(SevenByteParts, EngineParts, ::testing::ValuesIn(kPartsCases),
                         [](const ::testing::TestParamInfo<PartsCase>& info) {
                             std::string name;
                             for (const char* c = info.param.label; *c != '\0'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace
