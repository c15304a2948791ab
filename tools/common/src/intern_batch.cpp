// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/intern_batch.h>
#include <dvexpxml_tools/record_copy.h>

#include <cstring>

void InternBatch::add(const char* record, std::size_t length, std::uint64_t hash,
                      std::size_t index) {
    m_waiting.push_back(Waiting{m_bytes.size(), index});
    copy_record(m_bytes.extend(length), record, length);
    m_pending.push_back(PendingRecord{nullptr, length, hash, EventId{0}, false});
}

void InternBatch::flush(EventPool& pool, std::uint8_t side, RecentEvents& recent,
                        EventStream& stream) {
    if (m_pending.empty()) return;
    // The bytes no longer move: each record can point at its own.
    for (std::size_t i = 0; i < m_pending.size(); ++i)
        m_pending[i].data = m_bytes.data() + m_waiting[i].offset;
    pool.intern_batch(m_pending.data(), m_pending.size(), side);
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        const PendingRecord& pending = m_pending[i];
        stream.set_id(m_waiting[i].event, pending.id);
        // Most records a document holds once: only one met again is worth
        // a place in the reader's small memory.
        if (pending.repeated)
            recent.remember(pending.data, pending.length, pending.hash, pending.id);
    }
    m_bytes.clear();
    m_pending.clear();
    m_waiting.clear();
}
