// SPDX-License-Identifier: MIT
// Removals both sides made in one stretch of base: moved apart along equal
// events and both made, or the one that holds the other taken alone.
#include "both_deleted.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "merge_input.h"

namespace {

MergeInput parsed(const std::string& text) {
    MergeInput input;
    EXPECT_EQ(parse_merge_input(text, input).kind, InputStatus::Kind::ok) << text;
    return input;
}

// The events of the root's content: all but the root's start and end.
ItemRange inside_root(const MergeInput& input) { return {1, input.size() - 1}; }

struct RemovalCase {
    const char* base;
    const char* ours;
    const char* theirs;
    std::optional<Settled> settled;  // nothing: left a conflict
    const char* merged;              // the bytes written for Settled::events
};

class BothRemoved : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(BothRemoved, SettlesAsExpected) {
    const RemovalCase& c = GetParam();
    MergeInput base = parsed(c.base), ours = parsed(c.ours), theirs = parsed(c.theirs);
    std::string merged;
    std::optional<Settled> settled =
        merge_removals(MergeInputs{ours, base, theirs}, inside_root(base), inside_root(ours),
                       inside_root(theirs), merged);
    EXPECT_EQ(settled, c.settled);
    if (settled == Settled::events) {
        EXPECT_EQ(merged, c.merged);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BothRemoved,
    ::testing::Values(
        // Ours removed a and b, theirs c: both removed.
        RemovalCase{"<r><a/><b/><c/></r>", "<r><c/></r>", "<r><a/><b/></r>", Settled::events, ""},
        // Each took one blank with its element; moved apart, both go and one blank stays.
        RemovalCase{"<r>\n <a/>\n <b/>\n</r>", "<r>\n <b/>\n</r>", "<r>\n <a/>\n</r>",
                    Settled::events, "\n"},
        // Ours removed a, b and c, theirs b: ours' removal holds theirs'.
        RemovalCase{"<r><a/><b/><c/><d/></r>", "<r><d/></r>", "<r><a/><c/><d/></r>", Settled::ours,
                    ""},
        RemovalCase{"<r><a/><b/><c/><d/></r>", "<r><a/><c/><d/></r>", "<r><d/></r>",
                    Settled::theirs, ""},
        // Ours removed a and b, theirs b and c: neither holds the other.
        RemovalCase{"<r><a/><b/><c/><d/></r>", "<r><c/><d/></r>", "<r><a/><d/></r>", std::nullopt,
                    ""},
        // Theirs changed c rather than removed it: not a removal.
        RemovalCase{"<r><a/><b/><c/></r>", "<r><c/></r>", "<r><a/><b/><e/></r>", std::nullopt,
                    ""}));

}  // namespace
