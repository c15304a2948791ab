// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/event_hash.h>
#include <dvexpxml_tools/recent_events.h>
#include <dvexpxml_tools/record_copy.h>

// Maps an event record to its id, asking a direct-mapped memory before the pool. The low bits of
// the hash choose the one slot a record can occupy; find() accepts that slot only if hash, length
// and bytes agree, and remember() overwrites whatever it held. The find() and remember() of one
// record must be given the same hash.
EventId RecentEvents::intern(const char* record, std::size_t length) {
    std::uint64_t hash = hash_event_bytes(record, length);
    EventId id;
    if (find(record, length, hash, id)) return id;
    id = m_pool.intern(record, length, hash, m_side);
    remember(record, length, hash, id);
    return id;
}

bool RecentEvents::find(const char* record, std::size_t length, std::uint64_t hash,
                        EventId& id) const {
    if (length > sizeof(Entry::bytes)) return false;
    // The mask covers the whole table only if kEntries is a power of two.
    const Entry& entry = m_entries[hash & (kEntries - 1)];
    if (entry.hash != hash || entry.length != length ||
        std::memcmp(entry.bytes, record, length) != 0) {
        return false;
    }
    id = entry.id;
    return true;
}

void RecentEvents::remember(const char* record, std::size_t length, std::uint64_t hash,
                            EventId id) {
    // A record too long to be remembered is always looked up in the pool.
    if (length > sizeof(Entry::bytes)) return;
    Entry& entry = m_entries[hash & (kEntries - 1)];
    entry.hash = hash;
    entry.id = id;
    entry.length = static_cast<std::uint32_t>(length);
    copy_record(entry.bytes, record, length);
}
