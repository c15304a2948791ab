// SPDX-License-Identifier: MIT
// A chunk both sides changed, merged again within itself by the events'
// bytes alone: clean when no part of it both changed differently and no
// event comes in more often than either side has it.
#include "inner_merge.h"

#include <gtest/gtest.h>

#include <string>

#include "merge_input.h"

namespace {

MergeInput parsed(const std::string& text) {
    MergeInput input;
    EXPECT_EQ(parse_merge_input(text, input).kind, InputStatus::Kind::ok) << text;
    return input;
}

ItemRange inside_root(const MergeInput& input) { return {1, input.size() - 1}; }

struct WithinCase {
    const char* base;
    const char* ours;
    const char* theirs;
    bool clean;
    const char* merged;  // the root's content merged, when clean
};

class MergedWithin : public ::testing::TestWithParam<WithinCase> {};

TEST_P(MergedWithin, SettlesAsExpected) {
    const WithinCase& c = GetParam();
    MergeInput base = parsed(c.base), ours = parsed(c.ours), theirs = parsed(c.theirs);
    MergeChunk chunk{ChunkKind::both, inside_root(base), inside_root(ours), inside_root(theirs)};
    std::string merged;
    EXPECT_EQ(merge_within(MergeInputs{ours, base, theirs}, chunk, merged), c.clean);
    if (c.clean) {
        EXPECT_EQ(merged, c.merged);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergedWithin,
    ::testing::Values(
        // Both changed a version alike, theirs removed the element after it too.
        WithinCase{"<r><v>1</v><w>2</w></r>", "<r><v>3</v><w>2</w></r>", "<r><v>3</v></r>", true,
                   "<v>3</v>"},
        // Theirs changed a version, ours inserted an element after it.
        WithinCase{"<r><v>1</v></r>", "<r><v>1</v><w>2</w></r>", "<r><v>3</v></r>", true,
                   "<v>3</v><w>2</w>"},
        // Both changed the version, differently.
        WithinCase{"<r><v>1</v></r>", "<r><v>2</v></r>", "<r><v>3</v></r>", false, ""},
        // Ours inserted a comment after a, theirs the comment and b before it:
        // the parts apart would write the comment twice.
        WithinCase{"<r><a/></r>", "<r><a/><!--c--></r>", "<r><!--c--><b/><a/></r>", false, ""}));

}  // namespace
