// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/event_hash.h>
#include <dvexpxml_tools/recent_events.h>

EventId RecentEvents::intern(const char* record, std::size_t length) {
    std::uint64_t hash = hash_event_bytes(record, length);
    // A record too long to be remembered goes to the pool without a look here.
    if (length > sizeof(Entry::bytes)) return m_pool.intern(record, length, hash, m_side);
    Entry& entry = m_entries[hash & (kEntries - 1)];
    if (entry.hash == hash && entry.length == length &&
        std::memcmp(entry.bytes, record, length) == 0) {
        return entry.id;
    }
    EventId id = m_pool.intern(record, length, hash, m_side);
    entry.hash = hash;
    entry.id = id;
    entry.length = static_cast<std::uint32_t>(length);
    std::memcpy(entry.bytes, record, length);
    return id;
}
