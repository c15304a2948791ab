// SPDX-License-Identifier: MIT
// Change blocks: the edit script as runs of removed and added events, and
// the sliding that makes a block read as whole elements.
#ifndef DVEXPXML_TOOLS_CHANGE_BLOCKS_H
#define DVEXPXML_TOOLS_CHANGE_BLOCKS_H

#include <dvexpxml_tools/event_diff.h>
#include <dvexpxml_tools/event_kind.h>

#include <cstddef>
#include <vector>

// Old events [old_begin, old_end) are replaced by new events [new_begin, new_end);
// the events between two blocks are equal in both documents.
struct ChangeBlock {
    std::size_t old_begin, old_end;  // removed events of the old document
    std::size_t new_begin, new_end;  // added events of the new document
};

// The blocks of `flags`, in document order.
std::vector<ChangeBlock> change_blocks(const ChangeFlags& flags);

// Moves every block that only removes or only adds along the equal events
// around it, where the same edit exists there, to the place where it starts
// at a start tag and ends at the end tag that closes what it opened (so an
// inserted element reads "start", ..., "end", not shifted by one). Blocks
// with no such place stay where they are.
void slide_to_elements(std::vector<ChangeBlock>& blocks, const EventId* old_ids, std::size_t n,
                       const EventId* new_ids, std::size_t m);

#endif  // DVEXPXML_TOOLS_CHANGE_BLOCKS_H
