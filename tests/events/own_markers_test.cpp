// SPDX-License-Identifier: MIT
// The comment and CDATA markers and the whitespace set are exported pointers
// an owner may point at texts of its own. While they point at the library's
// own texts the parser takes shortcuts that rely on what those texts are and
// how the engine cuts the constructs; with the same texts elsewhere it takes
// the general path. Both must give one stream.
#include <gtest/gtest.h>

#include <string>

#include "golden_docs.h"
#include "recorder.h"

namespace {

// Points the four markers and the whitespace set at copies of their texts
// while it lives.
class MarkerCopies {
public:
    MarkerCopies()
        : m_saved{lex_cdata_begin, lex_cdata_end, lex_comment_begin, lex_comment_end,
                  lex_xml_whiteset},
          m_copies{lex_cdata_begin, lex_cdata_end, lex_comment_begin, lex_comment_end,
                   lex_xml_whiteset} {
        lex_cdata_begin = m_copies[0].c_str();
        lex_cdata_end = m_copies[1].c_str();
        lex_comment_begin = m_copies[2].c_str();
        lex_comment_end = m_copies[3].c_str();
        lex_xml_whiteset = m_copies[4].c_str();
    }
    ~MarkerCopies() {
        lex_cdata_begin = m_saved[0];
        lex_cdata_end = m_saved[1];
        lex_comment_begin = m_saved[2];
        lex_comment_end = m_saved[3];
        lex_xml_whiteset = m_saved[4];
    }
    MarkerCopies(const MarkerCopies&) = delete;
    MarkerCopies& operator=(const MarkerCopies&) = delete;

private:
    const char* m_saved[5];
    std::string m_copies[5];
};

std::vector<std::string> events_of(const std::string& doc, int keep_white, std::size_t piece) {
    Recorder recorder(keep_white);
    recorder.feed(doc, piece);
    return recorder.events;
}

TEST(OwnMarkers, CopiesOfTheMarkerTextsGiveTheSameEventsForEveryGoldenDocument) {
    const std::vector<GoldenDoc> docs = golden_docs();
    for (const GoldenDoc& golden : docs) {
        const std::string& doc = golden.bytes;
        for (int keep_white : {0, 1}) {
            for (std::size_t piece : {1, 7, 0}) {
                const std::vector<std::string> own = events_of(doc, keep_white, piece);
                MarkerCopies copies;
                const std::vector<std::string> general = events_of(doc, keep_white, piece);
                EXPECT_EQ(general, own) << golden.name << " keep_white=" << keep_white << " piece "
                                        << piece << ": " << first_difference(general, own);
            }
        }
    }
    EXPECT_FALSE(docs.empty()) << test_paths::golden_dir;
}

// Comments and CDATA sections in UTF-16, whose chunks the engine converts
// before handing them over.
TEST(OwnMarkers, CopiesGiveTheSameEventsForConvertedText) {
    const std::string utf8 =
        "<r><!----><!-->--><!---a--><![CDATA[]]]]><![CDATA[a]b]]c]]]>"
        "<![CDATA[x\n]\n]]\n]]><!-- " +
        std::string(3000, 'c') + " --></r>";
    std::string utf16le;
    for (char c : utf8) {
        utf16le += c;
        utf16le += '\0';
    }
    for (std::size_t piece : {1, 3, 0}) {
        const std::vector<std::string> own = events_of(utf16le, 0, piece);
        MarkerCopies copies;
        EXPECT_EQ(events_of(utf16le, 0, piece), own) << "piece " << piece;
        EXPECT_EQ(own.size(), 9u) << "piece " << piece;
    }
}

}  // namespace
