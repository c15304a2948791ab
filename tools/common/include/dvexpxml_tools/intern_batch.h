// SPDX-License-Identifier: MIT
// InternBatch: a reader's events waiting to be interned together.
//
// The two readers intern the same records at nearly the same time when the
// documents are alike, and a record one of them has just added lies on
// lines the other then has to fetch from its core; interned one at a time,
// every record costs those fetches and a lock. Collected into a batch, the
// records of a shard are interned under one lock, after the other reader is
// done with those lines.
#ifndef DVEXPXML_TOOLS_INTERN_BATCH_H
#define DVEXPXML_TOOLS_INTERN_BATCH_H

#include <dvexpxml_tools/event_pool.h>
#include <dvexpxml_tools/event_stream.h>
#include <dvexpxml_tools/pod_array.h>
#include <dvexpxml_tools/recent_events.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class InternBatch {
public:
    // Adds a record with its hash_event_bytes(), whose id event `index` of
    // the stream gets; the bytes are copied.
    void add(const char* record, std::size_t length, std::uint64_t hash, std::size_t index);
    // Whether it is time to flush.
    bool full() const { return m_pending.size() >= kRecords || m_bytes.size() >= kBytes; }
    // Interns every record waiting in `pool` as document `side`, sets its
    // events' ids in `stream` and has `recent` remember them; then empty.
    void flush(EventPool& pool, std::uint8_t side, RecentEvents& recent, EventStream& stream);

private:
    static const std::size_t kRecords = 1024;
    static const std::size_t kBytes = std::size_t{1} << 18;

    // Where a record waits: its bytes in m_bytes, and its event.
    struct Waiting {
        std::size_t offset;
        std::size_t event;
    };

    PodArray<char> m_bytes;                // the records, one after the other
    std::vector<PendingRecord> m_pending;  // each record; data set when flushed
    std::vector<Waiting> m_waiting;        // the same order
};

#endif  // DVEXPXML_TOOLS_INTERN_BATCH_H
