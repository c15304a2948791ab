// SPDX-License-Identifier: MIT
// A chunk both sides changed, merged again within itself.
//
// The alignments with base compare events with the lines they stand on, so
// that recurring closing tags and indentation match only where their lines
// do; within one chunk that can leave two sides' changes overlapping that
// touch only (a version changed on one side, the element after it removed
// on the other, or changed alike on both and more on one). The chunk's
// events are aligned again by their bytes alone and walked as the whole
// documents are: when no part of it is changed differently by both sides,
// each part is taken from the side that changed it.
#ifndef XMLEVMERGE_INNER_MERGE_H
#define XMLEVMERGE_INNER_MERGE_H

#include <string>

#include "merge_chunks.h"
#include "merge_plan.h"

// The most events of a side a chunk is merged again within over.
const std::size_t kLongestInnerMerge = 512;

// Merges `chunk` within itself into `merged`; false when some part of it
// both sides changed differently (or it is longer than kLongestInnerMerge).
bool merge_within(const MergeInputs& inputs, const MergeChunk& chunk, std::string& merged);

#endif  // XMLEVMERGE_INNER_MERGE_H
