// SPDX-License-Identifier: MIT
// Insertions both sides made at one place that the two alignments with base
// put a few equal events apart (theirs' cut before a closing tag and the
// blanks in front of it, ours' after them; no element between): they are
// written in the order
// insertions at one place take, ours first or, in a list clearly sorted,
// the order that keeps it sorted (sibling_insertions.h), rather than in the
// order the cuts happened to leave them.
#ifndef XMLEVMERGE_APART_INSERTIONS_H
#define XMLEVMERGE_APART_INSERTIONS_H

#include <vector>

#include "merge_plan.h"

// Writes in one order, in `pieces`, whole elements each side inserted where
// the equal events between them can move them to one place.
void order_apart_insertions(std::vector<MergePiece>& pieces, const MergeInputs& inputs);

#endif  // XMLEVMERGE_APART_INSERTIONS_H
