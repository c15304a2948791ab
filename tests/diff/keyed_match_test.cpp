// SPDX-License-Identifier: MIT
// diff_keyed on documents read as xmlevdiff reads them: elements paired by
// key across reorders, moves found once, sets, and the exact script.
#include <dvexpxml_test/scratch_dir.h>
#include <dvexpxml_tools/change_blocks.h>
#include <dvexpxml_tools/keyed_match.h>
#include <dvexpxml_tools/stream_reader.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using dvexpxml_test::ScratchDir;

struct Compared {
    EventPool pool;
    EventStream old_stream, new_stream;
    KeyedDiff diff;
};

void compare(Compared& c, const std::string& old_text, const std::string& new_text,
             const MatchRules& rules) {
    ScratchDir dir("keyed-match");
    dir.write_file("a.xml", old_text);
    dir.write_file("b.xml", new_text);
    ReadOptions options;
    ASSERT_EQ(read_event_stream(dir.at("a.xml"), options, c.pool, kSideOld, c.old_stream).status,
              ReadResult::Status::ok);
    ASSERT_EQ(read_event_stream(dir.at("b.xml"), options, c.pool, kSideNew, c.new_stream).status,
              ReadResult::Status::ok);
    c.diff = diff_keyed(c.old_stream, c.new_stream, c.pool, rules, false);
}

// The events the script keeps of each side are the same, in order.
void expect_exact(const Compared& c) {
    std::vector<EventId> kept_old, kept_new;
    for (std::size_t i = 0; i < c.old_stream.size(); ++i) {
        if (!c.diff.flags.old_changed[i]) kept_old.push_back(c.old_stream.compared()[i]);
    }
    for (std::size_t j = 0; j < c.new_stream.size(); ++j) {
        if (!c.diff.flags.new_changed[j]) kept_new.push_back(c.new_stream.compared()[j]);
    }
    EXPECT_EQ(kept_old, kept_new);
}

std::size_t changed(const std::vector<bool>& flags) {
    std::size_t count = 0;
    for (bool flag : flags) count += flag ? 1 : 0;
    return count;
}

const MatchRules kBooks{{PathKey{"book", "id"}}, {}};

TEST(DiffKeyedMatch, AMovedKeyedElementIsOneMoveDiffedInside) {
    Compared c;
    compare(c, "<c><book id='1'/><book id='2'><t>Two</t></book><book id='3'/></c>",
            "<c><book id='1'/><book id='3'/><book id='2'><t>Zwei</t></book></c>", kBooks);
    ASSERT_EQ(c.diff.moves.size(), 1u);
    const MovedElement& move = c.diff.moves[0];
    EXPECT_EQ(move.old_begin, 3u);  // start c, start book 1, end book 1, then book 2
    EXPECT_EQ(move.old_end - move.old_begin, 5u);
    EXPECT_EQ(move.new_begin, 5u);
    EXPECT_TRUE(move.inside_changed);
    EXPECT_FALSE(move.in_set);
    EXPECT_EQ(move.parent, kNoMove);
    EXPECT_EQ(c.diff.outermost, std::vector<std::size_t>{0});
    expect_exact(c);
    // Exact: the move wholly removed and added; inside: only the text.
    EXPECT_EQ(changed(c.diff.flags.old_changed), 5u);
    EXPECT_EQ(changed(c.diff.inside.old_changed), 1u);
    std::vector<ChangeBlock> blocks = move_blocks(c.diff, 0);
    ASSERT_EQ(blocks.size(), 1u);  // the text, third of the book's events on each side
    EXPECT_EQ(blocks[0].old_begin, 5u);
    EXPECT_EQ(blocks[0].old_end, 6u);
    EXPECT_EQ(blocks[0].new_begin, 7u);
    EXPECT_EQ(blocks[0].new_end, 8u);
}

TEST(DiffKeyedMatch, KeyedElementsInOrderAnchorTheDiff) {
    Compared c;
    // Without keys the two books' insides could be matched across each other.
    compare(c, "<c><book id='1'><t>A</t></book><book id='2'><t>B</t></book></c>",
            "<c><book id='1'><t>B</t></book><book id='2'><t>A</t></book></c>", kBooks);
    EXPECT_TRUE(c.diff.moves.empty());
    expect_exact(c);
    EXPECT_EQ(changed(c.diff.flags.old_changed), 2u);  // the two texts, in place
}

TEST(DiffKeyedMatch, AReorderedSetHasOnlyMovesInASet) {
    Compared c;
    compare(c, "<s><i>1</i><i>2</i><i>3</i></s>", "<s><i>3</i><i>1</i><i>2</i></s>",
            MatchRules{{}, {"s"}});
    ASSERT_EQ(c.diff.moves.size(), 1u);
    EXPECT_TRUE(c.diff.moves[0].in_set);
    EXPECT_FALSE(c.diff.moves[0].inside_changed);
    expect_exact(c);
    EXPECT_EQ(changed(c.diff.inside.old_changed) + changed(c.diff.inside.new_changed), 0u);
}

TEST(DiffKeyedMatch, MovesInsideMovesNameTheirParent) {
    Compared c;
    MatchRules rules{{PathKey{"g", "id"}, PathKey{"i", "id"}}, {}};
    compare(c, "<r><g id='a'><i id='1'/><i id='2'/></g><g id='b'/></r>",
            "<r><g id='b'/><g id='a'><i id='2'/><i id='1'/></g></r>", rules);
    ASSERT_EQ(c.diff.moves.size(), 2u);
    EXPECT_EQ(c.diff.moves[1].parent, 0u);
    EXPECT_EQ(c.diff.inner[0], std::vector<std::size_t>{1});
    expect_exact(c);
}

// The events the blocks remove and add: old [first, end) and new [first, end)
// when they are one run on each side.
struct BlockSpan {
    std::size_t old_first = SIZE_MAX, old_end = 0, old_count = 0;
    std::size_t new_first = SIZE_MAX, new_end = 0, new_count = 0;
};

BlockSpan span_of(const std::vector<ChangeBlock>& blocks) {
    BlockSpan span;
    for (const ChangeBlock& block : blocks) {
        if (block.old_begin != block.old_end) {
            span.old_first = std::min(span.old_first, block.old_begin);
            span.old_end = std::max(span.old_end, block.old_end);
            span.old_count += block.old_end - block.old_begin;
        }
        if (block.new_begin != block.new_end) {
            span.new_first = std::min(span.new_first, block.new_begin);
            span.new_end = std::max(span.new_end, block.new_end);
            span.new_count += block.new_end - block.new_begin;
        }
    }
    return span;
}

// What a moved element's blocks remove and add is exactly the moved element
// directly inside it, on each side.
void expect_blocks_are_move(const KeyedDiff& diff, std::size_t outer, std::size_t inner) {
    BlockSpan span = span_of(move_blocks(diff, outer));
    const MovedElement& move = diff.moves[inner];
    EXPECT_EQ(span.old_first, move.old_begin) << "move " << outer;
    EXPECT_EQ(span.old_end, move.old_end) << "move " << outer;
    EXPECT_EQ(span.old_count, move.old_end - move.old_begin) << "move " << outer;
    EXPECT_EQ(span.new_first, move.new_begin) << "move " << outer;
    EXPECT_EQ(span.new_end, move.new_end) << "move " << outer;
    EXPECT_EQ(span.new_count, move.new_end - move.new_begin) << "move " << outer;
}

TEST(DiffKeyedMatch, AMovedElementsBlocksHoldTheMovesInsideItWhole) {
    Compared c;
    MatchRules rules{{PathKey{"g", "id"}, PathKey{"i", "id"}}, {}};
    compare(c, "<r><g id='a'><i id='1'/><i id='2'/></g><g id='b'/></r>",
            "<r><g id='b'/><g id='a'><i id='2'/><i id='1'/></g></r>", rules);
    ASSERT_EQ(c.diff.moves.size(), 2u);
    expect_blocks_are_move(c.diff, 0, 1);
}

// Each level moves the next inside it: every move is nested in the one
// before, and its blocks are the one move inside it (the last's: its text).
TEST(DiffKeyedMatch, MovesNestedManyLevelsDeepEachHoldOnlyTheNext) {
    const int kLevels = 300;
    std::string old_text = "<r>", new_text = "<r>";
    for (int k = 0; k < kLevels; ++k) {
        old_text += "<e id='" + std::to_string(k) + "'>";
        new_text += "<e id='" + std::to_string(k) + "'><e id='s" + std::to_string(k) + "'/>";
    }
    old_text += "old";
    new_text += "new";
    for (int k = kLevels - 1; k >= 0; --k) {
        old_text += "<e id='s" + std::to_string(k) + "'/></e>";
        new_text += "</e>";
    }
    Compared c;
    compare(c, old_text + "</r>", new_text + "</r>", MatchRules{{PathKey{"e", "id"}}, {}});
    ASSERT_EQ(c.diff.moves.size(), static_cast<std::size_t>(kLevels - 1));
    expect_exact(c);
    for (std::size_t m = 0; m < c.diff.moves.size(); ++m) {
        EXPECT_EQ(c.diff.moves[m].parent, m == 0 ? kNoMove : m - 1);
        if (m + 1 < c.diff.moves.size()) expect_blocks_are_move(c.diff, m, m + 1);
    }
    BlockSpan last = span_of(move_blocks(c.diff, c.diff.moves.size() - 1));
    EXPECT_EQ(last.old_count, 1u);  // the text
    EXPECT_EQ(last.new_count, 1u);
}

TEST(DiffKeyedMatch, ASetReorderedInsideASetIsTheSameSet) {
    Compared c;
    compare(c, "<r><s><s><i>1</i><i>2</i></s><s><i>3</i></s></s></r>",
            "<r><s><s><i>3</i></s><s><i>2</i><i>1</i></s></s></r>", MatchRules{{}, {"s"}});
    expect_exact(c);
    EXPECT_EQ(changed(c.diff.inside.old_changed) + changed(c.diff.inside.new_changed), 0u);
    ASSERT_FALSE(c.diff.moves.empty());
    for (const MovedElement& move : c.diff.moves) EXPECT_TRUE(move.in_set);
}

// Changed children of a set without keys are paired with the child most like
// them (the one sharing a child), not the first of their name: only the
// changed texts differ inside.
TEST(DiffKeyedMatch, AChangedChildOfASetPairsWithTheOneMostLikeIt) {
    Compared c;
    compare(c, "<s><i><n>1</n><v>x</v></i><i><n>2</n><v>y</v></i></s>",
            "<s><i><n>2</n><v>y2</v></i><i><n>1</n><v>x2</v></i></s>", MatchRules{{}, {"s"}});
    expect_exact(c);
    EXPECT_EQ(changed(c.diff.inside.old_changed), 2u);  // "x" and "y"
    EXPECT_EQ(changed(c.diff.inside.new_changed), 2u);  // "y2" and "x2"
    ASSERT_EQ(c.diff.moves.size(), 1u);
    EXPECT_TRUE(c.diff.moves[0].in_set);
    EXPECT_TRUE(c.diff.moves[0].inside_changed);
}

TEST(DiffKeyedMatch, DifferentKeysDoNotPair) {
    Compared c;
    compare(c, "<c><book id='1'/><book id='2'/></c>", "<c><book id='2'/><book id='3'/></c>",
            kBooks);
    EXPECT_TRUE(c.diff.moves.empty());
    expect_exact(c);
    EXPECT_EQ(changed(c.diff.flags.old_changed), 2u);  // book 1 removed
    EXPECT_EQ(changed(c.diff.flags.new_changed), 2u);  // book 3 added
}

}  // namespace
