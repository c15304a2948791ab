// The event stream does not depend on how the input is cut into parse()
// pieces: every golden document, cut anywhere, gives the events of the whole.
#include "recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

struct GoldenDoc {
    std::string name;
    std::string bytes;
};

std::vector<GoldenDoc> golden_docs() {
    std::vector<GoldenDoc> docs;
    for (const auto& entry : fs::directory_iterator(DVEXPXML_GOLDEN_DIR)) {
        if (entry.path().extension() != ".xml") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        docs.push_back({entry.path().stem().string(),
                        std::string(std::istreambuf_iterator<char>(in), {})});
    }
    return docs;
}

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
    EXPECT_FALSE(golden_docs().empty()) << DVEXPXML_GOLDEN_DIR;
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

}  // namespace
