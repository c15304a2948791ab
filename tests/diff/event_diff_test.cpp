// SPDX-License-Identifier: MIT
// diff_events and the change blocks on plain id sequences: every script is
// exact, shortest against a dynamic-programming count, and slid to whole
// elements where it can be.
#include <dvexpxml_tools/change_blocks.h>
#include <dvexpxml_tools/event_diff.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Ids = std::vector<EventId>;

// Says yes even for an id that only one side has; the scripts must come out exact and shortest
// with this answer too.
const InBoth kAllInBoth = [](EventId) { return true; };

// Chooses between two of the search modes only; a test of shortest_while_cheap has to call
// diff_events itself.
ChangeFlags diff(const Ids& a, const Ids& b, bool minimal = true,
                 const InBoth& in_both = kAllInBoth) {
    return diff_events(a.data(), a.size(), b.data(), b.size(), in_both,
                       minimal ? DiffSearch::shortest : DiffSearch::bounded);
}

// The events a script keeps, in order.
Ids kept(const Ids& ids, const std::vector<bool>& changed) {
    // An event is kept when its flag is false. A script is exact when both sides keep the same
    // events in the same order, which is what the tests compare.
    Ids result;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (!changed[i]) result.push_back(ids[i]);
    }
    return result;
}

// A replaced event counts twice, once as removed and once as added, the same measure that
// shortest() returns.
std::size_t changes(const ChangeFlags& flags) {
    return static_cast<std::size_t>(
        std::count(flags.old_changed.begin(), flags.old_changed.end(), true) +
        std::count(flags.new_changed.begin(), flags.new_changed.end(), true));
}

// The fewest removed plus added events, from the longest common subsequence.
std::size_t shortest(const Ids& a, const Ids& b) {
    // lcs[i][j] is the length for the first i events of a and the first j of b; row and column 0
    // stay 0 for an empty side. For {1, 2, 3} and {1, 3} it ends at 2, giving 3 + 2 - 2 * 2 = 1
    // change. Time and memory grow with the product of the lengths, so this is for short
    // sequences.
    std::vector<std::vector<std::size_t>> lcs(a.size() + 1,
                                              std::vector<std::size_t>(b.size() + 1, 0));
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            lcs[i][j] = a[i - 1] == b[j - 1] ? lcs[i - 1][j - 1] + 1
                                             : std::max(lcs[i - 1][j], lcs[i][j - 1]);
        }
    }
    return a.size() + b.size() - 2 * lcs[a.size()][b.size()];
}

// `alphabet` must not be 0. A small one repeats ids often, so that many different scripts can be
// equally short.
Ids random_ids(std::mt19937& rng, std::size_t length, EventId alphabet) {
    Ids ids(length);
    for (EventId& id : ids) id = rng() % alphabet;
    return ids;
}

// An edited copy: `edits` removals, insertions and replacements at random places.
Ids edited(std::mt19937& rng, Ids ids, int edits, EventId alphabet) {
    for (int e = 0; e < edits; ++e) {
        // The check for empty avoids a remainder by zero. An insertion goes before an existing
        // event, or to the front of an empty sequence, and a replacement may draw the id already
        // there, so `edits` is an upper bound on real edits.
        std::size_t at = ids.empty() ? 0 : rng() % ids.size();
        switch (rng() % 3) {
            case 0:
                if (!ids.empty()) ids.erase(ids.begin() + static_cast<long>(at));
                break;
            case 1:
                ids.insert(ids.begin() + static_cast<long>(at), rng() % alphabet);
                break;
            default:
                if (!ids.empty()) ids[at] = rng() % alphabet;
                break;
        }
    }
    return ids;
}

TEST(DiffScripts, RandomPairsGetExactShortestScripts) {
    std::mt19937 rng(14);
    for (int round = 0; round < 400; ++round) {
        EventId alphabet = 2 + rng() % 6;
        Ids a = random_ids(rng, rng() % 40, alphabet);
        // Even rounds compare unrelated sequences, odd rounds a sequence with a copy that had one
        // to six edits.
        Ids b = round % 2 == 0 ? random_ids(rng, rng() % 40, alphabet)
                               : edited(rng, a, 1 + rng() % 6, alphabet);
        ChangeFlags flags = diff(a, b);
        ASSERT_EQ(kept(a, flags.old_changed), kept(b, flags.new_changed)) << "round " << round;
        ASSERT_EQ(changes(flags), shortest(a, b)) << "round " << round;
    }
}

TEST(DiffScripts, ASearchShortestWhileCheapIsShortestOnSmallPairs) {
    std::mt19937 rng(21);
    for (int round = 0; round < 200; ++round) {
        EventId alphabet = 2 + rng() % 6;
        Ids a = random_ids(rng, rng() % 40, alphabet);
        Ids b = edited(rng, a, 1 + rng() % 8, alphabet);
        ChangeFlags flags = diff_events(a.data(), a.size(), b.data(), b.size(), kAllInBoth,
                                        DiffSearch::shortest_while_cheap);
        ASSERT_EQ(kept(a, flags.old_changed), kept(b, flags.new_changed)) << "round " << round;
        ASSERT_EQ(changes(flags), shortest(a, b)) << "round " << round;
    }
}

TEST(DiffScripts, SettingOneSidedEventsAsideKeepsScriptsShortest) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        Ids a = random_ids(rng, 30, 20), b = random_ids(rng, 30, 20);
        // With 30 draws from 20 ids, some ids usually occur on one side only. No script can keep
        // such an event, so setting it aside must not make the script longer.
        InBoth in_both = [&a, &b](EventId id) {
            return std::find(a.begin(), a.end(), id) != a.end() &&
                   std::find(b.begin(), b.end(), id) != b.end();
        };
        ChangeFlags flags = diff(a, b, true, in_both);
        ASSERT_EQ(kept(a, flags.old_changed), kept(b, flags.new_changed)) << "round " << round;
        ASSERT_EQ(changes(flags), shortest(a, b)) << "round " << round;
    }
}

TEST(DiffScripts, CappedSearchOnDistantDocumentsStaysExact) {
    std::mt19937 rng(3);
    // Only exactness is checked: the bounded search need not be shortest, and the table of
    // shortest() would have some 900 million cells here.
    Ids a = random_ids(rng, 30000, 50), b = random_ids(rng, 30000, 50);
    ChangeFlags flags = diff(a, b, false);
    EXPECT_EQ(kept(a, flags.old_changed), kept(b, flags.new_changed));
}

TEST(DiffScripts, SparseEditsOfALongSequenceCostNoMoreThanTheEdits) {
    std::mt19937 rng(5);
    Ids a = random_ids(rng, 200000, 1000);
    Ids b = edited(rng, a, 300, 1000);
    ChangeFlags flags = diff(a, b, false);
    EXPECT_EQ(kept(a, flags.old_changed), kept(b, flags.new_changed));
    // Each of the 300 edits costs at most one removal and one addition, hence 600.
    EXPECT_LE(changes(flags), 600u);
}

TEST(DiffScripts, IdenticalAndEmptySequences) {
    EXPECT_EQ(changes(diff({1, 2, 3}, {1, 2, 3})), 0u);
    EXPECT_EQ(changes(diff({}, {})), 0u);
    // data() of an empty vector may be null, so an empty side is passed as a length of 0 with a
    // pointer that must not be read.
    EXPECT_EQ(changes(diff({}, {1, 2})), 2u);
    EXPECT_EQ(changes(diff({1, 2}, {})), 2u);
}

// The kind sits above kKindShift, so a name must fit in the bits below it. slide_to_elements gets
// ids alone, without a pool, and can tell start from end only by these bits.
EventId start(EventId name) {
    return (static_cast<EventId>(EventKind::start) << kKindShift) | name;
}
EventId end(EventId name) { return (static_cast<EventId>(EventKind::end) << kKindShift) | name; }
EventId text(EventId value) {
    return (static_cast<EventId>(EventKind::character_data) << kKindShift) | value;
}

// Removed or added events of the only block, as a list.
Ids block_events(const Ids& a, const Ids& b) {
    ChangeFlags flags = diff(a, b);
    std::vector<ChangeBlock> blocks = change_blocks(flags);
    slide_to_elements(blocks, a.data(), a.size(), b.data(), b.size());
    // ASSERT_EQ needs a function returning void, so the count is expected and then tested again
    // before blocks[0] is read.
    EXPECT_EQ(blocks.size(), 1u);
    if (blocks.size() != 1) return Ids();
    const ChangeBlock& block = blocks[0];
    // The old side wins if it has events, so this suits blocks that only remove or only add.
    if (block.old_begin != block.old_end)
        return Ids(a.begin() + static_cast<long>(block.old_begin),
                   a.begin() + static_cast<long>(block.old_end));
    return Ids(b.begin() + static_cast<long>(block.new_begin),
               b.begin() + static_cast<long>(block.new_end));
}

TEST(DiffSliding, AnInsertedElementReadsFromItsStartToItsEnd) {
    // <list><item>x</item><item>x</item></list>, a third item added after the others.
    Ids a = {start(1), start(2), text(3), end(2), start(2), text(3), end(2), end(1)};
    Ids b = {start(1), start(2), text(3), end(2), start(2), text(3),
             end(2),   start(2), text(3), end(2), end(1)};
    // Marking b[6] to b[8], an end, a start and a text, would be just as short; sliding has to
    // settle on a whole item.
    EXPECT_EQ(block_events(a, b), (Ids{start(2), text(3), end(2)}));
}

TEST(DiffSliding, ARemovedElementReadsFromItsStartToItsEnd) {
    Ids a = {start(1), start(2), end(2), start(2), end(2), start(2), end(2), end(1)};
    Ids b = {start(1), start(2), end(2), start(2), end(2), end(1)};
    // Removing a[2] and a[3], an end and the next start, would also leave b, but would cut across
    // two elements.
    EXPECT_EQ(block_events(a, b), (Ids{start(2), end(2)}));
}

TEST(DiffSliding, ATextBlockStaysWhereItIs) {
    Ids a = {start(1), text(5), end(1)};
    Ids b = {start(1), text(5), text(5), end(1)};
    // Either copy, b[1] or b[2], can count as the added one, and both give the same list.
    EXPECT_EQ(block_events(a, b), (Ids{text(5)}));
}

}  // namespace
