// SPDX-License-Identifier: MIT
// The merge plan: the three inputs cut into pieces, each settled one way,
// in the order the result is written.
#ifndef XMLEVMERGE_MERGE_PLAN_H
#define XMLEVMERGE_MERGE_PLAN_H

#include <cstdint>
#include <string>
#include <vector>

#include "merge_chunks.h"
#include "merge_command_line.h"
#include "merge_input.h"

// How a piece was settled.
enum class Settled {
    stable,      // nobody changed it: ours' bytes
    ours,        // only ours changed it: ours' bytes
    theirs,      // only theirs changed it: theirs' bytes
    same,        // both changed it alike: ours' bytes
    events,      // both changed it, merged event by event, each event from one side
    attributes,  // as events, some start tag merged attribute by attribute
    lines,       // both changed a text, merged line by line
    both_kept,   // both inserted elements at one place: ours', then theirs'
    conflict     // left for the user between markers
};

// Bytes [begin, end) of one input.
struct ByteRange {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

struct MergePiece {
    Settled how = Settled::stable;
    ByteRange ours, base, theirs;  // the piece's bytes in each input
    MergeChunk events;             // the piece's events in each input (before line widening)
    bool whole_elements = false;   // a conflict widened to whole elements: written untrimmed
    std::string merged;            // attributes, lines, both_kept: the bytes written
};

// One piece settled `how` over pieces `first` to `last` (in order) and all
// between them.
MergePiece spanning(const MergePiece& first, const MergePiece& last, Settled how);

// The three inputs of a merge.
struct MergeInputs {
    const MergeInput& ours;
    const MergeInput& base;
    const MergeInput& theirs;
    const char* encoding = nullptr;  // what they were read as (null: as each declares)
};

// Settles every chunk. With `finer` off, chunks both sides changed differently
// are conflicts at once (the fall-back when a finer merge broke the result).
std::vector<MergePiece> plan_merge(const MergeInputs& inputs, const std::vector<MergeChunk>& chunks,
                                   const MergeOptions& options, bool finer);

// One conflict holding every input whole (the last fall-back).
std::vector<MergePiece> whole_conflict(const MergeInputs& inputs);

#endif  // XMLEVMERGE_MERGE_PLAN_H
