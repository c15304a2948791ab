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
    // Sets `id` to the record's when it is remembered; `hash` is its
    // hash_event_bytes().
    bool find(const char* record, std::size_t length, std::uint64_t hash, EventId& id) const;
    // Asks for the entry a record of hash `hash` would be remembered in, so
    // that a find() soon after finds it at hand.
    void prefetch(std::uint64_t hash) const {
        __builtin_prefetch(&m_entries[hash & (kEntries - 1)]);
    }
    // Whether a record of `length` bytes can be remembered at all.
    static bool remembers(std::size_t length) { return length <= kLongest; }
    // Remembers the record's id (a record too long is not).
    void remember(const char* record, std::size_t length, std::uint64_t hash, EventId id);

private:
    static const std::size_t kEntries = 8192;  // a power of two (512 KiB a reader)
    static const std::size_t kLongest = 48;    // longest record remembered

    // One remembered record; 64 bytes, on one cache line of its own.
    struct alignas(64) Entry {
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
