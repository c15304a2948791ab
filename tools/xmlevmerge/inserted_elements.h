// SPDX-License-Identifier: MIT
// Whole elements both sides inserted at one place.
//
// What both inserted first and last is taken once (shared_insertions.h); an
// insertion that holds all of the other's is taken alone; the rest of both
// is kept, ours first, when their parent's children's order does not matter
// (--unordered), they are told apart by a key (--key), or they join a list
// of like siblings (sibling_insertions.h; a sorted one takes them in the
// order that keeps it sorted). An insertion reads as whole
// elements also once moved along the equal events after or before it, and a
// chunk whose base events both sides kept at its end or start is such an
// insertion that the alignments cut elsewhere.
#ifndef XMLEVMERGE_INSERTED_ELEMENTS_H
#define XMLEVMERGE_INSERTED_ELEMENTS_H

#include <cstddef>
#include <optional>
#include <string>

#include "merge_chunks.h"
#include "merge_command_line.h"
#include "merge_plan.h"

// How many events neither side changed stand right before and after a chunk.
struct StableAround {
    std::size_t preceding = 0;  // events of the stable chunk before it
    std::size_t following = 0;  // events of the stable chunk after it
};

// Settles `chunk`, both sides' insertions at one place: Settled::ours or
// Settled::theirs for an insertion that holds the other's, Settled::both_kept
// with the bytes in `merged`; nothing when the insertions conflict.
std::optional<Settled> merge_insertions(const MergeInputs& inputs, const MergeChunk& chunk,
                                        const MergeOptions& options, StableAround around,
                                        std::string& merged);

#endif  // XMLEVMERGE_INSERTED_ELEMENTS_H
