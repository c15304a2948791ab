// SPDX-License-Identifier: MIT
#include "merge_report.h"

#include <algorithm>
#include <cstddef>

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

// Offsets of one input as the report writes them: as they are, or taken
// back from its UTF-8 form to its own bytes.
class ReportOffsets {
public:
    ReportOffsets(const std::vector<MergePiece>& pieces, ByteRange MergePiece::*side,
                  std::string_view form, const FormOrigin* origin) {
        if (origin == nullptr) return;
        for (const MergePiece& piece : pieces) {
            if (piece.how == Settled::stable) continue;
            m_form.push_back((piece.*side).begin);
            m_form.push_back((piece.*side).end);
        }
        std::sort(m_form.begin(), m_form.end());
        m_form.erase(std::unique(m_form.begin(), m_form.end()), m_form.end());
        m_own = own_offsets(form, *origin, m_form);
        m_mapped = true;
    }

    std::uint64_t operator()(std::uint64_t offset) const {
        if (!m_mapped) return offset;
        auto at = std::lower_bound(m_form.begin(), m_form.end(), offset);
        return m_own[static_cast<std::size_t>(at - m_form.begin())];
    }

private:
    bool m_mapped = false;
    std::vector<std::uint64_t> m_form, m_own;
};

void append_range(std::string& out, const char* name, ByteRange range, LineCounter& lines,
                  const ReportOffsets& offsets) {
    out += ",\"";
    out += name;
    out += "\":{\"begin\":" + std::to_string(offsets(range.begin)) +
           ",\"end\":" + std::to_string(offsets(range.end)) +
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

std::string merge_report(const std::vector<MergePiece>& pieces, const MergeInputs& inputs,
                         const FormOrigin* origins) {
    LineCounter ours(inputs.ours.bytes), base(inputs.base.bytes), theirs(inputs.theirs.bytes);
    // Lines are counted in the UTF-8 forms: each has the lines of its document.
    ReportOffsets ours_at(pieces, &MergePiece::ours, inputs.ours.bytes,
                          origins != nullptr ? &origins[0] : nullptr);
    ReportOffsets base_at(pieces, &MergePiece::base, inputs.base.bytes,
                          origins != nullptr ? &origins[1] : nullptr);
    ReportOffsets theirs_at(pieces, &MergePiece::theirs, inputs.theirs.bytes,
                            origins != nullptr ? &origins[2] : nullptr);
    std::string out;
    for (const MergePiece& piece : pieces) {
        if (piece.how == Settled::stable) continue;
        out += "{\"settled\":\"";
        out += settled_name(piece.how);
        out += '"';
        append_range(out, "ours", piece.ours, ours, ours_at);
        append_range(out, "base", piece.base, base, base_at);
        append_range(out, "theirs", piece.theirs, theirs, theirs_at);
        out += "}\n";
    }
    return out;
}
