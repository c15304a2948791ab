// SPDX-License-Identifier: MIT
// EventPool: every distinct event of both documents, stored once.
//
// An event's record is its kind byte followed by its fields, each ending in
// NUL (start: name, then name and value of each attribute; end: name; texts:
// the text; xmldecl: the tokens; pi: target and data). Interning gives equal
// records the same EventId, so the diff compares two numbers where it would
// compare texts, and an event both documents hold costs its bytes once.
//
// Both documents are read at once, so the pool is split into shards by
// hash, each behind its own lock: the two readers rarely meet.
#ifndef DVEXPXML_TOOLS_EVENT_POOL_H
#define DVEXPXML_TOOLS_EVENT_POOL_H

#include <dvexpxml_tools/event_kind.h>
#include <dvexpxml_tools/pod_array.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

// Which documents hold an event (bits of EventPool::sides).
enum : std::uint8_t { kSideOld = 1, kSideNew = 2 };

// An interned record's bytes.
struct EventBytes {
    const char* data;    // kind byte, then the NUL-ended fields
    std::size_t length;  // bytes at data
};

class EventPool {
public:
    EventPool();
    ~EventPool();
    EventPool(const EventPool&) = delete;
    EventPool& operator=(const EventPool&) = delete;

    // The id of the record, adding it when new, and notes that document
    // `side` (kSideOld or kSideNew) holds it. Safe from several threads.
    // Ends the process with status 1 when the pool is full.
    EventId intern(const char* record, std::size_t length, std::uint8_t side);
    // The same with the record's hash_event_bytes() already known.
    EventId intern(const char* record, std::size_t length, std::uint64_t hash, std::uint8_t side);

    // The bytes of an interned record; valid while no thread interns.
    EventBytes bytes(EventId id) const;
    // Which documents hold the event (kSideOld | kSideNew bits); call after reading.
    std::uint8_t sides(EventId id) const;

private:
    struct Shard;
    std::unique_ptr<Shard[]> m_shards;
};

#endif  // DVEXPXML_TOOLS_EVENT_POOL_H
