// SPDX-License-Identifier: MIT
#include "block_shapes.h"

namespace {

// How alike the events replaced in place are when `head` of them are taken
// at the block's start and the rest at its end; -1 where a pair differs in kind.
long cut_likeness(const ChangeBlock& block, std::size_t in_place, std::size_t head,
                  const Likeness& likeness) {
    long sum = 0;
    for (std::size_t i = 0; i < in_place; ++i) {
        std::size_t b = i < head ? block.old_begin + i : block.old_end - (in_place - i);
        std::size_t s = i < head ? block.new_begin + i : block.new_end - (in_place - i);
        int one = likeness(b, s);
        if (one < 0) return -1;
        sum += one;
    }
    return sum;
}

// The block cut into the `head` events replaced first, what is inserted or
// removed, and the events replaced last.
void split(std::vector<ChangeBlock>& out, const ChangeBlock& block, std::size_t in_place,
           std::size_t head) {
    std::size_t tail = in_place - head;
    ChangeBlock first = block, middle = block, last = block;
    first.old_end = block.old_begin + head;
    first.new_end = block.new_begin + head;
    last.old_begin = block.old_end - tail;
    last.new_begin = block.new_end - tail;
    middle.old_begin = first.old_end;
    middle.new_begin = first.new_end;
    middle.old_end = last.old_begin;
    middle.new_end = last.new_begin;
    if (head > 0) out.push_back(first);
    out.push_back(middle);
    if (tail > 0) out.push_back(last);
}

}  // namespace

void split_mixed_blocks(std::vector<ChangeBlock>& blocks, const Likeness& likeness) {
    std::vector<ChangeBlock> out;
    out.reserve(blocks.size());
    for (const ChangeBlock& block : blocks) {
        std::size_t old_size = block.old_end - block.old_begin;
        std::size_t new_size = block.new_end - block.new_begin;
        std::size_t in_place = old_size < new_size ? old_size : new_size;
        if (in_place == 0 || old_size == new_size || in_place > kLongestSplit) {
            out.push_back(block);
            continue;
        }
        long best = -1;
        std::size_t best_head = 0;
        // From all at the end to all at the start: a tie keeps more at the end.
        for (std::size_t head = 0; head <= in_place; ++head) {
            long score = cut_likeness(block, in_place, head, likeness);
            if (score > best) {
                best = score;
                best_head = head;
            }
        }
        if (best < 0) {
            out.push_back(block);
        } else {
            split(out, block, in_place, best_head);
        }
    }
    blocks.swap(out);
}
