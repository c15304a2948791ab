// SPDX-License-Identifier: MIT
// The kinds of event the diff keeps, and how an event's id carries its kind.
#ifndef DVEXPXML_TOOLS_EVENT_KIND_H
#define DVEXPXML_TOOLS_EVENT_KIND_H

#include <cstdint>

// The eight lexical events; the value is the first byte of an event's record.
enum class EventKind : std::uint8_t {
    start = 0,
    end = 1,
    character_data = 2,
    cdata = 3,
    comment = 4,
    doctype = 5,
    xmldecl = 6,
    pi = 7
};

// An interned event: equal ids mean equal events as compared. The top three
// bits are the kind, so the diff reads kinds without looking the event up.
using EventId = std::uint32_t;

// Bits below the kind in an EventId.
constexpr unsigned kKindShift = 29;

// The kind an id carries.
inline EventKind kind_of(EventId id) { return static_cast<EventKind>(id >> kKindShift); }

#endif  // DVEXPXML_TOOLS_EVENT_KIND_H
