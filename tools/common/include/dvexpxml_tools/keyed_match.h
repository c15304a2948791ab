// SPDX-License-Identifier: MIT
// Keyed matching: elements of the two documents paired by a key attribute
// (--key=ELEMENT@ATTRIBUTE) or, under an element whose children form a set
// (--ignore-order=ELEMENT), by key or by their whole content, whatever their
// order; the event diff then runs between the pairs.
//
// Within a pair of ranges (the documents, then the inside of each pair), the
// outermost keyed elements (and elements named in `unordered`) are paired by
// the names of the elements above them in the range, their own name and their
// key value (the kth of equal ones with the kth); in a set every child is a
// unit, paired by key when it has one, else by its content (the children of
// a set inside it in any order), and what is left of one name, when little
// is, with what is most like it. Of the pairs, the
// longest run in the order of both documents stays in place and anchors the
// diff of what lies between; every other pair is a moved element. Each pair
// is then compared inside in the same way: its start tag, then its children.
//
// The result is an exact edit script in which a moved element is removed at
// its old place and added at its new one, and, for showing, the same script
// with the inside of each moved element diffed against its partner.
#ifndef DVEXPXML_TOOLS_KEYED_MATCH_H
#define DVEXPXML_TOOLS_KEYED_MATCH_H

#include <dvexpxml_tools/change_blocks.h>
#include <dvexpxml_tools/element_path.h>
#include <dvexpxml_tools/event_diff.h>
#include <dvexpxml_tools/event_pool.h>
#include <dvexpxml_tools/event_stream.h>

#include <cstddef>
#include <string>
#include <vector>

// What pairs elements beyond their order.
struct MatchRules {
    std::vector<PathKey> keys;           // ELEMENT@ATTRIBUTE: siblings paired by the value
    std::vector<std::string> unordered;  // ELEMENT: its children compared as a set
    // Whether no rule is given (the plain event diff then does it all).
    bool empty() const { return keys.empty() && unordered.empty(); }
};

// No enclosing moved element.
constexpr std::size_t kNoMove = static_cast<std::size_t>(-1);

// An element paired across the documents that is not where the order of the
// pairs around it puts it.
struct MovedElement {
    std::size_t old_begin, old_end;  // its events in the old stream, start tag to end tag
    std::size_t new_begin, new_end;  // its events in the new stream
    std::size_t parent;              // the moved element it lies in (index in `moves`), or kNoMove
    bool in_set;          // its parent's children are a set: the move itself is no change
    bool inside_changed;  // its events differ from its partner's
};

// The diff of two documents under MatchRules.
struct KeyedDiff {
    ChangeFlags flags;   // exact: each moved element wholly removed and added
    ChangeFlags inside;  // as flags, but moved elements flagged as their inside differs
    std::vector<MovedElement> moves;              // parents before the elements inside them
    std::vector<std::vector<std::size_t>> inner;  // per move, the moves directly inside it
    std::vector<std::size_t> outermost;           // the moves inside no other
};

// Compares the two streams (whose records `pool` holds) under `rules`.
KeyedDiff diff_keyed(const EventStream& old_stream, const EventStream& new_stream,
                     const EventPool& pool, const MatchRules& rules, bool minimal);

// The change blocks of moved element `move`, in stream indexes within its own
// events: its inside as diffed against its partner, with each moved element
// directly inside it wholly removed and added. The walk steps over those
// inner elements, so that a move nested in moves costs its own events once,
// not once per enclosing move.
std::vector<ChangeBlock> move_blocks(const KeyedDiff& diff, std::size_t move);

#endif  // DVEXPXML_TOOLS_KEYED_MATCH_H
