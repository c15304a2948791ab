// SPDX-License-Identifier: MIT
// Hunks: change blocks grouped with the equal events around them.
#ifndef DVEXPXML_TOOLS_HUNKS_H
#define DVEXPXML_TOOLS_HUNKS_H

#include <dvexpxml_tools/change_blocks.h>
#include <dvexpxml_tools/element_path.h>
#include <dvexpxml_tools/event_pool.h>
#include <dvexpxml_tools/event_stream.h>
#include <dvexpxml_tools/path_tracker.h>

#include <cstddef>
#include <string>
#include <vector>

// The two documents compared and what names them in the output.
struct ComparedDocuments {
    const EventStream& old_stream;  // FILE1's events
    const EventStream& new_stream;  // FILE2's events
    const EventPool& pool;          // every event's record
    std::string old_name;           // FILE1 as shown
    std::string new_name;           // FILE2 as shown
    // Events equal in both before either stream's first, left out of them
    // (see read_compared), and the elements open after those; null: none.
    std::size_t head = 0;
    const PathTracker* head_open = nullptr;
};

// One hunk: the events it shows of each document and the blocks it holds.
struct Hunk {
    std::size_t old_begin, old_end;      // old events shown, context included
    std::size_t new_begin, new_end;      // new events shown, context included
    std::size_t first_block, end_block;  // blocks [first_block, end_block)
    std::string path;                    // element path of the first changed event
};

// The events a hunk may take its context from: old [old_lo, old_hi) and
// new [new_lo, new_hi).
struct HunkBounds {
    std::size_t old_lo, old_hi;
    std::size_t new_lo, new_hi;
};

// Groups `blocks` into hunks with `context` equal events around each change,
// within `bounds`; changes fewer than 2 * context + 1 equal events apart share
// a hunk. The paths are left empty.
std::vector<Hunk> group_hunks(const std::vector<ChangeBlock>& blocks, std::size_t context,
                              const HunkBounds& bounds);

// The hunks of the whole documents (group_hunks), each with the element path
// of its first changed event.
std::vector<Hunk> make_hunks(const std::vector<ChangeBlock>& blocks, const ComparedDocuments& docs,
                             std::size_t context, const std::vector<PathKey>& keys);

#endif  // DVEXPXML_TOOLS_HUNKS_H
