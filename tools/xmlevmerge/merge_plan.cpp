// SPDX-License-Identifier: MIT
#include "merge_plan.h"

#include <algorithm>
#include <optional>
#include <set>

#include "sibling_insertions.h"
#include "start_tag.h"
#include "text_lines.h"

namespace {

ByteRange bytes_of(const MergeInput& input, ItemRange items) {
    return ByteRange{input.begins[items.begin], input.begins[items.end]};
}

bool is_text(EventKind kind) { return kind == EventKind::character_data; }

bool all_blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// Settles a chunk both sides changed differently, finer than whole events.
class FinerMerge {
public:
    // `following_stable`: how many equal events follow the chunk.
    FinerMerge(const MergeInputs& inputs, const MergeChunk& chunk, const MergeOptions& options,
               std::size_t following_stable)
        : m_in(inputs), m_chunk(chunk), m_options(options), m_following_stable(following_stable) {}

    // The bytes of the merged chunk and how they were settled; nothing for a conflict.
    std::optional<Settled> settle(std::string& merged) {
        if (event_by_event(merged)) {
            return m_used_lines        ? Settled::lines
                   : m_used_attributes ? Settled::attributes
                                       : Settled::events;
        }
        if (both_inserted(merged)) return Settled::both_kept;
        return std::nullopt;
    }

private:
    // Both sides changed the same events in place: each event merges alone.
    bool event_by_event(std::string& merged) {
        std::size_t n = m_chunk.base.size();
        if (n == 0 || m_chunk.ours.size() != n || m_chunk.theirs.size() != n) return false;
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t b = m_chunk.base.begin + i, o = m_chunk.ours.begin + i,
                        t = m_chunk.theirs.begin + i;
            EventKind kind = m_in.base.kinds[b];
            if (m_in.ours.kinds[o] != kind || m_in.theirs.kinds[t] != kind) return false;
            std::optional<std::string> one = merge_event(
                kind, m_in.base.segment(b), m_in.ours.segment(o), m_in.theirs.segment(t));
            if (!one) return false;
            merged += *one;
        }
        return true;
    }

    std::optional<std::string> merge_event(EventKind kind, std::string_view b, std::string_view o,
                                           std::string_view t) {
        if (o == b || o == t) return std::string(t == b ? o : (o == b ? t : o));
        if (t == b) return std::string(o);
        if (kind == EventKind::start) {
            m_used_attributes = true;
            return merge_start_tags(b, o, t);
        }
        if (is_text(kind)) {
            m_used_lines = true;
            return merge_text_lines(b, o, t);
        }
        return std::nullopt;
    }

    // Both sides inserted whole elements at one place, in a parent whose
    // children's order does not matter or told apart by a key.
    //
    // An insertion may read as whole elements only when it is rotated along
    // the equal events after it ("</a> <b>" inserted before "</b>" is "<b>
    // </b>" inserted after it): both are rotated alike, and since rotating an
    // insertion changes nothing written, the result is still ours' inserted
    // bytes, then theirs', then what follows.
    bool both_inserted(std::string& merged) {
        if (m_chunk.base.size() != 0) return false;
        if (!rotated_to_whole_elements()) return false;
        std::string_view parent = parent_name(m_in.ours, m_ours_items.begin);
        bool unordered = std::find(m_options.unordered.begin(), m_options.unordered.end(),
                                   parent) != m_options.unordered.end();
        if (!unordered && !keyed_apart() &&
            !like_siblings_inserted(m_in.ours, m_ours_items, m_in.theirs, m_theirs_items))
            return false;
        merged.append(m_in.ours.segments(m_chunk.ours.begin, m_chunk.ours.end));
        merged.append(m_in.theirs.segments(m_chunk.theirs.begin, m_chunk.theirs.end));
        return true;
    }

    // Finds the rotation by which both insertions are whole elements
    // (m_ours_items, m_theirs_items); false when none is.
    bool rotated_to_whole_elements() {
        for (std::size_t k = 0;; ++k) {
            m_ours_items = {m_chunk.ours.begin + k, m_chunk.ours.end + k};
            m_theirs_items = {m_chunk.theirs.begin + k, m_chunk.theirs.end + k};
            if (whole_elements(m_in.ours, m_ours_items) &&
                whole_elements(m_in.theirs, m_theirs_items))
                return true;
            if (k == m_following_stable || !rotates(m_in.ours, m_chunk.ours, k) ||
                !rotates(m_in.theirs, m_chunk.theirs, k))
                return false;
        }
    }

    // Whether the event k places after the insertion `items` equals its
    // k-th, so that it can move one place further.
    static bool rotates(const MergeInput& input, ItemRange items, std::size_t k) {
        return items.end + k < input.size() &&
               input.segment(items.begin + k) == input.segment(items.end + k) &&
               input.kinds[items.begin + k] == input.kinds[items.end + k];
    }

    // Whether `items` are elements, whitespace and comments side by side.
    static bool whole_elements(const MergeInput& input, ItemRange items) {
        if (items.size() == 0) return false;
        std::uint32_t depth = input.depths[items.begin];
        long open = 0;
        for (std::size_t i = items.begin; i < items.end; ++i) {
            EventKind kind = input.kinds[i];
            if (input.depths[i] < depth) return false;
            if (kind == EventKind::start) ++open;
            if (kind == EventKind::end && --open < 0) return false;
            bool top = open == 0 && kind != EventKind::end;
            if (top && kind == EventKind::character_data && !all_blank(input.segment(i)))
                return false;
            if (top && kind != EventKind::character_data && kind != EventKind::comment)
                return false;
        }
        return open == 0;
    }

    // The name of the element open around event `at` (empty at the top).
    static std::string_view parent_name(const MergeInput& input, std::size_t at) {
        std::uint32_t depth = input.depths[at];
        if (depth == 0) return std::string_view();
        for (std::size_t i = at; i-- > 0;) {
            if (input.kinds[i] == EventKind::start && input.depths[i] == depth - 1)
                return start_tag_name(input.segment(i));
        }
        return std::string_view();
    }

    // Whether every element inserted on either side is named by a key and
    // no key value was inserted on both sides.
    bool keyed_apart() const {
        std::set<std::string> ours_keys, theirs_keys;
        if (!top_keys(m_in.ours, m_ours_items, ours_keys)) return false;
        if (!top_keys(m_in.theirs, m_theirs_items, theirs_keys)) return false;
        if (ours_keys.empty() || theirs_keys.empty()) return false;  // no element told apart
        for (const std::string& key : theirs_keys) {
            if (ours_keys.count(key) != 0) return false;
        }
        return true;
    }

    bool top_keys(const MergeInput& input, ItemRange items, std::set<std::string>& keys) const {
        std::uint32_t depth = input.depths[items.begin];
        for (std::size_t i = items.begin; i < items.end; ++i) {
            if (input.kinds[i] != EventKind::start || input.depths[i] != depth) continue;
            std::string_view tag = input.segment(i);
            std::string_view name = start_tag_name(tag);
            std::optional<std::string_view> value;
            for (const ElementKey& key : m_options.keys) {
                if (key.element == name) value = attribute_value(tag, key.attribute);
                if (value) break;
            }
            if (!value) return false;
            keys.insert(std::string(name) + '\0' + std::string(*value));
        }
        return true;
    }

    const MergeInputs& m_in;
    const MergeChunk& m_chunk;
    const MergeOptions& m_options;
    std::size_t m_following_stable;
    ItemRange m_ours_items, m_theirs_items;  // the insertions as whole elements
    bool m_used_lines = false;
    bool m_used_attributes = false;
};

std::string_view bytes_in(const MergeInput& input, ByteRange range) {
    return std::string_view(input.bytes).substr(range.begin, range.end - range.begin);
}

bool written_alike(const MergeInputs& inputs, const MergePiece& piece) {
    std::string_view ours = bytes_in(inputs.ours, piece.ours);
    return ours == bytes_in(inputs.base, piece.base) &&
           ours == bytes_in(inputs.theirs, piece.theirs);
}

Settled settled_kind(ChunkKind kind) {
    switch (kind) {
        case ChunkKind::stable:
            return Settled::stable;
        case ChunkKind::ours:
            return Settled::ours;
        case ChunkKind::theirs:
            return Settled::theirs;
        case ChunkKind::same:
            return Settled::same;
        case ChunkKind::both:
            break;
    }
    return Settled::conflict;
}

}  // namespace

std::vector<MergePiece> plan_merge(const MergeInputs& inputs, const std::vector<MergeChunk>& chunks,
                                   const MergeOptions& options, bool finer) {
    std::vector<MergePiece> pieces;
    pieces.reserve(chunks.size());
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const MergeChunk& chunk = chunks[i];
        bool before_stable = i + 1 < chunks.size() && chunks[i + 1].kind == ChunkKind::stable;
        std::size_t following_stable = before_stable ? chunks[i + 1].base.size() : 0;
        MergePiece piece;
        piece.events = chunk;
        piece.ours = bytes_of(inputs.ours, chunk.ours);
        piece.base = bytes_of(inputs.base, chunk.base);
        piece.theirs = bytes_of(inputs.theirs, chunk.theirs);
        piece.how = settled_kind(chunk.kind);
        // Events told apart only by the lines around them, written alike
        // everywhere (a stable chunk is so already: its bytes are not read).
        if (piece.how != Settled::stable && written_alike(inputs, piece))
            piece.how = Settled::stable;
        // Both sides wrote the same bytes (their new events are numbered apart).
        if (piece.how == Settled::conflict &&
            bytes_in(inputs.ours, piece.ours) == bytes_in(inputs.theirs, piece.theirs))
            piece.how = Settled::same;
        if (chunk.kind == ChunkKind::both && finer && piece.how == Settled::conflict) {
            std::optional<Settled> how =
                FinerMerge(inputs, chunk, options, following_stable).settle(piece.merged);
            if (how) piece.how = *how;
        }
        if (piece.how == Settled::conflict) piece.merged.clear();
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

std::vector<MergePiece> whole_conflict(const MergeInputs& inputs) {
    MergePiece piece;
    piece.how = Settled::conflict;
    piece.ours = ByteRange{0, inputs.ours.bytes.size()};
    piece.base = ByteRange{0, inputs.base.bytes.size()};
    piece.theirs = ByteRange{0, inputs.theirs.bytes.size()};
    return {piece};
}
