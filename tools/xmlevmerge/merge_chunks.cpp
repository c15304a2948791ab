// SPDX-License-Identifier: MIT
#include "merge_chunks.h"

#include <dvexpxml_tools/change_blocks.h>

#include <algorithm>

#include "block_shapes.h"
#include "side_by_side.h"

namespace {

// Events of base and one side up to which the diff finds a shortest script.
const std::size_t kMinimalEvents = std::size_t{1} << 20;

// A change block of one side.
struct SideBlock {
    ChangeBlock block;
    // Once both sides' blocks are sorted into one list, only this tells whose new_begin and
    // new_end they are; old_begin and old_end count base's events for both.
    bool ours;
};

// Diffs base with one side, gathers the flagged events into blocks and, when `shape` is set, has
// them split by the side's likeness. Both sides run this side by side, so it must not write to the
// base ids they share.
std::vector<ChangeBlock> side_blocks(const EventId* base, std::size_t base_size,
                                     const IdSequence& side, bool shape) {
    // A shortest script aligns recurring structure best; past kMinimalEvents,
    // or once the search grows costly (documents that have little in common),
    // the diff may settle for a good one, so that merges stay fast.
    DiffSearch search = base_size + side.size <= kMinimalEvents ? DiffSearch::shortest_while_cheap
                                                                : DiffSearch::bounded;
    ChangeFlags flags = diff_events(base, base_size, side.ids, side.size, side.in_base, search);
    std::vector<ChangeBlock> blocks = change_blocks(flags);
    if (shape) split_mixed_blocks(blocks, side.likeness);
    return blocks;
}

// Whether `block` (which does not begin before lo) joins the chunk [lo, hi).
bool joins(std::size_t lo, std::size_t hi, const ChangeBlock& block, bool touching) {
    if (block.old_begin < hi) return true;
    // With `touching`, a block [5, 7) joins the chunk [3, 5); without it the two become separate
    // chunks with no stable one between them.
    if (touching && block.old_begin == hi) return true;
    // Two insertions at one place.
    return block.old_begin == hi && lo == hi && block.old_end == block.old_begin;
}

// The walk over both sides' blocks in base order.
class ChunkWalk {
public:
    ChunkWalk(std::size_t base_size, const IdSequence& ours, const IdSequence& theirs,
              bool touching)
        : m_base_size(base_size), m_ours(ours), m_theirs(theirs), m_touching(touching) {}

    std::vector<MergeChunk> walk(std::vector<SideBlock> blocks) {
        std::sort(blocks.begin(), blocks.end(), [](const SideBlock& a, const SideBlock& b) {
            if (a.block.old_begin != b.block.old_begin)
                return a.block.old_begin < b.block.old_begin;
            // An insertion sorts before a change that begins at the same event. Without
            // `touching`, [4, 4) then [4, 6) gives two chunks, as no test in joins() holds; the
            // other way round, 4 < 6 would pull the insertion into the change.
            return a.block.old_end < b.block.old_end;
        });
        std::size_t i = 0;
        while (i < blocks.size()) {
            std::size_t lo = blocks[i].block.old_begin, hi = blocks[i].block.old_end;
            std::size_t j = i + 1;
            while (j < blocks.size() && joins(lo, hi, blocks[j].block, m_touching)) {
                // The end grows as blocks join, so a chain becomes one chunk: [2, 5), [4, 8) and
                // [7, 9) give [2, 9). The maximum keeps a block nested in an earlier one from
                // shrinking it.
                hi = std::max(hi, blocks[j].block.old_end);
                ++j;
            }
            // An insertion strictly inside a later block's range was sorted before it.
            add_stable(lo);
            add_changed(blocks, i, j, lo, hi);
            i = j;
        }
        add_stable(m_base_size);
        // The chunks are moved out and the cursors are not reset, so a ChunkWalk serves for one
        // walk.
        return std::move(m_chunks);
    }

private:
    // No block of either side lies between the cursor and `base_end`, so the run is equally long
    // in all three inputs and base's length gives both sides' ends.
    void add_stable(std::size_t base_end) {
        if (base_end == m_base_at) return;
        std::size_t length = base_end - m_base_at;
        MergeChunk chunk{ChunkKind::stable,
                         {m_base_at, base_end},
                         {m_ours_at, m_ours_at + length},
                         {m_theirs_at, m_theirs_at + length}};
        m_chunks.push_back(chunk);
        advance(chunk);
    }

    // A side's range begins at its cursor and is as long as base's plus the net growth of that
    // side's blocks. For base [10, 14) where ours wrote five events in place of two, ours_delta is
    // 3 and ours' range holds 4 + 3 = 7 events; a side with no block here keeps 4.
    void add_changed(const std::vector<SideBlock>& blocks, std::size_t first, std::size_t last,
                     std::size_t lo, std::size_t hi) {
        long ours_delta = 0, theirs_delta = 0;
        bool ours_changed = false, theirs_changed = false;
        for (std::size_t k = first; k < last; ++k) {
            const ChangeBlock& b = blocks[k].block;
            long delta = static_cast<long>(b.new_end - b.new_begin) -
                         static_cast<long>(b.old_end - b.old_begin);
            if (blocks[k].ours) {
                ours_delta += delta;
                ours_changed = true;
            } else {
                theirs_delta += delta;
                theirs_changed = true;
            }
        }
        MergeChunk chunk;
        chunk.base = {lo, hi};
        chunk.ours = {m_ours_at, static_cast<std::size_t>(static_cast<long>(m_ours_at + hi - lo) +
                                                          ours_delta)};
        chunk.theirs = {m_theirs_at, static_cast<std::size_t>(
                                         static_cast<long>(m_theirs_at + hi - lo) + theirs_delta)};
        chunk.kind = !theirs_changed     ? ChunkKind::ours
                     : !ours_changed     ? ChunkKind::theirs
                     : same_items(chunk) ? ChunkKind::same
                                         : ChunkKind::both;
        m_chunks.push_back(chunk);
        advance(chunk);
    }

    bool same_items(const MergeChunk& chunk) const {
        // The sizes are compared first because std::equal is given no end for theirs and could
        // read past its range.
        return chunk.ours.size() == chunk.theirs.size() &&
               std::equal(m_ours.ids + chunk.ours.begin, m_ours.ids + chunk.ours.end,
                          m_theirs.ids + chunk.theirs.begin);
    }

    // Each chunk begins where the one before it ended in all three inputs, so the chunks follow
    // one another without gap or overlap.
    void advance(const MergeChunk& chunk) {
        m_base_at = chunk.base.end;
        m_ours_at = chunk.ours.end;
        m_theirs_at = chunk.theirs.end;
    }

    std::size_t m_base_size;
    const IdSequence& m_ours;
    const IdSequence& m_theirs;
    bool m_touching;
    std::size_t m_base_at = 0, m_ours_at = 0, m_theirs_at = 0;
    std::vector<MergeChunk> m_chunks;
};

}  // namespace

std::vector<MergeChunk> merge_chunks(const EventId* base, std::size_t base_size,
                                     const IdSequence& ours, const IdSequence& theirs,
                                     const ChunkRules& rules) {
    std::vector<ChangeBlock> ours_blocks, theirs_blocks;
    run_side_by_side({[&] { ours_blocks = side_blocks(base, base_size, ours, rules.shape); },
                      [&] { theirs_blocks = side_blocks(base, base_size, theirs, rules.shape); }});
    std::vector<SideBlock> blocks;
    blocks.reserve(ours_blocks.size() + theirs_blocks.size());
    for (const ChangeBlock& b : ours_blocks) blocks.push_back(SideBlock{b, true});
    for (const ChangeBlock& b : theirs_blocks) blocks.push_back(SideBlock{b, false});
    return ChunkWalk(base_size, ours, theirs, rules.touching).walk(std::move(blocks));
}
