// SPDX-License-Identifier: MIT
// Positions are noted only for an owner that asks for them: without
// track_positions() every event reports line 0 and column 0, and asking for
// them changes no event. A byte-order mark moves no position.
#include <dvexpxml_tools/span_rebuild.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "golden_docs.h"
#include "position_probe.h"

namespace {

TEST(PositionTracking, OffByDefaultGivesZeroAndTheSameEventsForEveryGoldenDocument) {
    const std::vector<GoldenDoc> docs = golden_docs();
    for (const GoldenDoc& golden : docs) {
        const std::string& doc = golden.bytes;
        for (int keep_white : {0, 1}) {
            for (std::size_t piece : {1, 0}) {
                PositionProbe untracked(false, keep_white);
                PositionProbe tracked(true, keep_white);
                untracked.feed(doc, piece);
                tracked.feed(doc, piece);
                const std::string where = golden.name +
                                          " keep_white=" + std::to_string(keep_white) + " piece " +
                                          std::to_string(piece);
                EXPECT_EQ(untracked.events, tracked.events) << where;
                for (const auto& position : untracked.positions)
                    EXPECT_EQ(position, std::make_pair(0, 0)) << where;
                for (const auto& position : tracked.positions)
                    EXPECT_GE(position.first, 1) << where;
            }
        }
    }
    EXPECT_FALSE(docs.empty()) << test_paths::golden_dir;
}

}  // namespace

namespace {

// The document without its byte-order mark and with one, in its own width.
std::pair<std::string, std::string> without_and_with_mark(const std::string& doc) {
    const CharWidth width = char_width_of(doc);
    const std::string mark = width == CharWidth::one      ? "\xEF\xBB\xBF"
                             : width == CharWidth::two_le ? "\xFF\xFE"
                                                          : "\xFE\xFF";
    const std::string bare = doc.substr(mark_length(doc, width));
    return {bare, mark + bare};
}

// The events with their positions, and the error with its position.
std::vector<std::string> positioned_events(const std::string& doc, std::size_t piece,
                                           int keep_white) {
    Recorder recorder(keep_white);
    recorder.record_positions();
    recorder.feed(doc, piece);
    return recorder.events;
}

TEST(PositionTracking, AByteOrderMarkMovesNoColumnOfTheFirstLine) {
    for (const GoldenDoc& golden : golden_docs()) {
        const auto [bare, marked] = without_and_with_mark(golden.bytes);
        for (int keep_white : {0, 1}) {
            for (std::size_t piece : {1, 0}) {
                EXPECT_EQ(positioned_events(marked, piece, keep_white),
                          positioned_events(bare, piece, keep_white))
                    << golden.name << " keep_white=" << keep_white << " piece " << piece;
            }
        }
    }
}

// Errors before any event: the engine has read no more than the mark.
TEST(PositionTracking, AByteOrderMarkMovesNoColumnOfAnErrorBeforeAnyEvent) {
    for (const std::string& bare : {std::string("</r>"), std::string("<r"), std::string("x")}) {
        for (std::size_t piece : {1, 0}) {
            EXPECT_EQ(positioned_events("\xEF\xBB\xBF" + bare, piece, 0),
                      positioned_events(bare, piece, 0))
                << bare << " piece " << piece;
        }
    }
}

}  // namespace
