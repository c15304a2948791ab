// SPDX-License-Identifier: MIT
// Conflicts widened to whole lines: one whose sides then read the same is no
// conflict (both sides wrote that text, their changes only cut apart
// differently); one whose sides differ stays.
#include "conflict_regions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "merge_input.h"
#include "merge_plan.h"
#include "parsed_input.h"

namespace {

struct WidenedCase {
    const char* ours;
    const char* theirs;
    Settled expected;  // how the piece inside the root stands once widened
};

class WidenedConflict : public ::testing::TestWithParam<WidenedCase> {
protected:
    // The root's start and end stable, all between them one conflict.
    static std::vector<MergePiece> one_conflict(const MergeInput& ours, const MergeInput& base,
                                                const MergeInput& theirs) {
        std::size_t o = ours.size() - 1, b = base.size() - 1, t = theirs.size() - 1;
        return {piece(Settled::stable, ours, {0, 1}, base, {0, 1}, theirs, {0, 1}),
                piece(Settled::conflict, ours, {1, o}, base, {1, b}, theirs, {1, t}),
                piece(Settled::stable, ours, {o, o + 1}, base, {b, b + 1}, theirs, {t, t + 1})};
    }

    static MergePiece piece(Settled how, const MergeInput& ours, ItemRange o,
                            const MergeInput& base, ItemRange b, const MergeInput& theirs,
                            ItemRange t) {
        MergePiece p;
        p.how = how;
        p.events = {how == Settled::stable ? ChunkKind::stable : ChunkKind::both, b, o, t};
        p.ours = {ours.begins[o.begin], ours.begins[o.end]};
        p.base = {base.begins[b.begin], base.begins[b.end]};
        p.theirs = {theirs.begins[t.begin], theirs.begins[t.end]};
        return p;
    }
};

TEST_P(WidenedConflict, SidesThatReadTheSameAreNoConflict) {
    MergeInput base = parsed_input("<r>\n  <a/>\n</r>\n");
    MergeInput ours = parsed_input(GetParam().ours);
    MergeInput theirs = parsed_input(GetParam().theirs);
    MergeInputs inputs{ours, base, theirs};
    std::vector<MergePiece> pieces = widen_conflicts(one_conflict(ours, base, theirs), inputs);
    std::size_t conflicts = 0, expected = 0;
    for (const MergePiece& p : pieces) conflicts += p.how == Settled::conflict ? 1 : 0;
    for (const MergePiece& p : pieces) expected += p.how == GetParam().expected ? 1 : 0;
    EXPECT_EQ(conflicts, GetParam().expected == Settled::conflict ? 1u : 0u);
    EXPECT_EQ(expected, 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, WidenedConflict,
                         ::testing::Values(
                             // Both inserted b after a: the sides read the same.
                             WidenedCase{"<r>\n  <a/>\n  <b/>\n</r>\n",
                                         "<r>\n  <a/>\n  <b/>\n</r>\n", Settled::same},
                             // Ours inserted b, theirs c: a conflict still.
                             WidenedCase{"<r>\n  <a/>\n  <b/>\n</r>\n",
                                         "<r>\n  <a/>\n  <c/>\n</r>\n", Settled::conflict}));

}  // namespace
