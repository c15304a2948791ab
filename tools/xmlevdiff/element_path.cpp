/*
 * Turns an event's index into the slash-separated path of the element around it. path_at replays
 * the stream's start and end events up to the index, keeping a stack of open levels with their
 * child counts, and joins the steps on it. The replay only goes forward, so indexes must be asked
 * for in rising order.
 */
#include "element_path.h"

#include <cstring>

ElementPath::ElementPath(const EventStream& stream, const EventPool& pool,
                         const std::vector<PathKey>& keys)
    : m_stream(stream), m_pool(pool), m_keys(keys), m_open(1) {}

// Returns the ordinal the next child of this name gets in the innermost open level, and records it
// only with `commit`.
std::size_t ElementPath::count_child(const char* name, bool commit) {
    auto& children = m_open.back().children;
    for (auto& child : children) {
        if (child.first == name) return commit ? ++child.second : child.second + 1;
    }
    if (commit) children.emplace_back(name, 1);
    return 1;
}

// The first key whose attribute is present wins; otherwise a third `title` becomes "title[3]" and
// a first one stays "title".
std::string ElementPath::step_of(RecordFields& fields, std::size_t ordinal) const {
    std::string step = fields[0];
    for (const PathKey& key : m_keys) {
        if (key.element != fields[0]) continue;
        for (std::size_t i = 1; i + 1 < fields.count(); i += 2) {
            if (key.attribute == fields[i]) {
                return step + "[@" + key.attribute + "=\"" + fields[i + 1] + "\"]";
            }
        }
    }
    if (ordinal > 1) step += "[" + std::to_string(ordinal) + "]";
    return step;
}

void ElementPath::advance(std::size_t index) {
    for (; m_next < index; ++m_next) {
        EventId id = m_stream.compared()[m_next];
        EventKind kind = kind_of(id);
        if (kind == EventKind::end) {
            // The bottom level stands for the document and must stay, since count_child uses
            // back().
            if (m_open.size() > 1) m_open.pop_back();
        } else if (kind == EventKind::start) {
            m_fields.read(m_pool.bytes(id));
            std::size_t ordinal = count_child(m_fields[0], true);
            Level level;
            level.step = step_of(m_fields, ordinal);
            m_open.push_back(std::move(level));
        }
    }
}

std::string ElementPath::path_at(std::size_t index) {
    advance(index);
    std::string path;
    for (std::size_t i = 1; i < m_open.size(); ++i) path += "/" + m_open[i].step;
    // A start event names its own element, uncounted here because advance counts it later.
    if (index < m_stream.size() && kind_of(m_stream.compared()[index]) == EventKind::start) {
        m_fields.read(m_pool.bytes(m_stream.compared()[index]));
        path += "/" + step_of(m_fields, count_child(m_fields[0], false));
    }
    return path.empty() ? "/" : path;
}
