// SPDX-License-Identifier: MIT
// The merge of three documents already read: align, settle, widen, write,
// and read the clean result back before calling it clean.
#ifndef XMLEVMERGE_MERGE_DOCUMENTS_H
#define XMLEVMERGE_MERGE_DOCUMENTS_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "merge_command_line.h"
#include "merge_plan.h"
#include "segment_ids.h"

// What a merge gives.
struct MergeOutcome {
    std::string result;              // the merged document, conflicts in markers
    std::size_t conflicts = 0;       // how many conflicts it holds
    std::vector<MergePiece> pieces;  // how each region was settled
    bool fell_back = false;          // a clean result was malformed and was merged again
};

// Merges into `inputs.ours` the changes from `inputs.base` to `inputs.theirs`.
// A clean result is always well-formed: when the first one is not, the
// chunks both sides changed become conflicts, and failing that, the whole
// document does.
// `numbered`, when given, holds the inputs' ids already numbered (while the
// inputs were still being read); they are let go once the inputs are aligned.
MergeOutcome merge_documents(const MergeInputs& inputs, const MergeOptions& options,
                             NumberedInputs numbered = NumberedInputs());

// The three inputs written as one conflict.
MergeOutcome merge_as_one_conflict(const MergeInputs& inputs, const MergeOptions& options);

#endif  // XMLEVMERGE_MERGE_DOCUMENTS_H
