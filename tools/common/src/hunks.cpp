// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/hunks.h>

#include <algorithm>
#include <optional>

// Joins nearby change blocks into hunks, adds unchanged events around them, and gives each hunk
// the element path of its first change. The blocks must be in order, without overlap and inside
// the bounds, since the distances are unsigned subtractions.
std::vector<Hunk> group_hunks(const std::vector<ChangeBlock>& blocks, std::size_t context,
                              const HunkBounds& bounds) {
    std::vector<Hunk> hunks;
    for (std::size_t k = 0; k < blocks.size();) {
        std::size_t end = k + 1;
        // Blocks join when their contexts would touch or overlap: with context 3, a gap of 6 joins
        // and a gap of 7 leaves one event out.
        while (end < blocks.size() &&
               blocks[end].old_begin - blocks[end - 1].old_end <= 2 * context)
            ++end;
        Hunk hunk;
        hunk.first_block = k;
        hunk.end_block = end;
        std::size_t before = std::min(context, blocks[k].old_begin - bounds.old_lo);
        // Both sides step back by the same number, so the context stays paired. A first block at
        // event 2 gets 2 events even with context 3.
        before = std::min(before, blocks[k].new_begin - bounds.new_lo);
        hunk.old_begin = blocks[k].old_begin - before;
        hunk.new_begin = blocks[k].new_begin - before;
        std::size_t after = std::min(context, bounds.old_hi - blocks[end - 1].old_end);
        after = std::min(after, bounds.new_hi - blocks[end - 1].new_end);
        hunk.old_end = blocks[end - 1].old_end + after;
        hunk.new_end = blocks[end - 1].new_end + after;
        hunks.push_back(std::move(hunk));
        k = end;
    }
    return hunks;
}

std::vector<Hunk> make_hunks(const std::vector<ChangeBlock>& blocks, const ComparedDocuments& docs,
                             std::size_t context, const std::vector<PathKey>& keys) {
    std::vector<Hunk> hunks =
        group_hunks(blocks, context, {0, docs.old_stream.size(), 0, docs.new_stream.size()});
    PathTracker top(keys);
    const PathTracker& start = docs.head_open != nullptr ? *docs.head_open : top;
    // Each side's walk begins when a hunk first needs it: the open elements
    // are copied only for a side that has a path to give.
    std::optional<ElementPath> old_path, new_path;
    for (Hunk& hunk : hunks) {
        const ChangeBlock& first = blocks[hunk.first_block];
        // A pure insertion has an empty old range, so its path comes from the new side.
        if (first.old_begin != first.old_end) {
            if (!old_path) old_path.emplace(docs.old_stream, docs.pool, start);
            hunk.path = old_path->path_at(first.old_begin);
        } else {
            if (!new_path) new_path.emplace(docs.new_stream, docs.pool, start);
            hunk.path = new_path->path_at(first.new_begin);
        }
    }
    return hunks;
}
