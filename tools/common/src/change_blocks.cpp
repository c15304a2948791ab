// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/change_blocks.h>

namespace {

// Longest block whose places are all weighed (longer ones stay put), and the
// most places weighed for one block.
const std::size_t kLongestWeighed = 4096;
const std::size_t kMostPlaces = 256;

// Whether events [begin, end) open with a start tag, close with an end tag,
// and close exactly what they open.
bool is_whole_elements(const EventId* ids, std::size_t begin, std::size_t end) {
    if (begin == end || kind_of(ids[begin]) != EventKind::start ||
        kind_of(ids[end - 1]) != EventKind::end) {
        return false;
    }
    long depth = 0;
    for (std::size_t i = begin; i < end; ++i) {
        EventKind kind = kind_of(ids[i]);
        if (kind == EventKind::start) ++depth;
        if (kind == EventKind::end && --depth < 0) return false;
    }
    return depth == 0;
}

// Slides one run [begin, end) of `ids` between `floor` and `ceiling` (the
// equal stretch around it); returns how far it moved (negative: up).
long best_shift(const EventId* ids, std::size_t begin, std::size_t end, std::size_t floor,
                std::size_t ceiling) {
    if (end - begin > kLongestWeighed || is_whole_elements(ids, begin, end)) return 0;
    std::size_t lowest = begin;
    while (lowest > floor && begin - lowest < kMostPlaces &&
           ids[lowest - 1] == ids[lowest - 1 + (end - begin)]) {
        --lowest;
    }
    for (std::size_t place = lowest;
         place + (end - begin) <= ceiling && place - lowest <= 2 * kMostPlaces; ++place) {
        if (place != begin && is_whole_elements(ids, place, place + (end - begin))) {
            return static_cast<long>(place) - static_cast<long>(begin);
        }
        // The next place holds the same edit only when the event that enters equals the one that
        // leaves.
        if (place + (end - begin) >= ceiling || ids[place] != ids[place + (end - begin)]) break;
    }
    return 0;
}

}  // namespace

std::vector<ChangeBlock> change_blocks(const ChangeFlags& flags) {
    std::vector<ChangeBlock> blocks;
    std::size_t n = flags.old_changed.size(), m = flags.new_changed.size();
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && !flags.old_changed[i] && !flags.new_changed[j]) {
            ++i, ++j;
            continue;
        }
        ChangeBlock block{i, i, j, j};
        while (block.old_end < n && flags.old_changed[block.old_end]) ++block.old_end;
        while (block.new_end < m && flags.new_changed[block.new_end]) ++block.new_end;
        blocks.push_back(block);
        i = block.old_end;
        j = block.new_end;
    }
    return blocks;
}

void slide_to_elements(std::vector<ChangeBlock>& blocks, const EventId* old_ids, std::size_t n,
                       const EventId* new_ids, std::size_t m) {
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        ChangeBlock& block = blocks[k];
        bool removes = block.old_begin != block.old_end;
        bool adds = block.new_begin != block.new_end;
        if (removes == adds) continue;
        // The equal stretch around the block, in the changed document.
        std::size_t floor = 0, ceiling = removes ? n : m;
        if (k > 0) floor = removes ? blocks[k - 1].old_end : blocks[k - 1].new_end;
        if (k + 1 < blocks.size())
            ceiling = removes ? blocks[k + 1].old_begin : blocks[k + 1].new_begin;
        long shift = removes ? best_shift(old_ids, block.old_begin, block.old_end, floor, ceiling)
                             : best_shift(new_ids, block.new_begin, block.new_end, floor, ceiling);
        block.old_begin += shift;
        block.old_end += shift;
        block.new_begin += shift;
        block.new_end += shift;
    }
}
