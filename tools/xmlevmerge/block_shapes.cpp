#include "block_shapes.h"

namespace {

// Whether base events [b, b + n) and side events [s, s + n) match kind by kind.
bool kinds_match(const EventId* base, std::size_t b, const EventId* side, std::size_t s,
                 std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (kind_of(base[b + i]) != kind_of(side[s + i])) return false;
    }
    return true;
}

// The block cut in two: `in_place` events replaced one by one first or last.
void split(std::vector<ChangeBlock>& out, const ChangeBlock& block, bool at_start) {
    std::size_t old_size = block.old_end - block.old_begin;
    std::size_t new_size = block.new_end - block.new_begin;
    std::size_t in_place = old_size < new_size ? old_size : new_size;
    ChangeBlock replaced = block, rest = block;
    if (at_start) {
        replaced.old_end = block.old_begin + in_place;
        replaced.new_end = block.new_begin + in_place;
        rest.old_begin = replaced.old_end;
        rest.new_begin = replaced.new_end;
        out.push_back(replaced);
        out.push_back(rest);
    } else {
        replaced.old_begin = block.old_end - in_place;
        replaced.new_begin = block.new_end - in_place;
        rest.old_end = replaced.old_begin;
        rest.new_end = replaced.new_begin;
        out.push_back(rest);
        out.push_back(replaced);
    }
}

// Whether events [begin, end) close every element they open and no other.
bool balanced(const EventId* ids, std::size_t begin, std::size_t end) {
    long depth = 0;
    for (std::size_t i = begin; i < end; ++i) {
        EventKind kind = kind_of(ids[i]);
        if (kind == EventKind::start) ++depth;
        if (kind == EventKind::end && --depth < 0) return false;
    }
    return depth == 0;
}

// Moves an insertion (or removal) down by `steps` places.
void move_down(ChangeBlock& b, std::size_t steps) {
    b.old_begin += steps, b.old_end += steps, b.new_begin += steps, b.new_end += steps;
}

}  // namespace

void split_mixed_blocks(std::vector<ChangeBlock>& blocks, const EventId* base,
                        const EventId* side) {
    std::vector<ChangeBlock> out;
    out.reserve(blocks.size());
    for (const ChangeBlock& block : blocks) {
        std::size_t old_size = block.old_end - block.old_begin;
        std::size_t new_size = block.new_end - block.new_begin;
        std::size_t in_place = old_size < new_size ? old_size : new_size;
        if (in_place == 0 || old_size == new_size) {
            out.push_back(block);
        } else if (kinds_match(base, block.old_begin, side, block.new_begin, in_place)) {
            split(out, block, true);
        } else if (kinds_match(base, block.old_end - in_place, side, block.new_end - in_place,
                               in_place)) {
            split(out, block, false);
        } else {
            out.push_back(block);
        }
    }
    blocks.swap(out);
}

void balance_blocks(std::vector<ChangeBlock>& blocks, const EventId* base, std::size_t base_size,
                    const EventId* side, std::size_t side_size) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        ChangeBlock& b = blocks[i];
        bool inserts = b.old_begin == b.old_end, removes = b.new_begin == b.new_end;
        if (inserts == removes) continue;
        // The events moved, in the document that holds them.
        const EventId* ids = inserts ? side : base;
        std::size_t begin = inserts ? b.new_begin : b.old_begin;
        std::size_t end = inserts ? b.new_end : b.old_end;
        if (balanced(ids, begin, end)) continue;
        // The equal events after the block end where the next block begins.
        std::size_t limit = i + 1 < blocks.size()
                                ? (inserts ? blocks[i + 1].new_begin : blocks[i + 1].old_begin)
                                : (inserts ? side_size : base_size);
        std::size_t steps = 0;
        while (end + steps < limit && ids[begin + steps] == ids[end + steps]) {
            ++steps;
            if (balanced(ids, begin + steps, end + steps)) {
                move_down(b, steps);
                break;
            }
        }
    }
}
