// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/path_tracker.h>

PathTracker::PathTracker(const std::vector<PathKey>& keys) : m_keys(&keys) {
    m_levels.push_back(Level{0, 1, 0, 0, 0, 0});
}

std::string_view PathTracker::name_of(const EventBytes& start) {
    return std::string_view(start.data + 1);  // after the kind byte, up to the NUL
}

void PathTracker::take(const EventBytes& bytes) {
    EventKind kind = static_cast<EventKind>(bytes.data[0]);
    if (kind == EventKind::start) {
        open(bytes);
    } else if (kind == EventKind::end && m_levels.size() > 1) {
        close();
    }
}

std::size_t PathTracker::count_child(std::string_view name, bool commit) {
    Level& parent = m_levels.back();
    if (parent.first_count == 0) {
        if (commit) {
            m_names.append(name.data(), name.size());
            parent.first_length = static_cast<std::uint32_t>(name.size());
            parent.first_count = 1;
        }
        return 1;
    }
    if (std::string_view(m_names).substr(parent.names_begin, parent.first_length) == name) {
        return commit ? ++parent.first_count : parent.first_count + 1;
    }
    CountKey key{m_levels.size() - 1, std::string(name)};
    auto found = m_counts.find(key);
    if (found != m_counts.end()) return commit ? ++found->second : found->second + 1;
    if (commit) {
        m_counts.emplace(key, 1);
        m_counted.push_back(std::move(key));
    }
    return 1;
}

void PathTracker::open(const EventBytes& start) {
    std::size_t ordinal = count_child(name_of(start), true);
    Level level{m_records.size(), ordinal, m_names.size(), 0, m_counted.size(), 0};
    m_records.append(start.data, start.length);
    m_levels.push_back(level);
}

void PathTracker::close() {
    const Level& level = m_levels.back();
    for (std::size_t i = level.counted_begin; i < m_counted.size(); ++i)
        m_counts.erase(m_counted[i]);
    m_counted.resize(level.counted_begin);
    m_names.resize(level.names_begin);
    m_records.resize(level.record_offset);
    m_levels.pop_back();
}

std::string PathTracker::step_of(const EventBytes& start, std::size_t ordinal) {
    m_fields.read(start);
    std::string step = m_fields[0];
    for (const PathKey& key : *m_keys) {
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

std::string PathTracker::path(const EventBytes* next_start) {
    std::string path;
    for (std::size_t i = 1; i < m_levels.size(); ++i) {
        const Level& level = m_levels[i];
        std::size_t end =
            i + 1 < m_levels.size() ? m_levels[i + 1].record_offset : m_records.size();
        EventBytes start{m_records.data() + level.record_offset, end - level.record_offset};
        path += '/';
        path += step_of(start, level.ordinal);
    }
    if (next_start != nullptr) {
        path += '/';
        path += step_of(*next_start, count_child(name_of(*next_start), false));
    }
    return path.empty() ? "/" : path;
}
