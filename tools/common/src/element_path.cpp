// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/element_path.h>

ElementPath::ElementPath(const EventStream& stream, const EventPool& pool,
                         const std::vector<PathKey>& keys)
    : ElementPath(stream, pool, PathTracker(keys)) {}

ElementPath::ElementPath(const EventStream& stream, const EventPool& pool, const PathTracker& start)
    : m_stream(stream),
      m_pool(pool),
      m_open(start),
      m_by_ordinals(stream.has_ordinals()),
      m_outer_open(start.depth()) {}

namespace {

// How far ahead of the walk the start tags' places and then their records
// are asked for: they lie scattered over the pool, and a fetch takes as long
// as several tags' work.
const std::size_t kPlaceAhead = 32;
const std::size_t kLookAhead = 16;

}  // namespace

void take_events(PathTracker& open, const EventStream& stream, const EventPool& pool,
                 std::size_t from, std::size_t to) {
    for (std::size_t next = from; next < to; ++next) {
        if (next + kPlaceAhead < to) {
            EventId ahead = stream.shown(next + kPlaceAhead);
            if (kind_of(ahead) == EventKind::start) pool.prefetch_place(ahead);
        }
        if (next + kLookAhead < to) {
            EventId ahead = stream.shown(next + kLookAhead);
            if (kind_of(ahead) == EventKind::start) pool.prefetch(ahead);
        }
        EventId id = stream.shown(next);
        EventKind kind = kind_of(id);
        // An end tag closes the innermost element whatever its name: its
        // record is not looked up.
        if (kind == EventKind::start) {
            open.take(pool.bytes(id));
        } else if (kind == EventKind::end) {
            open.take_end();
        }
    }
}

void ElementPath::advance(std::size_t index) {
    if (m_by_ordinals) return advance_by_ordinals(index);
    if (m_next >= index) return;
    take_events(m_open, m_stream, m_pool, m_next, index);
    m_next = index;
}

void ElementPath::advance_by_ordinals(std::size_t index) {
    // The compared ids carry the same kinds as the shown ones.
    const EventId* ids = m_stream.compared();
    for (; m_next < index; ++m_next) {
        EventKind kind = kind_of(ids[m_next]);
        if (kind == EventKind::start) {
            m_starts.push_back(OpenStart{m_next, m_stream.next_ordinal(m_ordinals)});
        } else if (kind == EventKind::end) {
            // As PathTracker::take_end: closing nothing open changes nothing.
            if (!m_starts.empty()) {
                m_starts.pop_back();
            } else if (m_outer_open > 0) {
                --m_outer_open;
            }
        }
    }
}

std::string ElementPath::path_by_ordinals(std::size_t index) {
    std::string path = m_open.outer_steps(m_outer_open);
    for (const OpenStart& open : m_starts) {
        path += '/';
        path += m_open.step(m_pool.bytes(m_stream.shown(open.index)), open.ordinal);
    }
    if (index < m_stream.size() && kind_of(m_stream.shown(index)) == EventKind::start) {
        OrdinalCursor ahead = m_ordinals;
        path += '/';
        path += m_open.step(m_pool.bytes(m_stream.shown(index)), m_stream.next_ordinal(ahead));
    }
    return path.empty() ? "/" : path;
}

std::string ElementPath::path_at(std::size_t index) {
    advance(index);
    if (m_by_ordinals) return path_by_ordinals(index);
    if (index < m_stream.size() && kind_of(m_stream.shown(index)) == EventKind::start) {
        EventBytes start = m_pool.bytes(m_stream.shown(index));
        return m_open.path(&start);
    }
    return m_open.path(nullptr);
}
