// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/path_tracker.h>

#include <cstring>

namespace {

// Child names a level lists before it counts in the shared table: a linear
// search of a few names is cheaper than a table lookup.
const std::size_t kListedNames = 8;

}  // namespace

PathTracker::PathTracker(const std::vector<PathKey>& keys) : m_keys(&keys) {
    // The bottom level stands for the document itself. It has no record, collects the root's count
    // and is never closed, so m_levels is never empty.
    m_levels.push_back(Level{0, 1, 0, 0, 0});
}

std::string_view PathTracker::name_of(const EventBytes& start) {
    return std::string_view(start.data + 1);  // after the kind byte, up to the NUL
}

void PathTracker::take(const EventBytes& bytes) {
    EventKind kind = static_cast<EventKind>(bytes.data[0]);
    if (kind == EventKind::start) {
        take_start(bytes);
    } else if (kind == EventKind::end) {
        take_end();
    }
}

void PathTracker::take_end() {
    if (m_levels.size() > 1) close();
}

// Returns which same-named child of the innermost open element this would be, counting from 1.
// With `commit` the child is recorded; without it the counts stay as they are, so a start can be
// previewed.
std::size_t PathTracker::count_child(std::string_view name, bool commit) {
    const Level& parent = m_levels.back();
    std::size_t offset = parent.names_begin;
    for (std::size_t i = parent.listed_begin; i < m_listed.size(); ++i) {
        // Only the innermost level's names lie from listed_begin on, because close() cuts off
        // those of deeper levels.
        ListedName& listed = m_listed[i];
        if (listed.length == name.size() &&
            std::memcmp(m_names.data() + offset, name.data(), name.size()) == 0) {
            return commit ? ++listed.count : listed.count + 1;
        }
        // The names are stored end to end with no separator, so the offset must move past each one
        // that is skipped.
        offset += listed.length;
    }
    // The ninth distinct name under a parent is the first to go to m_counts. A listed name stays
    // listed until its level closes, so no name is counted in both places.
    if (m_listed.size() - parent.listed_begin < kListedNames) {
        if (commit) {
            m_names.append(name.data(), name.size());
            m_listed.push_back(ListedName{name.size(), 1});
        }
        return 1;
    }
    CountKey key{m_levels.size() - 1, std::string(name)};
    auto found = m_counts.find(key);
    if (found != m_counts.end()) return commit ? ++found->second : found->second + 1;
    if (commit) {
        m_counts.emplace(key, 1);
        // Remembered so that close() can erase it. A key holds only depth and name, and a later
        // element at the same depth would otherwise continue the old count.
        m_counted.push_back(std::move(key));
    }
    return 1;
}

std::size_t PathTracker::take_start(const EventBytes& start) {
    // Counted before open(), while the parent is still the innermost level.
    std::size_t ordinal = count_child(name_of(start), true);
    open(start, ordinal);
    return ordinal;
}

void PathTracker::open(const EventBytes& start, std::size_t ordinal) {
    // Each field but the ordinal notes the current end of a shared store, to which close() cuts
    // back.
    Level level{m_records.size(), ordinal, m_names.size(), m_listed.size(), m_counted.size()};
    m_records.append(start.data, start.length);
    m_levels.push_back(level);
}

void PathTracker::close() {
    const Level& level = m_levels.back();
    for (std::size_t i = level.counted_begin; i < m_counted.size(); ++i)
        m_counts.erase(m_counted[i]);
    m_counted.resize(level.counted_begin);
    m_names.resize(level.names_begin);
    m_listed.resize(level.listed_begin);
    m_records.resize(level.record_offset);
    m_levels.pop_back();
}

// Field 0 is the element name, followed by attribute names and values in turn. The first key that
// fits both the element and one of its attributes gives a step like item[@id="7"]. Otherwise the
// ordinal is used: the third item is item[3], the first plain item.
std::string PathTracker::step(const EventBytes& start, std::size_t ordinal) {
    m_fields.read(start);
    std::string named = m_fields[0];
    for (const PathKey& key : *m_keys) {
        if (key.element != m_fields[0]) continue;
        for (std::size_t i = 1; i + 1 < m_fields.count(); i += 2) {
            if (key.attribute == m_fields[i]) {
                return named + "[@" + key.attribute + "=\"" + m_fields[i + 1] + "\"]";
            }
        }
    }
    if (ordinal > 1) named += "[" + std::to_string(ordinal) + "]";
    return named;
}

std::string PathTracker::outer_steps(std::size_t levels) {
    std::string path;
    // Level 0 is skipped, as it has no record to read.
    for (std::size_t i = 1; i <= levels && i < m_levels.size(); ++i) {
        const Level& level = m_levels[i];
        std::size_t end =
            i + 1 < m_levels.size() ? m_levels[i + 1].record_offset : m_records.size();
        EventBytes start{m_records.data() + level.record_offset, end - level.record_offset};
        path += '/';
        path += step(start, level.ordinal);
    }
    return path;
}

std::string PathTracker::path(const EventBytes* next_start) {
    std::string path = outer_steps(depth());
    if (next_start != nullptr) {
        path += '/';
        // Previewed without commit, so asking for a path does not change later ordinals.
        path += step(*next_start, count_child(name_of(*next_start), false));
    }
    return path.empty() ? "/" : path;
}

std::string PathTracker::step_at(std::size_t i, const EventBytes* next_start) {
    // Only path_ends() with a `next_start` reaches this index, so the pointer is not null here.
    if (i == m_levels.size()) return step(*next_start, count_child(name_of(*next_start), false));
    const Level& level = m_levels[i];
    std::size_t end = i + 1 < m_levels.size() ? m_levels[i + 1].record_offset : m_records.size();
    EventBytes start{m_records.data() + level.record_offset, end - level.record_offset};
    return step(start, level.ordinal);
}

// Builds only the outermost and innermost steps, each group ending once it is longer than `edge`
// bytes. With six steps of 5 bytes and an edge of 8, steps 1, 2, 5 and 6 are joined and the middle
// two are never built. A short path comes out whole, since the tail stops where the head ended.
std::string PathTracker::path_ends(const EventBytes* next_start, std::size_t edge) {
    std::string head;
    std::size_t steps = m_levels.size() + (next_start != nullptr ? 1 : 0);
    std::size_t first = 1;  // the first step not in `head`
    for (; first < steps && head.size() <= edge; ++first) {
        head += '/';
        head += step_at(first, next_start);
    }
    std::vector<std::string> tail;  // the last steps, the last first
    std::size_t tail_bytes = 0;
    for (std::size_t i = steps; i > first && tail_bytes <= edge; --i) {
        tail.push_back('/' + step_at(i - 1, next_start));
        tail_bytes += tail.back().size();
    }
    for (auto step = tail.rbegin(); step != tail.rend(); ++step) head += *step;
    return head.empty() ? "/" : head;
}
