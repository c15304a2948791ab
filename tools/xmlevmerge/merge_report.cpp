// SPDX-License-Identifier: MIT
#include "merge_report.h"

#include <algorithm>

namespace {

// Counts lines forward through one input; offsets must not decrease.
class LineCounter {
public:
    explicit LineCounter(std::string_view bytes) : m_bytes(bytes) {}

    std::uint64_t line_at(std::uint64_t offset) {
        if (offset < m_at) {  // a widened region may start before the last one asked
            m_at = 0;
            m_line = 1;
        }
        // An offset past the end counts as the end, which keeps the iterators below within the
        // bytes.
        std::uint64_t end = std::min<std::uint64_t>(offset, m_bytes.size());
        m_line +=
            static_cast<std::uint64_t>(std::count(m_bytes.begin() + static_cast<long>(m_at),
                                                  m_bytes.begin() + static_cast<long>(end), '\n'));
        m_at = end;
        return m_line;
    }

private:
    std::string_view m_bytes;
    std::uint64_t m_at = 0;
    std::uint64_t m_line = 1;
};

// Starts with a comma, so a member must already stand in the object. `lines` must count the same
// input that `range` lies in, as the call moves it forward.
void append_range(std::string& out, const char* name, ByteRange range, LineCounter& lines) {
    out += ",\"";
    out += name;
    out += "\":{\"begin\":" + std::to_string(range.begin) +
           ",\"end\":" + std::to_string(range.end) +
           ",\"line\":" + std::to_string(lines.line_at(range.begin)) + "}";
}

}  // namespace

const char* settled_name(Settled how) {
    switch (how) {
        case Settled::stable:
            return "stable";
        case Settled::ours:
            return "ours";
        case Settled::theirs:
            return "theirs";
        case Settled::same:
            return "same";
        case Settled::events:
            return "events";
        case Settled::attributes:
            return "attributes";
        case Settled::lines:
            return "lines";
        case Settled::both_kept:
            return "both-kept";
        case Settled::conflict:
            break;
    }
    return "conflict";
}

std::string merge_report(const std::vector<MergePiece>& pieces, const MergeInputs& inputs) {
    // One counter per input lives across all pieces, so pieces in order cost about one pass over
    // each input.
    LineCounter ours(inputs.ours.bytes), base(inputs.base.bytes), theirs(inputs.theirs.bytes);
    std::string out;
    for (const MergePiece& piece : pieces) {
        // A skipped piece's newlines are still counted, by the next `line_at` call.
        if (piece.how == Settled::stable) continue;
        out += "{\"settled\":\"";
        out += settled_name(piece.how);
        out += '"';
        append_range(out, "ours", piece.ours, ours);
        append_range(out, "base", piece.base, base);
        append_range(out, "theirs", piece.theirs, theirs);
        out += "}\n";
    }
    return out;
}
