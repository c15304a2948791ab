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
// twice). Ours' insertions are written before theirs, except in a list
// clearly sorted (at least three children, each after the one before by its
// whole start tag, its first attribute's value or its text), where the
// insertions go in the order that keeps it sorted. A list in order by its
// children's bytes that neither order keeps so is left as a conflict.
#ifndef XMLEVMERGE_SIBLING_INSERTIONS_H
#define XMLEVMERGE_SIBLING_INSERTIONS_H

#include <optional>

#include "merge_chunks.h"
#include "merge_input.h"

// The order in which both sides' insertions at one place are written.
enum class InsertionOrder {
    ours_first,   // ours', then theirs'
    theirs_first  // theirs', then ours'
};

// Whether ours' inserted elements `ours_items` and theirs' `theirs_items`,
// inserted at the same place, are like siblings that may both be kept, and
// in which order; nothing when they may not.
std::optional<InsertionOrder> like_siblings_order(const MergeInput& ours, ItemRange ours_items,
                                                  const MergeInput& theirs, ItemRange theirs_items);

#endif  // XMLEVMERGE_SIBLING_INSERTIONS_H
