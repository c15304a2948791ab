// SPDX-License-Identifier: MIT
// The event stream does not depend on how the input is cut into parse()
// pieces: every golden document, cut anywhere, gives the events of the whole.
#include <gtest/gtest.h>

#include "golden_docs.h"
#include "recorder.h"

namespace {

const GoldenDoc& golden(const std::string& name) {
    static const std::vector<GoldenDoc> docs = golden_docs();
    for (const GoldenDoc& doc : docs)
        if (doc.name == name) return doc;
    throw std::runtime_error("no golden document " + name);
}

std::vector<std::string> events_whole(const std::string& doc, int keep_white) {
    Recorder whole(keep_white);
    whole.feed(doc);
    return whole.events;
}

std::vector<std::string> events_cut(const std::string& doc, int keep_white,
                                    const std::vector<std::size_t>& cuts) {
    Recorder cut(keep_white);
    cut.feed_cut(doc, cuts);
    return cut.events;
}

TEST(GoldenSplits, DirectoryHoldsTheDocuments) {
    EXPECT_FALSE(golden_docs().empty()) << test_paths::golden_dir;
}

TEST(GoldenSplits, EveryCutIntoTwoPiecesGivesTheEventsOfTheWhole) {
    for (const GoldenDoc& doc : golden_docs()) {
        for (int keep_white : {0, 1}) {
            const std::vector<std::string> expected = events_whole(doc.bytes, keep_white);
            for (std::size_t cut = 1; cut < doc.bytes.size(); ++cut) {
                ASSERT_EQ(events_cut(doc.bytes, keep_white, {cut}), expected)
                    << doc.name << " keep_white=" << keep_white << " cut at " << cut;
            }
        }
    }
}

// Three pieces, cut at every pair of positions, for documents that hold a
// construct of every kind and every line-end form.
TEST(GoldenSplits, EveryCutIntoThreePiecesGivesTheEventsOfTheWhole) {
    for (const char* name : {"worked-example", "line-ends", "doctype-subset"}) {
        const std::string& doc = golden(name).bytes;
        for (int keep_white : {0, 1}) {
            const std::vector<std::string> expected = events_whole(doc, keep_white);
            for (std::size_t first = 1; first < doc.size(); ++first) {
                for (std::size_t second = first; second < doc.size(); ++second) {
                    ASSERT_EQ(events_cut(doc, keep_white, {first, second}), expected)
                        << name << " keep_white=" << keep_white << " cuts at " << first << ", "
                        << second;
                }
            }
        }
    }
}

TEST(GoldenSplits, FinalFlagOnLastPieceOrOnExtraEmptyCallGivesTheSameEvents) {
    for (const GoldenDoc& doc : golden_docs()) {
        for (int keep_white : {0, 1}) {
            for (std::size_t piece : {1, 7, 0}) {
                Recorder on_last(keep_white), on_empty(keep_white);
                int last_result = on_last.feed(doc.bytes, piece, false);
                int empty_result = on_empty.feed(doc.bytes, piece, true);
                EXPECT_EQ(last_result, empty_result) << doc.name << " piece " << piece;
                EXPECT_EQ(on_last.events, on_empty.events)
                    << doc.name << " keep_white=" << keep_white << " piece " << piece;
            }
        }
    }
}

// An owner that inspects the pending text between its parse() calls.
class PendingProbe : public Recorder {
public:
    std::string pending() const { return std::string(m_buf, static_cast<std::size_t>(m_buf_len)); }
    // Feeds the engine itself, as an owner holding m_parser may.
    int feed_engine(const std::string& doc, std::size_t piece) {
        std::size_t at = 0;
        do {
            std::size_t length = std::min(piece, doc.size() - at);
            bool last = at + length == doc.size();
            if (XML_Parse(m_parser, doc.data() + at, static_cast<int>(length), last) !=
                XML_STATUS_OK)
                return 0;
            at += length;
        } while (at < doc.size());
        return 1;
    }
};

// Text that runs on over many lines, split into pieces: after every parse()
// the text read so far stands whole in m_buf, and it is delivered whole.
TEST(PendingRuns, TextReadSoFarIsInTheBufferAfterEveryPiece) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + " &amp; more\n";
    text += "x";
    const std::string head = "<r>";
    const std::string doc = head + text + "</r>";
    for (std::size_t piece : {5, 64, 1000}) {
        PendingProbe probe;
        std::size_t at = 0;
        for (; at + piece < doc.size(); at += piece) {
            ASSERT_EQ(probe.parse(doc.data() + at, static_cast<int>(piece), 0), 1);
            std::size_t read = at + piece > head.size() ? at + piece - head.size() : 0;
            std::string pending = probe.pending();
            // The engine may still hold back the bytes of an unfinished token.
            EXPECT_LE(pending.size(), read) << "piece " << piece;
            EXPECT_EQ(pending, text.substr(0, pending.size())) << "piece " << piece << " at " << at;
        }
        ASSERT_EQ(probe.parse(doc.data() + at, static_cast<int>(doc.size() - at), 1), 1);
        EXPECT_EQ(probe.events, (std::vector<std::string>{"start r", "char " + text, "end r"}))
            << "piece " << piece;
    }
}

// An owner that drives the engine directly, not through parse(), gets the
// events parse() gives.
TEST(PendingRuns, EngineFedDirectlyGivesTheEventsOfParse) {
    for (const GoldenDoc& doc : golden_docs()) {
        for (std::size_t piece : {7, 4096}) {
            PendingProbe direct;
            Recorder through_parse;
            int direct_ok = direct.feed_engine(doc.bytes, piece);
            int parse_ok = through_parse.feed(doc.bytes, piece);
            EXPECT_EQ(direct_ok, parse_ok) << doc.name;
            if (!parse_ok) through_parse.events.pop_back();  // its error line
            EXPECT_EQ(direct.events, through_parse.events) << doc.name << " piece " << piece;
        }
    }
}

}  // namespace
