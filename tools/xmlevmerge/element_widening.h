// SPDX-License-Identifier: MIT
// Conflicts widened to whole elements where that stays small: a conflict
// whose side holds a start tag without its end (or an end without its
// start) takes in the events around it until every side is balanced, so
// that each side reads as well-formed on its own. A widening that would
// pass kMaxElementConflict bytes on a side, or leave the root, is not made.
#ifndef XMLEVMERGE_ELEMENT_WIDENING_H
#define XMLEVMERGE_ELEMENT_WIDENING_H

#include <cstddef>
#include <vector>

#include "merge_plan.h"

// The most bytes a side of a conflict widened to whole elements may hold.
const std::size_t kMaxElementConflict = 4096;

// Widens the conflicts of `pieces` (in event order) to whole elements.
std::vector<MergePiece> widen_to_elements(std::vector<MergePiece> pieces,
                                          const MergeInputs& inputs);

#endif  // XMLEVMERGE_ELEMENT_WIDENING_H
