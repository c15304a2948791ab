// SPDX-License-Identifier: MIT
// The diff of two event streams: which events of each are changed.
//
// The common head and tail are trimmed, then Myers' O(ND) algorithm finds a
// shortest edit script in linear space (the middle snake, divided and
// conquered). Events that the other document does not hold at all cannot
// match; when there are many of them they are marked first and the rest is
// compared without them. How hard the search tries for a shortest script is
// the caller's `DiffSearch`; a search that settles keeps the script exact,
// only perhaps not shortest.
#ifndef DVEXPXML_TOOLS_EVENT_DIFF_H
#define DVEXPXML_TOOLS_EVENT_DIFF_H

#include <dvexpxml_tools/event_kind.h>

#include <cstddef>
#include <functional>
#include <vector>

// One flag per event: true when the edit script removes (old) or adds (new) it.
struct ChangeFlags {
    std::vector<bool> old_changed;  // per event of the old document
    std::vector<bool> new_changed;  // per event of the new document
};

// Whether both documents hold an event with this id.
using InBoth = std::function<bool(EventId)>;

// How hard the search tries for a shortest script.
enum class DiffSearch {
    // A search that grows expensive settles for the furthest-reaching split
    // found, as GNU diff does: linear in the documents' size.
    bounded,
    // Shortest while the whole comparison stays within a fixed amount of
    // work (about a second), then bounded: shortest for documents of few
    // changes, and still linear when they have little in common.
    shortest_while_cheap,
    // Always shortest, however long it takes (the square of the changes).
    shortest,
};

// Compares `a` (n events) with `b` (m events).
ChangeFlags diff_events(const EventId* a, std::size_t n, const EventId* b, std::size_t m,
                        const InBoth& in_both, DiffSearch search);

#endif  // DVEXPXML_TOOLS_EVENT_DIFF_H
