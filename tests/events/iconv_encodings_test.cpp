// SPDX-License-Identifier: MIT
// Encodings that expat lacks, read through iconv: a document written in one
// of them gives the events, positions and errors of the same document in
// UTF-8, at every piece size. The documents are made here from UTF-8 text
// through iconv, so no binary fixture is needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "iconv_text.h"
#include "recorder.h"

namespace {

// `utf8` in `encoding`, checked to give `utf8` back.
std::string encoded(const std::string& utf8, const char* encoding) {
    std::string bytes, back;
    EXPECT_TRUE(iconv_convert(utf8, "UTF-8", encoding, bytes)) << "cannot write " << encoding;
    EXPECT_TRUE(iconv_convert(bytes, encoding, "UTF-8", back) && back == utf8)
        << encoding << " does not give the text back";
    return bytes;
}

// The events of `doc` fed in pieces of `piece` bytes (0: whole), with positions.
std::vector<std::string> events_of(const std::string& doc, std::size_t piece, int keep_white,
                                   const char* owner_encoding = nullptr) {
    Recorder recorder(keep_white, owner_encoding);
    recorder.record_positions();
    recorder.feed(doc, piece);
    return recorder.events;
}

// A test name from a case label: letters and digits, the rest as '_'.
std::string test_name(const char* label) {
    std::string name;
    for (const char* c = label; *c != '\0'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

const std::size_t kPieces[] = {1, 7, 0};

// Failure messages name a case by its label, not by its bytes.
template <class Case>
void print_label(const Case& c, std::ostream* os) {
    *os << c.label;
}

// --- Well-formed documents.

struct EncodedCase {
    const char* label;
    const char* encoding;  // iconv's name, used to write the document
    const char* declared;  // what the declaration says; null: no declaration
    const char* owner;     // the name handed to the constructor, or null
    const char* words;     // UTF-8 text of the encoding's script; the first word is a name
};

const EncodedCase kEncodedCases[] = {
    // Single-byte encodings.
    {"windows-1251", "WINDOWS-1251", "windows-1251", nullptr, "Привет мир ёж"},
    {"cp1250 alias", "WINDOWS-1250", "cp1250", nullptr, "Zażółć gęślą jaźń"},
    {"KOI8-R", "KOI8-R", "KOI8-R", nullptr, "Съешь же ещё этих"},
    {"KOI8-U lower case", "KOI8-U", "koi8-u", nullptr, "Ґанок їжак"},
    {"IBM866", "IBM866", "IBM866", nullptr, "Журнал записей"},
    {"ISO-8859-2", "ISO-8859-2", "ISO-8859-2", nullptr, "Příliš žluťoučký kůň"},
    {"ISO-8859-7", "ISO-8859-7", "ISO-8859-7", nullptr, "Καλημέρα κόσμε"},
    {"windows-1255", "WINDOWS-1255", "windows-1255", nullptr, "שלום עולם"},
    {"TIS-620", "TIS-620", "TIS-620", nullptr, "สวัสดี ครับ"},
    {"MacCyrillic", "MACCYRILLIC", "MacCyrillic", nullptr, "Привет Ў"},
    {"cp1252 alias", "WINDOWS-1252", "cp1252", nullptr, "café naïve €"},
    {"KOI8-R named by the owner", "KOI8-R", nullptr, "koi8-r", "Съешь же ещё этих"},
    {"windows-1251 named by the owner over another declaration", "WINDOWS-1251", "ISO-8859-1",
     "windows-1251", "Привет мир"},
    // Multibyte encodings.
    {"Shift_JIS", "SHIFT_JIS", "Shift_JIS", nullptr, "日本語 テキスト ｶﾀｶﾅ"},
    {"SJIS alias", "SHIFT_JIS", "sjis", nullptr, "日本語 テキスト"},
    {"Windows-31J", "WINDOWS-31J", "Windows-31J", nullptr, "日本語 ①② ｶﾀｶﾅ"},
    {"EUC-JP with both extra forms", "EUC-JP", "euc-jp", nullptr, "日本語 ｶﾀｶﾅ 丂"},
    {"EUC-KR", "EUC-KR", "EUC-KR", nullptr, "안녕하세요 세계"},
    {"CP949", "CP949", "CP949", nullptr, "똠방각하 세계"},
    {"GB2312", "GB2312", "GB2312", nullptr, "中文 简体"},
    {"GBK as CP936", "CP936", "CP936", nullptr, "中文 丂"},
    {"Big5", "BIG5", "Big5", nullptr, "中文 繁體"},
    {"Big5-HKSCS", "BIG5-HKSCS", "Big5-HKSCS", nullptr, "嘅 中文"},
    {"Shift_JIS named by the owner", "SHIFT_JIS", nullptr, "Shift_JIS", "日本語 テキスト"},
};

// A document that puts the words everywhere text may stand: element and
// attribute names and values, character data (long enough for expat to
// convert it in several pieces), references, CDATA, comments, a processing
// instruction and the DOCTYPE's internal subset, with LF and CR LF lines.
std::string document_body(const std::string& words) {
    const std::string name = words.substr(0, words.find(' '));
    std::string long_text;
    while (long_text.size() < 3000)
        long_text += words + " " + std::to_string(long_text.size()) + "\n";
    return "<!DOCTYPE " + name + " [\n<!ENTITY e \"" + words + "\">\n<!-- " + words +
           " -->\n]>\n<!-- " + long_text + " -->\n<" + name + " " + name + "=\"" + words +
           "\" b='x &#x41; " + words + "'>\r\n  " + words + " &e; &amp;\r\n  <![CDATA[" + words +
           " <x>]]>\n  <?pi " + words + "?>\n  <" + name + ">" + long_text + "</" + name + ">\n</" +
           name + ">\n";
}

// The declaration's line, ended by CR LF, with blanks before "?>" up to
// `width` characters of name; empty for `declared` null.
std::string declaration(const char* declared, std::size_t width = 0) {
    if (declared == nullptr) return "";
    const std::string name = declared;
    const std::string padding(width > name.size() ? width - name.size() : 0, ' ');
    return "<?xml version=\"1.0\" encoding=\"" + name + "\"" + padding + "?>\r\n";
}

void PrintTo(const EncodedCase& c, std::ostream* os) { print_label(c, os); }

class EncodedDocument : public ::testing::TestWithParam<EncodedCase> {};

TEST_P(EncodedDocument, GivesTheEventsAndPositionsOfItsUTF8Form) {
    const EncodedCase& c = GetParam();
    const std::string body = document_body(c.words);
    // Both declarations padded to one length, so nothing after them moves.
    const std::size_t width = c.declared ? std::max<std::size_t>(5, std::strlen(c.declared)) : 0;
    const std::string doc = encoded(declaration(c.declared, width) + body, c.encoding);
    const std::string utf8 = c.declared ? declaration("UTF-8", width) + body : body;
    for (int keep_white : {0, 1}) {
        std::vector<std::string> expected = events_of(utf8, 0, keep_white);
        ASSERT_EQ(expected.back().rfind("error ", 0), std::string::npos) << expected.back();
        if (c.declared)
            expected.front() = std::string("1:0 xmldecl version 1.0 encoding ") + c.declared;
        for (std::size_t piece : kPieces) {
            const std::vector<std::string> events = events_of(doc, piece, keep_white, c.owner);
            EXPECT_TRUE(events == expected) << first_difference(events, expected) << "\npiece "
                                            << piece << ", keep_white " << keep_white;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Iconv, EncodedDocument, ::testing::ValuesIn(kEncodedCases),
                         [](const ::testing::TestParamInfo<EncodedCase>& info) {
                             return test_name(info.param.label);
                         });

// Two parsers in different encodings, fed piece by piece in turn, give what
// each gives alone: each has its own conversion state.
TEST(IconvEncodings, ParsersInterleavedKeepTheirOwnEncodings) {
    const EncodedCase japanese = {"", "SHIFT_JIS", "Shift_JIS", nullptr, "日本語 テキスト"};
    const EncodedCase russian = {"", "WINDOWS-1251", "windows-1251", nullptr, "Привет мир"};
    const std::string doc_a =
        encoded(declaration(japanese.declared) + document_body(japanese.words), japanese.encoding);
    const std::string doc_b =
        encoded(declaration(russian.declared) + document_body(russian.words), russian.encoding);
    Recorder a, b;
    for (std::size_t at = 0; at < doc_a.size() || at < doc_b.size(); at += 5) {
        if (at < doc_a.size()) {
            const std::size_t n = std::min<std::size_t>(5, doc_a.size() - at);
            ASSERT_EQ(a.parse(doc_a.data() + at, static_cast<int>(n), at + n == doc_a.size()), 1);
        }
        if (at < doc_b.size()) {
            const std::size_t n = std::min<std::size_t>(5, doc_b.size() - at);
            ASSERT_EQ(b.parse(doc_b.data() + at, static_cast<int>(n), at + n == doc_b.size()), 1);
        }
    }
    Recorder alone_a, alone_b;
    alone_a.feed(doc_a);
    alone_b.feed(doc_b);
    EXPECT_EQ(a.events, alone_a.events);
    EXPECT_EQ(b.events, alone_b.events);
}

// --- Byte sequences the declared encoding does not have.

struct InvalidCase {
    const char* label;
    const char* encoding;
    const char* bad;  // a sequence invalid in the encoding
};

const InvalidCase kInvalidCases[] = {
    {"Shift_JIS lead before a blank", "Shift_JIS", "\x81\x20"},
    {"Shift_JIS unassigned pair", "Shift_JIS", "\x85\x40"},
    {"Shift_JIS byte 0xA0", "Shift_JIS", "\xA0"},
    {"Windows-31J lead before a blank", "Windows-31J", "\x81\x20"},
    {"EUC-JP lead before a blank", "EUC-JP", "\xA4\x20"},
    {"EUC-JP 0x8F form cut short", "EUC-JP", "\x8F\xB0\x20"},
    {"EUC-KR lead before a blank", "EUC-KR", "\xB0\x20"},
    {"CP949 lead before a blank", "CP949", "\x81\x20"},
    {"GB2312 lead before a blank", "GB2312", "\xB0\x20"},
    {"GBK lead before a blank", "GBK", "\x81\x20"},
    {"Big5 lead before a blank", "Big5", "\xA4\x20"},
    {"Big5-HKSCS lead before a blank", "Big5-HKSCS", "\x88\x20"},
    {"windows-1253 unassigned byte", "windows-1253", "\xAA"},
};

// Where the bad sequence stands: in text, an attribute value, a comment, a name.
const char* const kPlaces[][2] = {
    {"<r>ab", "cd</r>"},
    {"<r a='ab", "cd'/>"},
    {"<r><!-- ab", "cd --></r>"},
    {"<r><ab", "cd/></r>"},
};

void PrintTo(const InvalidCase& c, std::ostream* os) { print_label(c, os); }

class InvalidSequence : public ::testing::TestWithParam<InvalidCase> {};

// The error of the same document in UTF-8 with a bad UTF-8 sequence in its
// place: "not well-formed (invalid token)" at the sequence's first character.
TEST_P(InvalidSequence, IsAnErrorAtItsPositionLikeBadUTF8) {
    const InvalidCase& c = GetParam();
    for (const auto& place : kPlaces) {
        const std::string head = std::string("<?xml version='1.0' encoding='") + c.encoding +
                                 "'?>\n<!-- x -->\n" + place[0];
        const std::string utf8 =
            std::string("<?xml version='1.0' encoding='UTF-8'?>\n<!-- x -->\n") + place[0] +
            "\xE6\x20" + place[1];
        const std::vector<std::string> expected = events_of(utf8, 0, 0);
        ASSERT_EQ(expected.back().rfind("error ", 0), 0u) << expected.back();
        for (std::size_t piece : kPieces) {
            const std::vector<std::string> events = events_of(head + c.bad + place[1], piece, 0);
            ASSERT_FALSE(events.empty());
            EXPECT_EQ(events.back(), expected.back()) << place[0] << ", piece " << piece;
            EXPECT_EQ(events.size(), expected.size()) << place[0] << ", piece " << piece;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Iconv, InvalidSequence, ::testing::ValuesIn(kInvalidCases),
                         [](const ::testing::TestParamInfo<InvalidCase>& info) {
                             return test_name(info.param.label);
                         });

// A sequence cut by the end of the document is an error where it begins.
TEST(IconvEncodings, SequenceCutByTheEndIsAnErrorWhereItBegins) {
    const std::string utf8 = "<?xml version='1.0' encoding='UTF-8'?>\n<r>ab\xE6";
    const std::vector<std::string> expected = events_of(utf8, 0, 0);
    const char* const kCut[][2] = {{"Shift_JIS", "\x88"},
                                   {"EUC-JP", "\xB0"},
                                   {"EUC-JP", "\x8F\xB0"},
                                   {"GBK", "\xB0"},
                                   {"Big5", "\xB0"}};
    for (const auto& cut : kCut) {
        const std::string doc =
            std::string("<?xml version='1.0' encoding='") + cut[0] + "'?>\n<r>ab" + cut[1];
        for (std::size_t piece : kPieces) {
            const std::vector<std::string> events = events_of(doc, piece, 0);
            EXPECT_EQ(events.back(), expected.back()) << cut[0] << ", piece " << piece;
        }
    }
}

// --- Encodings expat cannot read.

struct UnreadableCase {
    const char* label;
    const char* name;
    bool by_owner;  // handed to the constructor instead of declared
};

const UnreadableCase kUnreadableCases[] = {
    {"ISO-2022-KR", "ISO-2022-KR", false},
    {"ISO-2022-CN", "ISO-2022-CN", false},
    {"HZ-GB-2312", "HZ-GB-2312", false},
    {"replacement", "replacement", false},
    {"UTF-7", "UTF-7", false},
    {"UTF-7 named by the owner", "UTF-7", true},
    {"UCS-2", "UCS-2", false},
    {"iconv option suffix", "WINDOWS-1252//IGNORE", true},
    {"name iconv does not know", "x-no-such-encoding", false},
    {"very long name", "Shift_JIS-xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
     false},
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { print_label(c, os); }

class UnreadableEncoding : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableEncoding, IsAnUnknownEncodingAtTheDeclaration) {
    const UnreadableCase& c = GetParam();
    const std::string doc =
        c.by_owner ? std::string("<r/>")
                   : std::string("<?xml version=\"1.0\" encoding=\"") + c.name + "\"?>\n<r/>";
    const std::string where = c.by_owner ? "1:0" : "1:30";
    Recorder probe;
    const std::string expected =
        "error " + where + " " + probe.error_string(XML_ERROR_UNKNOWN_ENCODING);
    for (std::size_t piece : kPieces) {
        const std::vector<std::string> events =
            events_of(doc, piece, 0, c.by_owner ? c.name : nullptr);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), expected) << "piece " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(Iconv, UnreadableEncoding, ::testing::ValuesIn(kUnreadableCases),
                         [](const ::testing::TestParamInfo<UnreadableCase>& info) {
                             return test_name(info.param.label);
                         });

// --- Short and padded declarations.
//
// However long the declaration that names the encoding, the parser settles
// the encoding on it and decodes the document before expat reads it: a
// declaration padded far past any look-ahead takes the same route as a
// short one, and both give the same events, errors and positions.

namespace converted {

// A declaration padded with 1000 blanks before its "?>".
std::string long_declaration(const char* declared) {
    return "<?xml version=\"1.0\" encoding=\"" + std::string(declared) + "\"" +
           std::string(1000, ' ') + "?>\r\n";
}

// The document around `bytes` (already in the encoding): in an attribute
// value, text, a comment and a processing instruction.
std::string body_around(const std::string& bytes) {
    return "<r a='x" + bytes + "y'>\n ab" + bytes + "cd <!-- " + bytes + " -->\n<?pi " + bytes +
           "?></r>\n";
}

// Events of `doc` without the first (the declaration, where they differ).
std::vector<std::string> after_declaration(const std::string& doc, std::size_t piece) {
    std::vector<std::string> events = events_of(doc, piece, 0);
    if (!events.empty() && events.front().find("xmldecl") != std::string::npos) {
        events.erase(events.begin());
    }
    return events;
}

struct AgreeCase {
    const char* label;
    const char* declared;  // the declared name, iconv's too
    const char* utf8;      // the characters written into the document through iconv
    bool readable;         // whether expat can take them
};

const AgreeCase kAgreeCases[] = {
    {"Shift_JIS text", "Shift_JIS", "日本語ｶﾅ", true},
    {"EUC-JP three-byte form", "EUC-JP", "丂", true},
    {"UTF8 alias above the BMP", "UTF8", "\xF0\x9F\x98\x80", true},
    {"UTF8 alias in the BMP", "UTF8", "\xE2\x82\xAC", true},
    {"Shift_JISX0213 above the BMP", "SHIFT_JISX0213", "\xF0\xA0\x80\x8B", false},
    {"Shift_JISX0213 two characters in one", "SHIFT_JISX0213", "\xE3\x81\x8B\xE3\x82\x9A", false},
    {"EUC-JISX0213 above the BMP", "EUC-JISX0213", "\xF0\xA0\x80\x8B", false},
    {"Big5-HKSCS two characters in one", "BIG5-HKSCS", "\xC3\x8A\xCC\x84", true},
    {"Big5-HKSCS above the BMP", "BIG5-HKSCS", "\xF0\xA0\x95\x87", true},
};

void PrintTo(const AgreeCase& c, std::ostream* os) { print_label(c, os); }

class ShortAndPaddedDeclaration : public ::testing::TestWithParam<AgreeCase> {};

TEST_P(ShortAndPaddedDeclaration, GiveTheSameEventsAndErrors) {
    const AgreeCase& c = GetParam();
    const std::string bytes = encoded(c.utf8, c.declared);
    const std::string body = body_around(bytes);
    const std::string short_form = declaration(c.declared) + body;
    const std::string padded_form = long_declaration(c.declared) + body;
    const std::vector<std::string> expected = after_declaration(padded_form, 0);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.back().rfind("error ", 0) == 0, !c.readable) << expected.back();
    for (std::size_t piece : kPieces) {
        EXPECT_EQ(after_declaration(short_form, piece), expected) << "piece " << piece;
        EXPECT_EQ(after_declaration(padded_form, piece), expected) << "piece " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(Iconv, ShortAndPaddedDeclaration, ::testing::ValuesIn(kAgreeCases),
                         [](const ::testing::TestParamInfo<AgreeCase>& info) {
                             return test_name(info.param.label);
                         });

// A declaration cut anywhere, also into one-byte pieces up to a cut, gives
// the events of the whole document.
TEST(IconvEncodings, DeclarationCutAnywhereGivesTheWholeDocumentsEvents) {
    for (const char* declared : {"Shift_JIS", "EUC-KR", "windows-1251", "UTF-8"}) {
        const char* words = std::strcmp(declared, "EUC-KR") == 0         ? "안녕 세계"
                            : std::strcmp(declared, "windows-1251") == 0 ? "Привет мир"
                                                                         : "日本語 テキスト";
        const std::string doc = encoded(declaration(declared) + document_body(words), declared);
        const std::vector<std::string> expected = events_of(doc, 0, 0);
        const std::size_t end = declaration(declared).size() + 2;
        for (std::size_t cut = 1; cut <= end; ++cut) {
            Recorder one_cut;
            one_cut.record_positions();
            one_cut.feed_cut(doc, {cut});
            EXPECT_EQ(one_cut.events, expected) << declared << ", cut at " << cut;
            std::vector<std::size_t> bytewise;
            for (std::size_t at = 1; at <= cut; ++at) bytewise.push_back(at);
            Recorder small;
            small.record_positions();
            small.feed_cut(doc, bytewise);
            EXPECT_EQ(small.events, expected) << declared << ", bytes up to " << cut;
        }
    }
}

// Empty pieces (null or not) before and within the declaration are no input.
TEST(IconvEncodings, EmptyPiecesWhileTheEncodingIsSettledChangeNothing) {
    const std::string doc =
        encoded(declaration("Shift_JIS") + document_body("日本語"), "SHIFT_JIS");
    const std::vector<std::string> expected = events_of(doc, 0, 0);
    Recorder recorder;
    recorder.record_positions();
    EXPECT_EQ(recorder.parse(nullptr, 0, 0), 1);
    EXPECT_EQ(recorder.parse("", 0, 0), 1);
    EXPECT_EQ(recorder.parse(doc.data(), 9, 0), 1);
    EXPECT_EQ(recorder.parse(nullptr, 0, 0), 1);
    recorder.feed(doc.substr(9));
    EXPECT_EQ(recorder.events, expected);
}

struct OwnerCase {
    const char* label;
    const char* owner;     // the constructor's name, which the document is in
    const char* declared;  // what its declaration says
    const char* words;
};

// The name given to the constructor wins over the declared one, whichever
// of the two would be converted.
const OwnerCase kOwnerCases[] = {
    {"Shift_JIS over EUC-JP", "Shift_JIS", "EUC-JP", "日本語 テキスト"},
    {"Shift_JIS over UTF-8", "Shift_JIS", "UTF-8", "日本語 テキスト"},
    {"windows-1251 over Shift_JIS", "windows-1251", "Shift_JIS", "Привет мир"},
    {"UTF-8 over Big5", "UTF-8", "Big5", "中文 繁體"},
    {"EUC-KR over windows-1251", "EUC-KR", "windows-1251", "안녕하세요 세계"},
};

void PrintTo(const OwnerCase& c, std::ostream* os) { print_label(c, os); }

class OwnerOverDeclared : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(OwnerOverDeclared, ReadsTheDocumentInTheOwnersEncoding) {
    const OwnerCase& c = GetParam();
    const std::size_t width = std::max(std::strlen(c.owner), std::strlen(c.declared));
    const std::string body = document_body(c.words);
    const std::string doc = encoded(declaration(c.declared, width) + body, c.owner);
    std::vector<std::string> expected = events_of(declaration("UTF-8", width) + body, 0, 0);
    ASSERT_EQ(expected.back().rfind("error ", 0), std::string::npos) << expected.back();
    expected.front() = std::string("1:0 xmldecl version 1.0 encoding ") + c.declared;
    for (std::size_t piece : kPieces) {
        EXPECT_EQ(events_of(doc, piece, 0, c.owner), expected) << "piece " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(Iconv, OwnerOverDeclared, ::testing::ValuesIn(kOwnerCases),
                         [](const ::testing::TestParamInfo<OwnerCase>& info) {
                             return test_name(info.param.label);
                         });

// Every well-formed test document above gives the same events with its
// declaration padded as with it short (and so as its UTF-8 form does).
TEST(IconvEncodings, EveryEncodedDocumentGivesTheSameEventsWithItsDeclarationPadded) {
    for (const EncodedCase& c : kEncodedCases) {
        if (c.declared == nullptr) continue;
        const std::string body = document_body(c.words);
        const std::string short_form = encoded(declaration(c.declared) + body, c.encoding);
        const std::string padded_form = encoded(long_declaration(c.declared) + body, c.encoding);
        const std::vector<std::string> expected = events_of(short_form, 0, 0, c.owner);
        ASSERT_EQ(expected.back().rfind("error ", 0), std::string::npos) << c.label;
        for (std::size_t piece : kPieces) {
            const std::vector<std::string> events = events_of(padded_form, piece, 0, c.owner);
            EXPECT_TRUE(events == expected)
                << c.label << ", piece " << piece << ": " << first_difference(events, expected);
        }
    }
}

// Short malformed documents, each after its declaration, in the encoding it
// declares; each fails somewhere past the declaration.
struct MalformedCase {
    const char* label;
    const char* declared;
    const char* body;
};

const MalformedCase kMalformedCases[] = {
    {"Shift_JIS cut after a CR", "Shift_JIS", "<r>\x88\x9F\r"},
    {"Shift_JIS CR LF after the root, then junk", "Shift_JIS", "<r>\x88\x9F</r>\r\n\r\n<x/>"},
    {"Shift_JIS lead before a blank", "Shift_JIS", "<r>\x88\x9F\x81 </r>"},
    {"Shift_JIS lead in an attribute value", "Shift_JIS", "<r a='\x88'/>"},
    {"Shift_JIS cut by the end", "Shift_JIS", "<r>ab\x88"},
    {"Shift_JIS lead in a comment's end", "Shift_JIS", "<r><!-- \x88\x9F --\x88></r>"},
    {"EUC-KR '<' before an invalid sequence after the root", "EUC-KR", "<r/>\n<\xB0\x20"},
    {"EUC-KR invalid sequence in a name", "EUC-KR", "<r><\xB0\xA1\xB0\x20/></r>"},
    {"EUC-JP 0x8F form cut short", "EUC-JP", "<r>\x8F\xB0\x20</r>"},
    {"EUC-JP 0x8F form cut by the end", "EUC-JP", "<r>\xA4\xA2\x8F\xB0"},
    {"Big5 lead before a blank", "Big5", "<r>\xA4\x20</r>"},
    {"GBK lead before '<'", "GBK", "<r>\x81</r>"},
    {"windows-1253 unassigned byte", "windows-1253", "<r>\xC1\xAA</r>"},
    {"windows-1251 CR after the root, then junk", "windows-1251", "<r>\xC0</r>\r\r\n<x/>"},
};

// The events of `doc` fed as two pieces cut at `cut`.
std::vector<std::string> events_cut_at(const std::string& doc, std::size_t cut) {
    Recorder recorder;
    recorder.record_positions();
    recorder.feed_cut(doc, {cut});
    return recorder.events;
}

// Each malformed document gives the same events and error whole, cut
// anywhere, and with its declaration padded (cut anywhere past the
// declaration, and at every 97th byte within it).
TEST(IconvEncodings, MalformedDocumentsFailAlikeAtEveryCutWithEitherDeclaration) {
    for (const MalformedCase& c : kMalformedCases) {
        const std::string short_form = declaration(c.declared) + c.body;
        const std::string padded_form = long_declaration(c.declared) + c.body;
        const std::vector<std::string> expected = events_of(short_form, 0, 0);
        ASSERT_EQ(expected.back().rfind("error ", 0), 0u) << c.label << ": " << expected.back();
        EXPECT_EQ(events_of(padded_form, 0, 0), expected) << c.label << ", padded";
        for (std::size_t cut = 1; cut < short_form.size(); ++cut) {
            EXPECT_EQ(events_cut_at(short_form, cut), expected) << c.label << ", cut at " << cut;
        }
        const std::size_t body_start = padded_form.size() - std::strlen(c.body);
        for (std::size_t cut = 1; cut < padded_form.size(); cut += cut < body_start ? 97 : 1) {
            EXPECT_EQ(events_cut_at(padded_form, cut), expected)
                << c.label << ", padded, cut at " << cut;
        }
    }
}

// The errors of the two documents above on which the ways of reading a
// document once disagreed are those of their UTF-8 forms.
TEST(IconvEncodings, MalformedDocumentsFailWhereTheirUTF8FormsFail) {
    const char* const kForms[][3] = {
        // declared, body in it, the same body in UTF-8
        {"Shift_JIS", "<r>\x88\x9F\r", "<r>\xE4\xBA\x9C\r"},
        {"EUC-KR", "<r/>\n<\xB0\x20", "<r/>\n<\xFF\x20"},
    };
    for (const auto& form : kForms) {
        const std::vector<std::string> expected = events_of(declaration("UTF-8") + form[2], 0, 0);
        for (const std::string& doc :
             {declaration(form[0]) + form[1], long_declaration(form[0]) + form[1]}) {
            for (std::size_t piece : kPieces) {
                EXPECT_EQ(events_of(doc, piece, 0).back(), expected.back())
                    << form[0] << ", piece " << piece;
            }
        }
    }
}

}  // namespace converted

}  // namespace
