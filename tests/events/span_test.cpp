// SPDX-License-Identifier: MIT
// Byte spans (event_begin / event_end): what each event stands for in the
// input as fed, the same at every cut into pieces and in every encoding, and
// the rebuild property: the spans and the eventless runs between them (a
// byte-order mark, dropped whitespace) laid end to end are the document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoded_twin.h"
#include "golden_docs.h"
#include "span_probe.h"

namespace {

const std::size_t kPieces[] = {1, 7, 0};

// What a run of parsing gives: the events, their spans, whether it succeeded,
// and whether any event was told a line or a column.
struct SpanRun {
    int accepted = 0;
    std::vector<std::string> events;
    std::vector<std::string> kinds;
    std::vector<ByteSpan> spans;
    std::vector<std::string> lines;
    bool told_a_position = false;
};

// With `spans_only` the spans are asked for by track_spans() instead of
// track_positions().
SpanRun run_spans(const std::string& doc, std::size_t piece, int keep_white,
                  const char* encoding = nullptr, bool spans_only = false) {
    SpanProbe probe(keep_white, encoding, spans_only);
    SpanRun run;
    run.accepted = probe.feed(doc, piece);
    run.events = probe.events;
    run.kinds = probe.kinds;
    run.spans = probe.spans;
    run.lines = probe.span_lines();
    run.told_a_position = probe.told_a_position;
    return run;
}

std::string where(const std::string& name, int keep_white, std::size_t piece) {
    return name + " keep_white=" + std::to_string(keep_white) + " piece " + std::to_string(piece);
}

// The rebuild property, and with keep-whitespace also that no run between
// two spans is left out: only a byte-order mark before the first span and
// whitespace after the last one lie in no span then.
void expect_rebuilds(const std::string& doc, const SpanRun& run, int keep_white, CharWidth width,
                     const std::string& label) {
    const std::string rebuilt = rebuild_from_spans(doc, run.spans, run.accepted == 1, width);
    EXPECT_EQ(first_differing_byte(rebuilt, doc), -1) << label;
    if (!keep_white || run.spans.empty()) return;
    EXPECT_EQ(run.spans.front().begin, static_cast<long long>(mark_length(doc, width))) << label;
    for (std::size_t i = 1; i < run.spans.size(); ++i)
        EXPECT_EQ(run.spans[i].begin, run.spans[i - 1].end) << label << " event " << i;
}

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool ends_with(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Line ends as the parser delivers them, and the trim of the default mode.
std::string as_delivered(std::string text, int keep_white) {
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    for (char& c : text)
        if (c == '\r') c = '\n';
    if (keep_white) return text;
    const char* white = " \t\r\n";
    const std::size_t first = text.find_first_not_of(white);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(white) - first + 1);
}

// Whether the bytes of a UTF-8 document's span are what an event of `kind`
// stands for; `event` is the Recorder's line for it.
bool span_holds(const std::string& bytes, const std::string& kind, const std::string& event,
                int keep_white) {
    if (kind == "start") return starts_with(bytes, "<") && ends_with(bytes, ">");
    if (kind == "end") return bytes.empty() || (starts_with(bytes, "</") && ends_with(bytes, ">"));
    if (kind == "comment") return starts_with(bytes, "<!--") && ends_with(bytes, "-->");
    if (kind == "cdata") return starts_with(bytes, "<![CDATA[") && ends_with(bytes, "]]>");
    if (kind == "pi") return starts_with(bytes, "<?") && ends_with(bytes, "?>");
    if (kind == "xmldecl") return starts_with(bytes, "<?xml") && ends_with(bytes, "?>");
    if (kind == "doctype") return starts_with(bytes, "<!DOCTYPE") && ends_with(bytes, ">");
    if (kind == "char") return "char " + as_delivered(bytes, keep_white) == event;
    return false;
}

// Whether the document is UTF-8 as it stands (no NUL byte, no declaration of
// another encoding), so that its spans can be read as they are.
bool reads_as_utf8(const std::string& doc) {
    return doc.find('\0') == std::string::npos && doc.find("ISO-8859-1") == std::string::npos;
}

TEST(Spans, EveryGoldenDocumentRebuildsFromItsSpansAtEveryPieceSize) {
    const std::vector<GoldenDoc> docs = golden_docs();
    for (const GoldenDoc& golden : docs) {
        const std::string& doc = golden.bytes;
        const CharWidth width = char_width_of(doc);
        for (int keep_white : {0, 1}) {
            const SpanRun whole = run_spans(doc, 0, keep_white);
            for (std::size_t piece : kPieces) {
                const SpanRun run = run_spans(doc, piece, keep_white);
                const std::string label = where(golden.name, keep_white, piece);
                EXPECT_EQ(run.lines, whole.lines) << label;
                expect_rebuilds(doc, run, keep_white, width, label);
            }
            if (!reads_as_utf8(doc)) continue;
            for (std::size_t i = 0; i < whole.spans.size(); ++i) {
                const ByteSpan& span = whole.spans[i];
                const std::string bytes =
                    doc.substr(static_cast<std::size_t>(span.begin),
                               static_cast<std::size_t>(span.end - span.begin));
                EXPECT_TRUE(span_holds(bytes, whole.kinds[i], whole.events[i], keep_white))
                    << where(golden.name, keep_white, 0) << ": " << whole.lines[i] << " holds ["
                    << bytes << "] for " << whole.events[i];
            }
        }
    }
    EXPECT_FALSE(docs.empty()) << test_paths::golden_dir;
}

// An encoding the parser reads, as iconv names it, as the owner names it to
// the parser, and how its whitespace is written.
struct TwinEncoding {
    const char* iconv_name;
    const char* owner_name;
    CharWidth width;
};

// The engine's own encodings, and encodings the parser decodes into UTF-8
// before the engine reads them (single-byte and multibyte).
const TwinEncoding kTwinEncodings[] = {
    {"UTF-16LE", "UTF-16LE", CharWidth::two_le},
    {"UTF-16BE", "UTF-16BE", CharWidth::two_be},
    {"ISO-8859-1", "ISO-8859-1", CharWidth::one},
    {"SHIFT_JIS", "Shift_JIS", CharWidth::one},
    {"EUC-JP", "EUC-JP", CharWidth::one},
    {"WINDOWS-1251", "windows-1251", CharWidth::one},
    // The Encoding Standard's decoders with sequences of two and four bytes,
    // UTF-32 (four bytes a character) and an EBCDIC page named by the owner.
    {"GB18030", "gb18030", CharWidth::one},
    {"BIG5", "Big5", CharWidth::one},
    {"EUC-KR", "EUC-KR", CharWidth::one},
    {"UTF-32LE", "UTF-32LE", CharWidth::four_le},
    {"UTF-32BE", "UTF-32BE", CharWidth::four_be},
    {"IBM037", "IBM037", CharWidth::ebcdic},
};

// The spans of a UTF-8 document, moved to where its twin has those characters.
std::vector<ByteSpan> mapped(const std::vector<ByteSpan>& spans, const EncodedTwin& twin) {
    std::vector<ByteSpan> out;
    for (const ByteSpan& span : spans)
        out.push_back({twin.offset[static_cast<std::size_t>(span.begin)],
                       twin.offset[static_cast<std::size_t>(span.end)]});
    return out;
}

std::vector<std::string> lines_of(const std::vector<std::string>& kinds,
                                  const std::vector<ByteSpan>& spans) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < spans.size(); ++i)
        lines.push_back(kinds[i] + ' ' + std::to_string(spans[i].begin) + '-' +
                        std::to_string(spans[i].end));
    return lines;
}

// Every construct, with words of two scripts in each, for the encodings the
// parser decodes (the golden documents hold characters that many lack).
const char* const kScriptDocuments[] = {
    "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!-- 注釈 -->\n<!ENTITY e \"値\">\n]>\n"
    "<r a=\"日本\" b='x&amp;語'>\n  日本語 &e; テキスト\r\n <e/><![CDATA[ 文字 ]]>"
    "<!-- 注釈 --><?p データ?>\n</r>\n",
    "<?xml version=\"1.0\"?>\n<r a=\"Привет\">\n  мир &amp; текст <e/>"
    "<![CDATA[ слово ]]><!-- слово --><?p данные?>\r\n</r>\n",
};

// Constructs longer than the engine's conversion pieces (1024 bytes of UTF-8),
// which reach the parser in several chunks in UTF-16.
std::string long_constructs_document() {
    std::string words;
    while (words.size() < 5000) words += "caf\xc3\xa9 \xd0\xb4\r\n ";
    return "<?xml version=\"1.0\"" + std::string(5000, ' ') + "?>\n<!DOCTYPE r [<!-- " + words +
           " --><!ENTITY e '" + words + "'>]>\n<r a='" + words + "'>" + words + "<!--" + words +
           "--><![CDATA[" + words + "]]><?p " + words + "?>" + words + "</r>\n";
}

std::vector<GoldenDoc> twin_sources() {
    std::vector<GoldenDoc> docs;
    for (const GoldenDoc& golden : golden_docs())
        if (reads_as_utf8(golden.bytes)) docs.push_back(golden);
    int n = 0;
    for (const char* doc : kScriptDocuments) docs.push_back({"script" + std::to_string(++n), doc});
    docs.push_back({"long_constructs", long_constructs_document()});
    return docs;
}

TEST(Spans, EveryWellFormedDocumentCountsItsOwnBytesInEveryEncoding) {
    int twins = 0;
    for (const GoldenDoc& golden : twin_sources()) {
        for (int keep_white : {0, 1}) {
            const SpanRun utf8 = run_spans(golden.bytes, 0, keep_white);
            if (utf8.accepted != 1) continue;
            for (const TwinEncoding& encoding : kTwinEncodings) {
                const EncodedTwin twin = encoded_twin(golden.bytes, encoding.iconv_name);
                if (!twin.ok) continue;
                ++twins;
                const std::vector<std::string> expected =
                    lines_of(utf8.kinds, mapped(utf8.spans, twin));
                for (std::size_t piece : kPieces) {
                    const SpanRun run =
                        run_spans(twin.bytes, piece, keep_white, encoding.owner_name);
                    const std::string label =
                        where(golden.name, keep_white, piece) + " in " + encoding.iconv_name;
                    EXPECT_EQ(run.events, utf8.events) << label;
                    EXPECT_EQ(run.lines, expected) << label;
                    expect_rebuilds(twin.bytes, run, keep_white, encoding.width, label);
                }
            }
        }
    }
    // Both script documents in each decoded encoding, in both modes, at least.
    EXPECT_GE(twins, 2 * 2 * 3);
}

// A document as the owner feeds it, and the encoding it names to the parser.
struct FedDocument {
    std::string label;
    std::string bytes;
    const char* encoding;
};

// The golden documents as they stand, and the script documents and the
// golden ones that read as UTF-8 in every other encoding.
std::vector<FedDocument> fed_documents() {
    std::vector<FedDocument> fed;
    std::vector<GoldenDoc> sources;
    for (const GoldenDoc& golden : golden_docs()) {
        fed.push_back({golden.name, golden.bytes, nullptr});
        if (reads_as_utf8(golden.bytes)) sources.push_back(golden);
    }
    int n = 0;
    for (const char* doc : kScriptDocuments)
        sources.push_back({"script" + std::to_string(++n), doc});
    for (const GoldenDoc& source : sources) {
        for (const TwinEncoding& encoding : kTwinEncodings) {
            const EncodedTwin twin = encoded_twin(source.bytes, encoding.iconv_name);
            if (twin.ok)
                fed.push_back(
                    {source.name + " in " + encoding.iconv_name, twin.bytes, encoding.owner_name});
        }
    }
    return fed;
}

// Spans asked for alone are those track_positions() gives, on every golden
// document and in every encoding, at every cut into pieces; no line or
// column is told then.
TEST(Spans, SpansAloneAreThoseOfTrackedPositions) {
    for (const FedDocument& doc : fed_documents()) {
        for (int keep_white : {0, 1}) {
            for (std::size_t piece : kPieces) {
                const SpanRun positions = run_spans(doc.bytes, piece, keep_white, doc.encoding);
                const SpanRun spans = run_spans(doc.bytes, piece, keep_white, doc.encoding, true);
                const std::string label = where(doc.label, keep_white, piece);
                EXPECT_EQ(spans.accepted, positions.accepted) << label;
                EXPECT_EQ(spans.events, positions.events) << label;
                EXPECT_EQ(spans.lines, positions.lines) << label;
                // (Spans all 0 would match an owner that tracks nothing.)
                EXPECT_TRUE(spans.spans.empty() || spans.spans.back().end > 0) << label;
                EXPECT_FALSE(spans.told_a_position) << label;
            }
        }
    }
}

// One document and the span lines of its events.
struct SpanCase {
    const char* label;
    int keep_white;
    const char* doc;
    std::vector<std::string> lines;
};

class ConstructSpans : public ::testing::TestWithParam<SpanCase> {};

TEST_P(ConstructSpans, EachEventSpansWhatItStandsFor) {
    const SpanCase& c = GetParam();
    for (std::size_t piece : kPieces) {
        const SpanRun run = run_spans(c.doc, piece, c.keep_white);
        EXPECT_EQ(run.lines, c.lines) << "piece " << piece;
        EXPECT_EQ(run.accepted, 1) << "piece " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Spans, ConstructSpans,
    ::testing::Values(
        // <r><e a="1"/></r>: the start of an empty-element tag spans the tag,
        // its end is empty at the tag's end.
        SpanCase{"empty_element",
                 0,
                 "<r><e a=\"1\"/></r>",
                 {"start 0-3", "start 3-13", "end 13-13", "end 13-17"}},
        // A reference in an attribute value is part of the tag as written.
        SpanCase{"reference_in_attribute",
                 0,
                 "<r a='x&amp;y' b=\"&#38;\">t</r>",
                 {"start 0-25", "char 25-26", "end 26-30"}},
        // CR LF line ends count as the two bytes they are.
        SpanCase{"crlf",
                 1,
                 "<r>\r\n<a>x\r\ny</a>\r\n</r>",
                 {"start 0-3", "char 3-5", "start 5-8", "char 8-12", "end 12-16", "char 16-18",
                  "end 18-22"}},
        // A comment in the internal subset belongs to the DOCTYPE declaration.
        SpanCase{"comment_in_subset",
                 0,
                 "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!-- c -->\n<!ENTITY e \"v\">\n]>\n"
                 "<r>&e;</r>",
                 {"xmldecl 0-21", "doctype 22-65", "start 66-69", "char 69-72", "end 72-76"}},
        // Text trimmed at both ends spans the whitespace the trim took off,
        // and a whitespace-only text between tags lies in no span.
        SpanCase{"text_trimmed_both_ends",
                 0,
                 "<r>\n  <a>  two words \n </a>\n  \n</r>",
                 {"start 0-3", "start 6-9", "char 9-23", "end 23-27", "end 31-35"}},
        // The same with keep-whitespace: every byte in a span.
        SpanCase{"text_kept",
                 1,
                 "<r>\n  <a>  two words \n </a>\n  \n</r>",
                 {"start 0-3", "char 3-6", "start 6-9", "char 9-23", "end 23-27", "char 27-31",
                  "end 31-35"}},
        // Text runs from the end of the event before it, whatever whitespace
        // was dropped on its way.
        SpanCase{"text_after_dropped_whitespace",
                 0,
                 "<r>\n \t\n  x</r>",
                 {"start 0-3", "char 3-10", "end 10-14"}},
        SpanCase{"cdata_comment_pi",
                 0,
                 "<r><![CDATA[a<b]]><!--c--><?p d?></r>",
                 {"start 0-3", "cdata 3-18", "comment 18-26", "pi 26-33", "end 33-37"}},
        // References in text are part of its run as written.
        SpanCase{"references_in_text",
                 0,
                 "<r> a &amp; &#x41; b </r>",
                 {"start 0-3", "char 3-21", "end 21-25"}},
        // A byte-order mark lies in no span; whitespace after the root
        // element lies in none unless an event follows it.
        SpanCase{"mark_and_tail",
                 1,
                 "\xEF\xBB\xBF<r/>\n<!--c-->\n",
                 {"start 3-7", "end 7-7", "char 7-8", "comment 8-16"}}),
    [](const ::testing::TestParamInfo<SpanCase>& info) { return std::string(info.param.label); });

TEST(Spans, WithoutTrackingEveryEventReportsZero) {
    struct Untracked : public Recorder {
        std::vector<long long> offsets;
        void handle_start_element(void* u, const char* name, const char** attribs) override {
            offsets.push_back(event_begin());
            offsets.push_back(event_end());
            Recorder::handle_start_element(u, name, attribs);
        }
    } untracked;
    untracked.feed("<r><a/></r>", 0);
    EXPECT_EQ(untracked.offsets, std::vector<long long>(4, 0));
}

}  // namespace
