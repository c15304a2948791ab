// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/element_path.h>

#include <cstring>

ElementPath::ElementPath(const EventStream& stream, const EventPool& pool,
                         const std::vector<PathKey>& keys)
    : m_stream(stream), m_pool(pool), m_keys(keys), m_levels(1) {}

std::string_view ElementPath::name_of(EventId start) const {
    EventBytes bytes = m_pool.bytes(start);
    return std::string_view(bytes.data + 1);  // after the kind byte, up to the NUL
}

std::size_t ElementPath::count_child(std::string_view name, bool commit) {
    auto& children = m_levels[m_depth - 1].children;
    for (auto& child : children) {
        if (child.first == name) return commit ? ++child.second : child.second + 1;
    }
    if (commit) children.emplace_back(name, 1);
    return 1;
}

std::string ElementPath::step_of(EventId start, std::size_t ordinal) {
    m_fields.read(m_pool.bytes(start));
    std::string step = m_fields[0];
    for (const PathKey& key : m_keys) {
        if (key.element != m_fields[0]) continue;
        for (std::size_t i = 1; i + 1 < m_fields.count(); i += 2) {
            if (key.attribute == m_fields[i]) {
                return step + "[@" + key.attribute + "=\"" + m_fields[i + 1] + "\"]";
            }
        }
    }
    if (ordinal > 1) step += "[" + std::to_string(ordinal) + "]";
    return step;
}

void ElementPath::advance(std::size_t index) {
    for (; m_next < index; ++m_next) {
        EventId id = m_stream.shown(m_next);
        EventKind kind = kind_of(id);
        if (kind == EventKind::end) {
            if (m_depth > 1) --m_depth;
        } else if (kind == EventKind::start) {
            std::size_t ordinal = count_child(name_of(id), true);
            if (m_depth == m_levels.size()) m_levels.emplace_back();
            Level& level = m_levels[m_depth++];
            level.start = id;
            level.ordinal = ordinal;
            level.children.clear();
        }
    }
}

std::string ElementPath::path_at(std::size_t index) {
    advance(index);
    std::string path;
    for (std::size_t i = 1; i < m_depth; ++i)
        path += "/" + step_of(m_levels[i].start, m_levels[i].ordinal);
    if (index < m_stream.size() && kind_of(m_stream.shown(index)) == EventKind::start) {
        EventId start = m_stream.shown(index);
        path += "/" + step_of(start, count_child(name_of(start), false));
    }
    return path.empty() ? "/" : path;
}
