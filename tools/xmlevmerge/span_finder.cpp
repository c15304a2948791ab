#include "span_finder.h"

#include <algorithm>

#include "merge_input.h"

namespace {

// Walks the bytes forward, keeping the line and column of `at`.
class ByteCursor {
public:
    explicit ByteCursor(const std::string& bytes) : m_bytes(bytes) {}

    // Moves to the first byte of `line`, `column` (or the end).
    std::uint64_t seek(int line, int column) {
        while (m_line < line && m_at < m_bytes.size()) step();
        while (m_line == line && m_column < column && m_at < m_bytes.size()) step();
        return m_at;
    }

private:
    // Moves past one character (a line end counts as one).
    void step() {
        unsigned char c = static_cast<unsigned char>(m_bytes[m_at++]);
        if (c == '\n' || c == '\r') {
            if (c == '\r' && m_at < m_bytes.size() && m_bytes[m_at] == '\n') ++m_at;
            ++m_line;
            m_column = 0;
            return;
        }
        while (m_at < m_bytes.size() && (static_cast<unsigned char>(m_bytes[m_at]) & 0xC0) == 0x80)
            ++m_at;
        ++m_column;
    }

    const std::string& m_bytes;
    std::uint64_t m_at = 0;
    int m_line = 1;
    int m_column = 0;
};

// The byte after the ">" that closes the tag opening at `at`, quotes respected.
std::uint64_t tag_end(const std::string& bytes, std::uint64_t at) {
    char quote = '\0';
    for (; at < bytes.size(); ++at) {
        char c = bytes[at];
        if (quote != '\0') {
            if (c == quote) quote = '\0';
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return at + 1;
        }
    }
    return at;
}

}  // namespace

void SpanFinder::note(EventKind, int line, int column) { m_places.push_back(Place{line, column}); }

void SpanFinder::finish() {
    ByteCursor cursor(m_input.bytes);
    std::vector<std::uint64_t>& begins = m_input.begins;
    begins.clear();
    begins.reserve(m_places.size() + 1);
    for (std::size_t i = 0; i < m_places.size(); ++i) {
        std::uint64_t at = cursor.seek(m_places[i].line, m_places[i].column);
        bool empty_element_end = i > 0 && m_input.kinds[i] == EventKind::end &&
                                 m_input.kinds[i - 1] == EventKind::start && at == begins.back();
        if (empty_element_end) at = tag_end(m_input.bytes, at);
        if (!begins.empty()) at = std::max(at, begins.back());
        begins.push_back(at);
    }
    if (!begins.empty()) begins[0] = 0;  // a byte-order mark belongs to the first event
    begins.push_back(m_input.bytes.size());
}
