// SPDX-License-Identifier: MIT
// Elements both sides inserted, each at a place of its own.
//
// When both sides add the same element to a list and also add or change
// other entries around it, each side's alignment with base may place the
// element differently, and the walk then sees two insertions in different
// places and keeps both: the element twice. An element theirs inserted that
// ours inserted too, byte for byte, into the same parent near the same place
// in base (within kNearby events) is taken once, where ours put it; so is a
// whole insertion of theirs that is ours' cut elsewhere along the same events.
#ifndef XMLEVMERGE_DUPLICATE_INSERTIONS_H
#define XMLEVMERGE_DUPLICATE_INSERTIONS_H

#include <vector>

#include "merge_plan.h"

// Drops from theirs' insertions of `pieces` the elements ours inserted too.
void drop_duplicate_insertions(std::vector<MergePiece>& pieces, const MergeInputs& inputs);

#endif  // XMLEVMERGE_DUPLICATE_INSERTIONS_H
