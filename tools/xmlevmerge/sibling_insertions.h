// SPDX-License-Identifier: MIT
// Whether elements both sides inserted at one place can all be kept without
// being told how: they join a list of like siblings.
//
// Safe when every element inserted has one name, which every child of the
// parent has too, or else when the insertions stand inside a run of at least
// two children of that name (or where such a run begins or ends the parent:
// next to a child of another name they might belong on its other side);
// when no entry ours inserted names one theirs inserted (by its first
// attribute, or its first child element: one dependency added at two
// versions, one menu item added with two flags stay conflicts), nor one only
// the other side's parent holds (inserted there apart, it would be written
// twice); and when a list whose children stand in order (by their bytes)
// stays in order with ours' insertions written before theirs. A sorted list
// into which theirs' entries would have to go first is left as a conflict.
#ifndef XMLEVMERGE_SIBLING_INSERTIONS_H
#define XMLEVMERGE_SIBLING_INSERTIONS_H

#include "merge_chunks.h"
#include "merge_input.h"

// Whether ours' inserted elements `ours_items` (then theirs' `theirs_items`,
// inserted at the same place) are like siblings that may both be kept.
bool like_siblings_inserted(const MergeInput& ours, ItemRange ours_items, const MergeInput& theirs,
                            ItemRange theirs_items);

#endif  // XMLEVMERGE_SIBLING_INSERTIONS_H
