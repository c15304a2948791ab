// SPDX-License-Identifier: MIT
// The shape the merge wants of one side's change blocks, before the two
// sides' blocks are walked together.
//
// The diff may join events changed in place and whole events inserted next
// to them into one block (an attribute added to a tag, and an element added
// after it). Both sides must cut such changes alike, or a change each side
// made apart looks like one both made together.
#ifndef XMLEVMERGE_BLOCK_SHAPES_H
#define XMLEVMERGE_BLOCK_SHAPES_H

#include <dvexpxml_tools/change_blocks.h>

#include <cstddef>
#include <functional>
#include <vector>

// How alike base event `b` and side event `s` are: -1 of different kinds,
// 0 or more of one kind, the more the more alike.
using Likeness = std::function<int(std::size_t b, std::size_t s)>;

// Blocks that replace k events by more (or fewer) and are at most this long
// are split; longer ones stay whole.
const std::size_t kLongestSplit = 64;

// Splits each block that replaces k events by more (or fewer) into the k
// events replaced in place, some at its start and the rest at its end, and
// what is inserted (or removed) between them, choosing the cut where the
// events replaced in place are most alike (so that the blank before a
// closing tag stays with it and what is inserted opens with its own blank).
void split_mixed_blocks(std::vector<ChangeBlock>& blocks, const Likeness& likeness);

#endif  // XMLEVMERGE_BLOCK_SHAPES_H
