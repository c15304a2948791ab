// SPDX-License-Identifier: MIT
// Insertions both sides made at one place that the two alignments cut into
// pieces apart: written once when one side's holds the other's, one conflict
// when they share an element but neither holds the other.
#include "duplicate_insertions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "merge_input.h"
#include "merge_plan.h"

namespace {

MergeInput parsed(const std::string& text) {
    MergeInput input;
    EXPECT_EQ(parse_merge_input(text, input).kind, InputStatus::Kind::ok) << text;
    return input;
}

// Three documents and their pieces as an alignment cut them: base
// "<r><d>1</d></r>", theirs' insertion taken before base's "</d>", ours' after it.
class CutApart : public ::testing::Test {
protected:
    void cut(const std::string& ours, const std::string& theirs, std::size_t theirs_inserted,
             std::size_t ours_inserted) {
        m_ours = parsed(ours);
        m_theirs = parsed(theirs);
        std::size_t t = theirs_inserted, o = ours_inserted;
        m_pieces = {piece(Settled::stable, {0, 3}, {0, 3}, {0, 3}),
                    piece(Settled::theirs, {3, 3}, {3, 3}, {3, 3 + t}),
                    piece(Settled::stable, {3, 4}, {3, 4}, {3 + t, 4 + t}),
                    piece(Settled::ours, {4, 4}, {4, 4 + o}, {4 + t, 4 + t}),
                    piece(Settled::stable, {4, 5}, {4 + o, 5 + o}, {4 + t, 5 + t})};
    }

    MergePiece piece(Settled how, ItemRange base, ItemRange ours, ItemRange theirs) const {
        MergePiece p;
        p.how = how;
        p.events = {ChunkKind::stable, base, ours, theirs};
        p.base = {m_base.begins[base.begin], m_base.begins[base.end]};
        p.ours = {m_ours.begins[ours.begin], m_ours.begins[ours.end]};
        p.theirs = {m_theirs.begins[theirs.begin], m_theirs.begins[theirs.end]};
        return p;
    }

    std::vector<Settled> settled() {
        drop_duplicate_insertions(m_pieces, MergeInputs{m_ours, m_base, m_theirs});
        std::vector<Settled> all;
        for (const MergePiece& p : m_pieces) all.push_back(p.how);
        return all;
    }

    MergeInput m_base = parsed("<r><d>1</d></r>");
    MergeInput m_ours, m_theirs;
    std::vector<MergePiece> m_pieces;
};

TEST_F(CutApart, TheirsHoldingAllOursInsertedIsWrittenAlone) {
    // Theirs inserted "</d><d>2</d><d>3" before base's "</d>", ours "<d>3</d>" after it.
    cut("<r><d>1</d><d>3</d></r>", "<r><d>1</d><d>2</d><d>3</d></r>", 6, 3);
    EXPECT_EQ(settled(), (std::vector<Settled>{Settled::stable, Settled::theirs, Settled::stable,
                                               Settled::theirs, Settled::stable}));
}

TEST_F(CutApart, OursHoldingAllTheirsInsertedIsWrittenAlone) {
    // Theirs inserted "</d><d>3" before base's "</d>", ours "<d>2</d><d>3</d>" after it.
    cut("<r><d>1</d><d>2</d><d>3</d></r>", "<r><d>1</d><d>3</d></r>", 3, 6);
    EXPECT_EQ(settled(), (std::vector<Settled>{Settled::stable, Settled::same, Settled::stable,
                                               Settled::ours, Settled::stable}));
}

TEST_F(CutApart, AnElementBothInsertedInOtherOrdersIsOneConflict) {
    // Theirs inserted "</d><d>3</d><d>2", ours "<d>2</d><d>4</d>": "<d>2</d>" would be written
    // twice.
    cut("<r><d>1</d><d>2</d><d>4</d></r>", "<r><d>1</d><d>3</d><d>2</d></r>", 6, 6);
    EXPECT_EQ(settled(),
              (std::vector<Settled>{Settled::stable, Settled::conflict, Settled::stable}));
}

TEST_F(CutApart, InsertionsWithNothingAlikeAreBothKept) {
    cut("<r><d>1</d><d>4</d></r>", "<r><d>1</d><d>3</d></r>", 3, 3);
    EXPECT_EQ(settled(), (std::vector<Settled>{Settled::stable, Settled::theirs, Settled::stable,
                                               Settled::ours, Settled::stable}));
}

}  // namespace
