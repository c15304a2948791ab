// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/element_path.h>

ElementPath::ElementPath(const EventStream& stream, const EventPool& pool,
                         const std::vector<PathKey>& keys)
    : m_stream(stream), m_pool(pool), m_open(keys) {}

ElementPath::ElementPath(const EventStream& stream, const EventPool& pool, const PathTracker& start)
    : m_stream(stream), m_pool(pool), m_open(start) {}

void ElementPath::advance(std::size_t index) {
    for (; m_next < index; ++m_next) {
        EventId id = m_stream.shown(m_next);
        if (PathTracker::moves(kind_of(id))) m_open.take(m_pool.bytes(id));
    }
}

std::string ElementPath::path_at(std::size_t index) {
    advance(index);
    if (index < m_stream.size() && kind_of(m_stream.shown(index)) == EventKind::start) {
        EventBytes start = m_pool.bytes(m_stream.shown(index));
        return m_open.path(&start);
    }
    return m_open.path(nullptr);
}
