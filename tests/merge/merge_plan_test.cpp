// SPDX-License-Identifier: MIT
// Chunks both sides changed where the alignments kept base's events at one
// end of both sides' text, settled as the insertions they are; changes in a
// chunk that only touch, taken both; one element replaced differently, left.
#include "merge_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "merge_input.h"

namespace {

MergeInput parsed(const std::string& text) {
    MergeInput input;
    EXPECT_EQ(parse_merge_input(text, input).kind, InputStatus::Kind::ok) << text;
    return input;
}

// The pieces of three documents cut into the root's start, one chunk both
// changed (base's events 1 to `base_end`), and the root's end.
std::vector<MergePiece> planned(const MergeInput& ours, const MergeInput& base,
                                const MergeInput& theirs) {
    std::size_t b = base.size() - 1, o = ours.size() - 1, t = theirs.size() - 1;
    std::vector<MergeChunk> chunks = {{ChunkKind::stable, {0, 1}, {0, 1}, {0, 1}},
                                      {ChunkKind::both, {1, b}, {1, o}, {1, t}},
                                      {ChunkKind::stable, {b, b + 1}, {o, o + 1}, {t, t + 1}}};
    return plan_merge(MergeInputs{ours, base, theirs}, chunks, MergeOptions(), true);
}

TEST(MergePlan, BaseKeptAtTheEndOfBothIsAnInsertionBeforeIt) {
    // Ours inserted x and y before a, theirs y: ours' insertion holds theirs'.
    MergeInput base = parsed("<r><a/></r>");
    MergeInput ours = parsed("<r><x/><y/><a/></r>");
    MergeInput theirs = parsed("<r><y/><a/></r>");
    std::vector<MergePiece> pieces = planned(ours, base, theirs);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[1].how, Settled::ours);
}

TEST(MergePlan, BaseKeptAtTheStartOfBothIsAnInsertionAfterIt) {
    // Both inserted e1 after e0, then e2 and e3: e1 once, then ours' and theirs' rest.
    MergeInput base = parsed("<r><e k=\"0\"/></r>");
    MergeInput ours = parsed("<r><e k=\"0\"/><e k=\"1\"/><e k=\"2\"/></r>");
    MergeInput theirs = parsed("<r><e k=\"0\"/><e k=\"1\"/><e k=\"3\"/></r>");
    std::vector<MergePiece> pieces = planned(ours, base, theirs);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[1].how, Settled::both_kept);
    EXPECT_EQ(pieces[1].merged, "<e k=\"0\"/><e k=\"1\"/><e k=\"2\"/><e k=\"3\"/>");
}

TEST(MergePlan, AnInsertionNextToTheOthersReplacementIsTakenWithIt) {
    // Ours replaced a by x; theirs inserted y before it: changes that only touch.
    MergeInput base = parsed("<r><a/></r>");
    MergeInput ours = parsed("<r><x/></r>");
    MergeInput theirs = parsed("<r><y/><a/></r>");
    std::vector<MergePiece> pieces = planned(ours, base, theirs);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[1].how, Settled::events);
    EXPECT_EQ(pieces[1].merged, "<y/><x/>");
}

TEST(MergePlan, OneElementReplacedDifferentlyStaysAConflict) {
    MergeInput base = parsed("<r><a/></r>");
    MergeInput ours = parsed("<r><x/></r>");
    MergeInput theirs = parsed("<r><y/></r>");
    std::vector<MergePiece> pieces = planned(ours, base, theirs);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[1].how, Settled::conflict);
}

}  // namespace
