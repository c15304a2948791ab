// SPDX-License-Identifier: MIT
// Positions are noted only for an owner that asks for them: without
// track_positions() every event reports line 0 and column 0, and asking for
// them changes no event.
#include <gtest/gtest.h>

#include <string>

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
