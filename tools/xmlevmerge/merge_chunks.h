// SPDX-License-Identifier: MIT
// The three-way walk: base aligned with each side by the event diff, the two
// alignments walked together as diff3 does.
//
// The result is a list of chunks covering all three sequences in order:
// stable runs that neither side changed, and chunks that one side changed,
// both alike, or both differently. Two sides' changes fall into one chunk
// when their base ranges overlap, when both insert at one place, or when one
// inserts strictly inside what the other replaces. Changes to events that
// only touch stay apart, since events (unlike lines) are whole constructs
// that can be taken one without the other; lines keep git's rule.
#ifndef XMLEVMERGE_MERGE_CHUNKS_H
#define XMLEVMERGE_MERGE_CHUNKS_H

#include <dvexpxml_tools/event_diff.h>
#include <dvexpxml_tools/event_kind.h>

#include <cstddef>
#include <vector>

#include "block_shapes.h"

// A range of items of one sequence: [begin, end).
struct ItemRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    // Number of items.
    std::size_t size() const { return end - begin; }
};

// How a chunk's sides relate to base.
enum class ChunkKind {
    stable,  // nobody changed it
    ours,    // only ours changed it
    theirs,  // only theirs changed it
    same,    // both changed it alike (by ids; see plan_merge for bytes)
    both     // both changed it differently
};

struct MergeChunk {
    ChunkKind kind;
    ItemRange base, ours, theirs;  // the chunk's items in each sequence
};

// One sequence of ids and whether an id is also in base.
struct IdSequence {
    const EventId* ids;           // the items
    std::size_t size;             // how many
    InBoth in_base;               // whether base holds an id (for the diff)
    Likeness likeness = nullptr;  // how alike a base item and an own one are (shaping events)
};

// How the walk groups changes.
struct ChunkRules {
    bool shape = true;      // split each side's mixed blocks first (events: block_shapes.h)
    bool touching = false;  // changes that only touch share a chunk (lines, as git has it)
};

// Walks base against ours and theirs.
std::vector<MergeChunk> merge_chunks(const EventId* base, std::size_t base_size,
                                     const IdSequence& ours, const IdSequence& theirs,
                                     const ChunkRules& rules);

#endif  // XMLEVMERGE_MERGE_CHUNKS_H
