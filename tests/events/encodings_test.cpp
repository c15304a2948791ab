// SPDX-License-Identifier: MIT
// One construct, one event, in every encoding. expat converts UTF-16 and
// ISO-8859-1 input to UTF-8 in pieces of at most 1024 bytes, so a long token
// reaches the default callback as several chunks; the events must still be
// those of the same document in UTF-8.
#include <gtest/gtest.h>

#include "recorder.h"

namespace {

// --- Re-encoding of the UTF-8 test documents (BMP text only).

std::vector<unsigned> code_points(const std::string& utf8) {
    std::vector<unsigned> out;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : 2;
        unsigned cp = extra == 0 ? lead : extra == 1 ? lead & 0x1Fu : lead & 0x0Fu;
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

enum class Form { utf16le, utf16be, latin1 };

std::string encode(const std::string& utf8, Form form, bool bom) {
    std::string out;
    auto unit = [&](unsigned u) {
        char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        if (form == Form::utf16le) out += {lo, hi};
        if (form == Form::utf16be) out += {hi, lo};
        if (form == Form::latin1) out += lo;
    };
    if (bom) unit(0xFEFF);
    for (unsigned cp : code_points(utf8)) unit(cp);
    return out;
}

// --- The documents.

// `n` bytes of whitespace of every kind, CR LF included.
std::string whitespace(std::size_t n) {
    static const std::string cycle = "  \t \r\n    \n";
    std::string out;
    while (out.size() < n) out += cycle[out.size() % cycle.size()];
    return out;
}

// Text of `n` bytes or more, mostly whitespace, with letters outside ASCII
// (two bytes each in UTF-8) so that conversion cuts fall at odd places.
std::string padded_text(std::size_t n) {
    std::string out = "x";
    while (out.size() < n) out += whitespace(500) + "\xc3\xa9 \xc3\x9f \xc3\xbc";
    return out;
}

const std::size_t kLong = 4200;  // longer than four conversion pieces

// A document whose XML declaration, DOCTYPE literal, internal-subset comment
// and comments (before the root and inside it) are each longer than kLong.
// `decl` is the encoding it declares.
std::string long_doc(const std::string& decl) {
    const std::string pad = padded_text(kLong);
    return "<?xml version=\"1.0\"" + whitespace(kLong) + "encoding=\"" + decl + "\"" +
           whitespace(kLong) + "?>\n<!DOCTYPE r SYSTEM \"" + pad + "\" [\n<!--" + pad +
           "-->\n<!ENTITY e '" + pad + "'>\n]>\n<!--" + pad + "-->\n<r a=\"1\"><!--" + pad +
           "-->t \xc3\xa9<![CDATA[" + pad + "]]></r>";
}

// Line ends as the parser delivers them.
std::string normalised(std::string text) {
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

std::vector<std::string> long_doc_events(const std::string& decl) {
    const std::string pad = normalised(padded_text(kLong));
    const std::string cdata = pad.substr(0, pad.find_last_not_of(" \t\n") + 1);
    return {"xmldecl version 1.0 encoding " + decl,
            "doctype <!DOCTYPE r SYSTEM \"" + pad + "\" [\n<!--" + pad + "-->\n<!ENTITY e '" + pad +
                "'>\n]>",
            "comment " + pad,
            "start r a=1",
            "comment " + pad,
            "char t \xc3\xa9",
            "cdata " + cdata,
            "end r"};
}

struct EncodingCase {
    const char* name;
    Form form;
    bool bom;
    const char* declared;     // encoding the document declares
    const char* owner_names;  // encoding handed to the constructor, or null
};

const EncodingCase kEncodings[] = {
    {"UTF-16LE with BOM", Form::utf16le, true, "UTF-16", nullptr},
    {"UTF-16BE without BOM", Form::utf16be, false, "UTF-16", nullptr},
    {"ISO-8859-1 declared", Form::latin1, false, "ISO-8859-1", nullptr},
    {"UTF-16LE named by the owner", Form::utf16le, false, "UTF-16", "UTF-16LE"},
};

const std::size_t kPieces[] = {0, 1, 7, 1000, 1024, 4097};

TEST(LongConstructs, UTF8GivesOneEventPerConstruct) {
    for (std::size_t piece : kPieces) {
        Recorder r;
        ASSERT_EQ(r.feed(long_doc("UTF-8"), piece), 1) << r.events.back();
        ASSERT_TRUE(r.events == long_doc_events("UTF-8"))
            << "piece " << piece << ": " << first_difference(r.events, long_doc_events("UTF-8"));
    }
}

TEST(LongConstructs, ConvertedEncodingsGiveTheEventsOfUTF8) {
    for (const EncodingCase& c : kEncodings) {
        const std::string doc = encode(long_doc(c.declared), c.form, c.bom);
        for (std::size_t piece : kPieces) {
            for (int keep_white : {0, 1}) {
                Recorder utf8(keep_white), converted(keep_white, c.owner_names);
                utf8.feed(long_doc("UTF-8"));
                ASSERT_EQ(converted.feed(doc, piece), 1)
                    << c.name << ": " << converted.events.back();
                std::vector<std::string> expected = utf8.events;
                expected.front() = "xmldecl version 1.0 encoding " + std::string(c.declared);
                ASSERT_TRUE(converted.events == expected)
                    << first_difference(converted.events, expected) << "\n"
                    << c.name << ", piece " << piece << ", keep_white " << keep_white;
            }
        }
    }
}

// --- Continuation pieces that look like markers.

// ASCII text of `n` bytes whose conversion pieces (1024 bytes each, counted
// from the token's first byte `offset` bytes before this text) begin with
// the given markers in turn.
std::string text_opening_pieces_with(const std::vector<std::string>& markers, std::size_t offset) {
    std::string out;
    for (const std::string& marker : markers) {
        out.append(1024 - (out.size() + offset) % 1024, ' ');
        out += marker;
    }
    return out + "  ";
}

// What the test relies on: some chunk opens with each marker.
void expect_chunks_open_with(const Recorder& r, const std::vector<std::string>& markers) {
    for (const std::string& marker : markers) {
        bool found = false;
        for (const std::string& chunk : r.chunks)
            found = found || chunk.compare(0, marker.size(), marker) == 0;
        EXPECT_TRUE(found) << "no conversion piece opens with " << marker;
    }
}

TEST(LongConstructs, ContinuationPiecesInsideLiteralsAndCommentsMoveNoState) {
    const std::string system = text_opening_pieces_with({"[", ">", "<?xml", "<![CDATA["}, 1);
    const std::string entity = text_opening_pieces_with({"]", ">", "<!--", "\""}, 1);
    const std::string comment = text_opening_pieces_with({"]", ">", "<![CDATA[", "<!DOCTYPE"}, 4);
    const std::string top = text_opening_pieces_with({"<![CDATA[", "]]>", "<?xml", "<!DOCTYPE"}, 4);
    const std::string declaration = "<!DOCTYPE r SYSTEM \"" + system + "\" [<!ENTITY e '" + entity +
                                    "'><!--" + comment + "-->]>";
    const std::string doc = declaration + "<r><!--" + top + "--></r>";
    Recorder r(0, nullptr, true);
    ASSERT_EQ(r.feed(encode(doc, Form::utf16le, true)), 1) << r.events.back();
    const std::vector<std::string> expected = {"doctype " + declaration, "start r",
                                               "comment " + top, "end r"};
    EXPECT_TRUE(r.events == expected) << first_difference(r.events, expected);
    expect_chunks_open_with(r, {"[", "]", ">", "<?xml", "<![CDATA[", "<!--", "<!DOCTYPE", "]]>"});
}

// A comment's "-->" can straddle two conversion pieces.
TEST(LongConstructs, CommentEndSplitAcrossPieces) {
    for (const char* tail : {">", "->", "-->"}) {
        // "<r><!--" is not part of the comment token; the token is "<!--" + text + "-->".
        std::string text(4 * 1024 - 4 - (3 - std::string(tail).size()), ' ');
        Recorder r(0, nullptr, true);
        ASSERT_EQ(r.feed(encode("<r><!--" + text + "--></r>", Form::utf16le, true)), 1);
        const std::vector<std::string> expected = {"start r", "comment " + text, "end r"};
        EXPECT_TRUE(r.events == expected)
            << first_difference(r.events, expected) << " tail " << tail;
        EXPECT_EQ(std::count(r.chunks.begin(), r.chunks.end(), tail), 1) << tail;
    }
}

}  // namespace
