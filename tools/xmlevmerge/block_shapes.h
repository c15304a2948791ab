// The shapes the merge wants of one side's change blocks, before the two
// sides' blocks are walked together.
//
// The diff may join an event changed in place and whole events inserted
// next to it into one block (an attribute added to a tag, and an element
// added after it), and may place an insertion anywhere along a run where
// the same events repeat. Both sides must cut and place such changes alike,
// or a change each side made apart looks like one both made together.
#ifndef XMLEVMERGE_BLOCK_SHAPES_H
#define XMLEVMERGE_BLOCK_SHAPES_H

#include <dvexpxml_tools/change_blocks.h>
#include <dvexpxml_tools/event_kind.h>

#include <cstddef>
#include <vector>

// Splits each block that replaces k events by more (or fewer) into k events
// replaced in place and the rest inserted (or removed), where the events
// replaced in place match in kind one by one, at the block's start or end.
void split_mixed_blocks(std::vector<ChangeBlock>& blocks, const EventId* base, const EventId* side);

// Moves each block that only inserts or only removes and does not close
// what it opens (an element's end tag, a blank and the next element's start)
// down along the equal events after it, where the same edit goes, to the
// first place where it does (a blank, the element, its end).
void balance_blocks(std::vector<ChangeBlock>& blocks, const EventId* base, std::size_t base_size,
                    const EventId* side, std::size_t side_size);

#endif  // XMLEVMERGE_BLOCK_SHAPES_H
