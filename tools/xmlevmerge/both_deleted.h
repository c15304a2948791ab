// SPDX-License-Identifier: MIT
// Removals both sides made next to each other.
//
// When each side removed one run of events from a stretch of base (ours some
// elements, theirs the ones after them), the two alignments may each take in
// the blank between them, and the runs then overlap by that blank only. A
// run of removed events may move along the equal events around it without
// changing what remains, so each is moved until the two stand apart, and
// both are removed. When one side's run can only hold the other's, that
// side's removal is taken alone; otherwise they conflict.
#ifndef XMLEVMERGE_BOTH_DELETED_H
#define XMLEVMERGE_BOTH_DELETED_H

#include <optional>
#include <string>

#include "merge_chunks.h"
#include "merge_input.h"
#include "merge_plan.h"

// Settles a chunk in which each side kept all but one run of base's events
// `base` (what remains: `ours`, `theirs`): Settled::events with the bytes in
// `merged`, Settled::ours or Settled::theirs for a removal that holds the
// other's; nothing when that is not so.
std::optional<Settled> merge_removals(const MergeInputs& inputs, ItemRange base, ItemRange ours,
                                      ItemRange theirs, std::string& merged);

#endif  // XMLEVMERGE_BOTH_DELETED_H
