// SPDX-License-Identifier: MIT
// Documents in the encodings the library decodes itself give the events,
// texts and positions of their UTF-8 form, fed whole and in pieces; a
// sequence the encoding refuses is the error bad UTF-8 gives at that place;
// UTF-32 and EBCDIC are found from the first bytes, with and without a
// declaration.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "iconv_text.h"
#include "recorder.h"

namespace {

// `utf8` written in `encoding` by iconv, checked to read back the same.
std::string written_in(const std::string& utf8, const char* encoding) {
    std::string bytes;
    std::string back;
    EXPECT_TRUE(iconv_convert(utf8, "UTF-8", encoding, bytes)) << encoding;
    EXPECT_TRUE(iconv_convert(bytes, encoding, "UTF-8", back) && back == utf8) << encoding;
    return bytes;
}

std::vector<std::string> events_of(const std::string& doc, std::size_t piece,
                                   const char* owner = nullptr) {
    Recorder recorder(0, owner);
    recorder.record_positions();
    recorder.feed(doc, piece);
    return recorder.events;
}

const std::size_t kPieces[] = {1, 7, 0};

const char kByteOrderMark[] = "\xEF\xBB\xBF";

// The events with the first one's declared name made `name` (its position kept).
std::vector<std::string> declaring(std::vector<std::string> events, const std::string& name) {
    std::string& first = events.front();
    const std::size_t at = first.find(" encoding ");
    EXPECT_NE(at, std::string::npos) << first;
    first = first.substr(0, at) + " encoding " + name;
    return events;
}

// Japanese text every encoding below writes alike, with a backslash and a
// tilde (ASCII in the Encoding Standard's Shift_JIS), half-width katakana
// (not in ISO-2022-JP's JIS X 0208: only where the encoding has them).
std::string japanese_body(bool katakana) {
    const std::string words =
        std::string("日本語 テキスト 文書\\構造~比較") + (katakana ? " ｶﾀｶﾅ" : "");
    std::string lines;
    for (int i = 0; i < 40; ++i) lines += words + " " + std::to_string(i) + "\n";
    return "<!DOCTYPE 文書 [\n<!ENTITY e \"" + words + "\">\n]>\n<!-- " + words +
           " -->\n<文書 属性=\"" + words + "\" b='&#x41; " + words + "'>\r\n  " + words +
           " &e; &amp;\r\n  <![CDATA[" + words + " <x>]]>\n  <?pi " + words + "?>\n  <要素>" +
           lines + "</要素>\n</文書>\n";
}

// The declaration naming `name`, padded to 12 characters of name.
std::string declaration(const std::string& name) {
    return "<?xml version=\"1.0\" encoding=\"" + name + "\"" + std::string(12 - name.size(), ' ') +
           "?>\r\n";
}

struct Form {
    const char* declared;  // the name in the declaration
    const char* iconv;     // what iconv writes it with
    bool katakana;         // whether it writes half-width katakana
    bool mark;             // whether iconv writes a byte-order mark
};

// The same document in every form: the events of its UTF-8 form but for the
// declaration's name, at every piece size.
TEST(StandardEncodings, OneDocumentInEveryFormGivesTheSameEventsAndPositions) {
    const Form forms[] = {
        {"Shift_JIS", "CP932", true, false},
        {"EUC-JP", "EUC-JP", true, false},
        {"ISO-2022-JP", "ISO-2022-JP", false, false},
        {"UTF-16", "UTF-16", true, true},
        {"UTF-16", "UTF-16LE", true, false},
        {"UTF-32", "UTF-32BE", true, false},
        {"UTF-32", "UTF-32LE", true, false},
        {"UTF-32", "UTF-32", true, true},
        {"UTF-8", "UTF-8", true, false},
    };
    for (const Form& form : forms) {
        const std::string body = japanese_body(form.katakana);
        // The engine counts a byte-order mark as a column of the first line.
        const std::string mark = form.mark ? kByteOrderMark : "";
        const std::vector<std::string> expected =
            declaring(events_of(mark + declaration("UTF-8") + body, 0), form.declared);
        ASSERT_EQ(expected.back().rfind("error ", 0), std::string::npos) << expected.back();
        const std::string doc = written_in(declaration(form.declared) + body, form.iconv);
        for (std::size_t piece : kPieces) {
            EXPECT_EQ(events_of(doc, piece), expected) << form.iconv << " piece " << piece;
        }
    }
}

// Pieces cut at every place of a short document with escape sequences and
// four-byte sequences.
TEST(StandardEncodings, EscapesAndFourByteSequencesCutAnywhere) {
    const Form forms[] = {{"ISO-2022-JP", "ISO-2022-JP", false, false},
                          {"gb18030", "GB18030", true, false}};
    const std::string body = "<r a=\"日本\">文書\xF0\x9F\x98\x80€ テキスト</r>";
    for (const Form& form : forms) {
        const std::string text = form.katakana ? body : "<r a=\"日本\">文書 テキスト</r>";
        std::vector<std::string> expected = events_of(declaration("UTF-8") + text, 0);
        expected.front() = std::string("1:0 xmldecl version 1.0 encoding ") + form.declared;
        const std::string doc = written_in(declaration(form.declared) + text, form.iconv);
        for (std::size_t cut = 1; cut < doc.size(); ++cut) {
            Recorder recorder;
            recorder.record_positions();
            recorder.feed_cut(doc, {cut});
            ASSERT_EQ(recorder.events, expected) << form.declared << " cut at " << cut;
        }
    }
}

struct Refusal {
    const char* declared;
    std::string bad;  // a sequence the encoding refuses
};

// A refused sequence in text, an attribute value, a comment and a name is
// the error (and the position) that the byte 0xFF gives in UTF-8 there.
TEST(StandardEncodings, RefusedSequencesAreErrorsWhereBadUTF8Would) {
    const Refusal refusals[] = {
        {"Shift_JIS", "\xA0"},           {"Shift_JIS", "\x85\xFD"}, {"EUC-JP", "\x8E\xE0"},
        {"EUC-JP", "\x8F\xA2\xA1"},      {"ISO-2022-JP", "\x0E"},   {"EUC-KR", "\xC9\x30"},
        {"gb18030", "\x84\x31\xA5\x30"}, {"Big5", "\x80"},          {"windows-874", "\xDB"},
    };
    const std::string places[][2] = {{"<r>ab", "cd</r>"},
                                     {"<r a=\"ab", "cd\"/>"},
                                     {"<r><!-- ab", "cd --></r>"},
                                     {"<r><ab", "cd/></r>"}};
    for (const Refusal& refusal : refusals) {
        for (const auto& place : places) {
            std::vector<std::string> expected =
                events_of(declaration("UTF-8") + place[0] + "\xFF" + place[1], 0);
            ASSERT_EQ(expected.back().rfind("error ", 0), 0u) << place[0];
            expected.front() = std::string("1:0 xmldecl version 1.0 encoding ") + refusal.declared;
            const std::string doc =
                declaration(refusal.declared) + place[0] + refusal.bad + place[1];
            for (std::size_t piece : kPieces) {
                EXPECT_EQ(events_of(doc, piece), expected)
                    << refusal.declared << " " << place[0] << " piece " << piece;
            }
        }
    }
}

std::string utf32(const std::string& utf8, bool big_endian, bool mark) {
    return written_in((mark ? "\xEF\xBB\xBF" : "") + utf8, big_endian ? "UTF-32BE" : "UTF-32LE");
}

// UTF-32 in either order, with and without a byte-order mark, with and
// without a declaration; named by the owner too.
TEST(StandardEncodings, Utf32FoundFromItsFirstBytes) {
    const std::string body = "<r a=\"日本\">\xF0\x9F\x98\x80 テキスト</r>\n";
    const std::vector<std::string> plain = events_of(body, 0);
    for (bool big_endian : {true, false}) {
        for (bool mark : {false, true}) {
            for (bool declared : {false, true}) {
                const std::string start = mark ? kByteOrderMark : "";
                std::vector<std::string> expected =
                    events_of(start + (declared ? declaration("UTF-8") : "") + body, 0);
                ASSERT_EQ(expected.back().rfind("error ", 0), std::string::npos);
                if (declared) expected = declaring(expected, "UTF-32");
                const std::string doc =
                    utf32((declared ? declaration("UTF-32") : "") + body, big_endian, mark);
                for (std::size_t piece : kPieces) {
                    EXPECT_EQ(events_of(doc, piece), expected)
                        << big_endian << mark << declared << " piece " << piece;
                }
            }
        }
        const char* owner = big_endian ? "UTF-32BE" : "UTF-32LE";
        EXPECT_EQ(events_of(utf32(body, big_endian, false), 7, owner), plain) << owner;
    }
}

// UTF-32 that is not: a surrogate and a value above U+10FFFF.
TEST(StandardEncodings, Utf32RefusesWhatIsNoCharacter) {
    for (const char* bad : {"\x00\x00\xD8\x00", "\x00\x11\x00\x00"}) {
        std::string doc =
            utf32("<r>a", true, false) + std::string(bad, 4) + utf32("</r>", true, false);
        const std::vector<std::string> expected = events_of("<r>a\xFF</r>", 0);
        EXPECT_EQ(events_of(doc, 0), expected);
        EXPECT_EQ(events_of(doc, 1), expected);
    }
}

// EBCDIC: the code page that the EBCDIC declaration names, and one the
// owner names for a document without a declaration.
TEST(StandardEncodings, EbcdicReadThroughTheCodePageItsDeclarationNames) {
    const std::string body = "<r a=\"x\">Grüße [1] !</r>\n";
    for (const char* page : {"IBM037", "IBM500", "IBM1047", "IBM1140", "IBM273"}) {
        const std::string utf8 =
            std::string("<?xml version=\"1.0\" encoding=\"") + page + "\"?>\n" + body;
        std::vector<std::string> expected =
            events_of(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"") +
                          std::string(std::strlen(page) - 5, ' ') + "?>\n" + body,
                      0);
        expected.front() = std::string("1:0 xmldecl version 1.0 encoding ") + page;
        // Expected positions: the declaration is as long as the UTF-8 one once padded.
        const std::string doc = written_in(utf8, page);
        ASSERT_EQ(doc.compare(0, 4, "\x4C\x6F\xA7\x94"), 0) << page;
        for (std::size_t piece : kPieces) {
            const std::vector<std::string> events = events_of(doc, piece);
            ASSERT_FALSE(events.empty()) << page;
            EXPECT_EQ(events.back(), expected.back()) << page << " piece " << piece;
            EXPECT_EQ(events.size(), expected.size()) << page << " piece " << piece;
            EXPECT_EQ(events.front(), expected.front()) << page << " piece " << piece;
        }
        EXPECT_EQ(events_of(written_in(body, page), 7, page), events_of(body, 0)) << page;
    }
}

// An EBCDIC document whose declaration names no code page (or none) is an
// unknown encoding, not EBCDIC bytes misread.
TEST(StandardEncodings, EbcdicWithoutACodePageIsAnUnknownEncoding) {
    for (const char* declaration :
         {"<?xml version=\"1.0\" encoding=\"no-such-page\"?>",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version=\"1.0\"?>"}) {
        const std::string doc = written_in(std::string(declaration) + "<r/>", "IBM037");
        for (std::size_t piece : kPieces) {
            const std::vector<std::string> events = events_of(doc, piece);
            ASSERT_FALSE(events.empty()) << declaration;
            EXPECT_NE(events.back().find("unknown encoding"), std::string::npos)
                << declaration << " piece " << piece << ": " << events.back();
        }
    }
}

// EBCDIC lines ended by NL (0x15) end where LF ends them.
TEST(StandardEncodings, EbcdicNextLineEndsALine) {
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"IBM037\"?>\n<r>\n a\n</r>\n";
    std::string doc = written_in(utf8, "IBM037");
    for (char& c : doc) {
        if (c == '\x25') c = '\x15';
    }
    std::vector<std::string> expected =
        events_of("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<r>\n a\n</r>\n", 0);
    expected.front() = "1:0 xmldecl version 1.0 encoding IBM037";
    EXPECT_EQ(events_of(doc, 0), expected);
    EXPECT_EQ(events_of(doc, 1), expected);
}

}  // namespace
