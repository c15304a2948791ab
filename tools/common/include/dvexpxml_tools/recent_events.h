// SPDX-License-Identifier: MIT
// RecentEvents: a reader's own small memory of the short events it interned
// lately (end tags, bare start tags, short texts make up most of a
// document), so that the common ones are found without taking the shared
// pool's locks or touching its tables.
#ifndef DVEXPXML_TOOLS_RECENT_EVENTS_H
#define DVEXPXML_TOOLS_RECENT_EVENTS_H

#include <dvexpxml_tools/event_pool.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

class RecentEvents {
public:
    // Interns through `pool` as document `side`.
    RecentEvents(EventPool& pool, std::uint8_t side)
        : m_pool(pool), m_side(side), m_entries(new Entry[kEntries]()) {}

    // The record's id, from memory when it is there.
    EventId intern(const char* record, std::size_t length);

private:
    static const std::size_t kEntries = 32768;  // a power of two (2 MiB a reader)
    static const std::size_t kLongest = 48;     // longest record remembered

    // One remembered record; 64 bytes, one cache line.
    struct Entry {
        std::uint64_t hash;
        EventId id;
        std::uint32_t length;  // 0: empty (no record is empty)
        char bytes[kLongest];
    };

    EventPool& m_pool;
    std::uint8_t m_side;
    std::unique_ptr<Entry[]> m_entries;
};

#endif  // DVEXPXML_TOOLS_RECENT_EVENTS_H
