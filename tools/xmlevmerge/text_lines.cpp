// SPDX-License-Identifier: MIT
#include "text_lines.h"

#include <unordered_map>
#include <vector>

#include "merge_chunks.h"

namespace {

// Lines with their line ends; the last may lack one.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    // Empty text gives no lines, and "a\nb" gives "a\n" and "b". A last line without its line end
    // therefore differs from the same line with one.
    while (begin < text.size()) {
        std::size_t lf = text.find('\n', begin);
        std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
        lines.push_back(text.substr(begin, end - begin));
        begin = end;
    }
    return lines;
}

// The lines of the three texts as ids, equal lines equal ids.
class LineIds {
public:
    // One LineIds must number all three texts, since ids from separate maps could not be compared.
    // The result has one id per line, at the line's index.
    std::vector<EventId> ids(const std::vector<std::string_view>& lines) {
        std::vector<EventId> ids;
        for (std::string_view line : lines) {
            auto found = m_ids.emplace(line, 0);
            // The line is already in the map when next_id() reads its size, so numbering starts at
            // 1: lines a, b, a get numbers 1, 2, 1.
            if (found.second) found.first->second = next_id();
            ids.push_back(found.first->second);
        }
        return ids;
    }

private:
    // Lines pass for text events: nothing takes them for tags.
    EventId next_id() {
        return static_cast<EventId>(static_cast<unsigned>(EventKind::character_data) << kKindShift |
                                    m_ids.size());
    }

    // The keys are views, so the texts must outlive this map.
    std::unordered_map<std::string_view, EventId> m_ids;
};

void append_lines(std::string& out, const std::vector<std::string_view>& lines, ItemRange range) {
    for (std::size_t i = range.begin; i < range.end; ++i) out.append(lines[i]);
}

}  // namespace

std::optional<std::string> merge_text_lines(std::string_view base, std::string_view ours,
                                            std::string_view theirs) {
    std::vector<std::string_view> b = split_lines(base), o = split_lines(ours),
                                  t = split_lines(theirs);
    LineIds lines;
    // Ids and lines share their indexes, so the ranges of a chunk computed on ids select lines
    // directly in o and t.
    std::vector<EventId> bi = lines.ids(b), oi = lines.ids(o), ti = lines.ids(t);
    InBoth any = [](EventId) { return true; };
    ChunkRules rules;
    rules.shape = false;
    rules.touching = true;
    std::vector<MergeChunk> chunks = merge_chunks(bi.data(), bi.size(), {oi.data(), oi.size(), any},
                                                  {ti.data(), ti.size(), any}, rules);
    std::string merged;
    for (const MergeChunk& chunk : chunks) {
        switch (chunk.kind) {
            case ChunkKind::both:
                // One conflicting chunk fails the whole merge, and the lines gathered so far are
                // dropped.
                return std::nullopt;
            case ChunkKind::theirs:
                append_lines(merged, t, chunk.theirs);
                break;
            case ChunkKind::stable:
            case ChunkKind::ours:
            case ChunkKind::same:
                append_lines(merged, o, chunk.ours);
                break;
        }
    }
    return merged;
}
