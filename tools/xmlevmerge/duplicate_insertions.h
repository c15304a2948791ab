// SPDX-License-Identifier: MIT
// Insertions both sides made at one place, which the two alignments with
// base cut at different events.
//
// When both sides add the same entry to a list and also add or change
// others around it, each side's alignment with base may cut the entry
// differently, and the walk then sees changes that only look different and
// writes the entry twice. A run of pieces that reads the same in ours and in
// theirs is written once, as ours wrote it; so is a whole insertion of
// theirs that is ours' cut elsewhere along the same events (within kNearby
// events of base); so is a window of insertions one side's text of which
// holds all the other's (HeldWindows). The very same element inserted at
// places of base apart is kept twice, as a line merge keeps it: both sides
// may have meant it; but two insertions that hold one element alike,
// neither all of the other's, are one conflict when only equal events stand
// between them that could move them to one place, or one sibling nobody
// changed, one inserted before it and one after it (OnePlaceDuplicates):
// each side holds that entry once, and a person says where it goes.
#ifndef XMLEVMERGE_DUPLICATE_INSERTIONS_H
#define XMLEVMERGE_DUPLICATE_INSERTIONS_H

#include <vector>

#include "merge_plan.h"

// Writes once in `pieces` what both sides inserted alike, cut differently.
void drop_duplicate_insertions(std::vector<MergePiece>& pieces, const MergeInputs& inputs);

#endif  // XMLEVMERGE_DUPLICATE_INSERTIONS_H
