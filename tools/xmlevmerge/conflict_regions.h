// SPDX-License-Identifier: MIT
// Conflicts widened to whole lines: each conflict takes in the bytes around
// it, up to the line ends, and any piece it meets on the way (so two
// conflicts on one line become one), so that every marker of the result
// stands at the start of a line and each side's text is whole lines as that
// side wrote them.
#ifndef XMLEVMERGE_CONFLICT_REGIONS_H
#define XMLEVMERGE_CONFLICT_REGIONS_H

#include <string_view>
#include <vector>

#include "merge_plan.h"

// The bytes a settled piece writes (for a conflict: ours' side).
std::string_view written_bytes(const MergePiece& piece, const MergeInputs& inputs);

// Widens every conflict of `pieces` to whole lines.
std::vector<MergePiece> widen_conflicts(std::vector<MergePiece> pieces, const MergeInputs& inputs);

#endif  // XMLEVMERGE_CONFLICT_REGIONS_H
