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

void slide_blocks_down(std::vector<ChangeBlock>& blocks, const EventId* base, std::size_t base_size,
                       const EventId* side, std::size_t side_size) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        ChangeBlock& b = blocks[i];
        // The equal events after the block end where the next block begins.
        std::size_t old_limit = i + 1 < blocks.size() ? blocks[i + 1].old_begin : base_size;
        std::size_t new_limit = i + 1 < blocks.size() ? blocks[i + 1].new_begin : side_size;
        if (b.old_begin == b.old_end) {
            while (b.new_end < new_limit && b.old_end < old_limit &&
                   side[b.new_begin] == side[b.new_end]) {
                ++b.new_begin, ++b.new_end, ++b.old_begin, ++b.old_end;
            }
        } else if (b.new_begin == b.new_end) {
            while (b.old_end < old_limit && b.new_end < new_limit &&
                   base[b.old_begin] == base[b.old_end]) {
                ++b.new_begin, ++b.new_end, ++b.old_begin, ++b.old_end;
            }
        }
    }
}
