// SPDX-License-Identifier: MIT
// The confirmation of the matches a merge's chunks keep, which stands
// between numbering events by a hash and a result copied from the matches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matched_bytes.h"
#include "merge_input.h"
#include "segment_ids.h"

namespace {

// Uses EXPECT because a function that returns a value cannot hold an ASSERT. After a failed parse
// the test goes on with whatever the input then holds.
MergeInput read(const std::string& bytes) {
    MergeInput input;
    InputStatus status = parse_merge_input(bytes, input);
    EXPECT_EQ(status.kind, InputStatus::Kind::ok) << status.message << "\n" << bytes;
    return input;
}

// One chunk claimed over base and ours (theirs is base again).
struct ClaimCase {
    const char* name;
    const char* base;
    const char* ours;
    ChunkKind kind;
    // Half-open event ranges. An empty element counts as a start and an end, so "<r><a
    // x='1'/>t</r>" has five events and {0, 5} spans them all.
    ItemRange base_items, ours_items;
    // The answer expected from matches_written_alike for this claim.
    bool holds;
};

// The kind decides what is compared: in these cases a stable or theirs chunk claims that ours
// equals base, so a difference there must be refused, while an ours chunk claims no such match. In
// "<r><a/></r>" the range {2, 4} takes the end of a and the end of r but not the start of a, so
// only the end's name can tell a from b.
const ClaimCase kClaims[] = {
    {"whole documents alike",
     "<r><a x='1'/>t</r>",
     "<r><a x='1'/>t</r>",
     ChunkKind::stable,
     {0, 5},
     {0, 5},
     true},
    {"one byte apart, lengths alike",
     "<r><a x='1'/>t</r>",
     "<r><a x='2'/>t</r>",
     ChunkKind::stable,
     {0, 5},
     {0, 5},
     false},
    {"text apart in the last event",
     "<r>ab</r>",
     "<r>ac</r>",
     ChunkKind::theirs,
     {0, 3},
     {0, 3},
     false},
    {"an empty element's end named apart",
     "<r><a/></r>",
     "<r><b/></r>",
     ChunkKind::stable,
     {2, 4},
     {2, 4},
     false},
    {"the same bytes cut into other events",
     "<r><a></a>x</r>",
     "<r><a/>x</r>",
     ChunkKind::stable,
     {1, 3},
     {1, 3},
     false},
    {"runs of different lengths", "<r>a</r>", "<r>a</r>", ChunkKind::stable, {0, 3}, {0, 2}, false},
    {"a change by ours alone is not compared",
     "<r>a</r>",
     "<r>b</r>",
     ChunkKind::ours,
     {0, 3},
     {0, 3},
     true},
};

TEST(MergeMatchedBytes, ClaimedMatchesHoldOnlyWhereWrittenAlike) {
    for (const ClaimCase& c : kClaims) {
        // Theirs is parsed from base's text and given base's range, so only ours can break a
        // claim.
        MergeInput base = read(c.base), ours = read(c.ours), theirs = read(c.base);
        MergeChunk chunk;
        chunk.kind = c.kind;
        chunk.base = c.base_items;
        chunk.ours = c.ours_items;
        chunk.theirs = c.base_items;
        std::vector<MergeChunk> chunks{chunk};
        EXPECT_EQ(matches_written_alike(chunks, MergeInputs{ours, base, theirs}), c.holds)
            << c.name;
    }
}

// Numbering by hashes and comparing bytes tell the same events apart.
TEST(MergeMatchedBytes, HashedAndExactNumberingAgree) {
    // Repeated elements and blank text make equal events share a number within one document; the
    // side adds some that base lacks, such as c and the text v.
    const std::string base_text =
        "<r>\n  <a x='1'/>\n  <a x='1'/>\n  <b>t</b>\n  <b>t</b><b>u</b>\n</r>\n";
    const std::string side_text = "<r>\n  <a x='1'/>\n  <c/>\n  <b>t</b>\n  <b>v</b>\n</r>\n";
    MergeInput base = read(base_text), side = read(side_text);
    SegmentIds hashed(base, SegmentIds::kBaseTable, nullptr, SegmentIds::Comparison::hashed);
    SegmentIds exact(base, SegmentIds::kBaseTable, nullptr, SegmentIds::Comparison::exact);
    // Compares the numbers themselves, not just which events are grouped together.
    EXPECT_EQ(hashed.ids(), exact.ids());
    // Each side table is built on the base table of its own kind, which is declared earlier and so
    // outlives it.
    SegmentIds hashed_side(side, SegmentIds::kOursTable, &hashed);
    SegmentIds exact_side(side, SegmentIds::kOursTable, &exact);
    EXPECT_EQ(hashed_side.ids(), exact_side.ids());
}

}  // namespace
