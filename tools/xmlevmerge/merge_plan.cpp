// SPDX-License-Identifier: MIT
#include "merge_plan.h"

#include <optional>

#include "both_deleted.h"
#include "inner_merge.h"
#include "inserted_elements.h"
#include "start_tag.h"
#include "text_lines.h"

namespace {

ByteRange bytes_of(const MergeInput& input, ItemRange items) {
    return ByteRange{input.begins[items.begin], input.begins[items.end]};
}

bool is_text(EventKind kind) { return kind == EventKind::character_data; }

// Settles a chunk both sides changed differently, finer than whole events.
class FinerMerge {
public:
    // `around`: how many equal events precede and follow the chunk.
    FinerMerge(const MergeInputs& inputs, const MergeChunk& chunk, const MergeOptions& options,
               StableAround around)
        : m_in(inputs), m_chunk(chunk), m_options(options), m_around(around) {}

    // The bytes of the merged chunk and how they were settled; nothing for a
    // conflict. Tried in turn: each event alone, removals next to each
    // other, insertions at one place, the chunk merged again within itself.
    std::optional<Settled> settle(std::string& merged) {
        if (event_by_event(merged)) {
            return m_used_lines        ? Settled::lines
                   : m_used_attributes ? Settled::attributes
                                       : Settled::events;
        }
        merged.clear();
        std::optional<Settled> removed =
            merge_removals(m_in, m_chunk.base, m_chunk.ours, m_chunk.theirs, merged);
        if (removed) return removed;
        merged.clear();
        std::optional<Settled> inserted =
            merge_insertions(m_in, m_chunk, m_options, m_around, merged);
        if (inserted) return inserted;
        merged.clear();
        if (merge_within(m_in, m_chunk, merged)) return Settled::events;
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

    const MergeInputs& m_in;
    const MergeChunk& m_chunk;
    const MergeOptions& m_options;
    StableAround m_around;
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

Settled one_side_changed(const MergeInputs& inputs, const MergePiece& piece) {
    std::string_view base = bytes_in(inputs.base, piece.base);
    if (bytes_in(inputs.ours, piece.ours) == base) return Settled::theirs;
    if (bytes_in(inputs.theirs, piece.theirs) == base) return Settled::ours;
    return Settled::conflict;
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
    // The chunks are settled in order, each reading its bytes (and the
    // pages the kernel maps around them): those behind are let go of.
    InputPass ours_pass(inputs.ours), base_pass(inputs.base), theirs_pass(inputs.theirs);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const MergeChunk& chunk = chunks[i];
        StableAround around;
        if (i + 1 < chunks.size() && chunks[i + 1].kind == ChunkKind::stable)
            around.following = chunks[i + 1].base.size();
        if (i > 0 && chunks[i - 1].kind == ChunkKind::stable)
            around.preceding = chunks[i - 1].base.size();
        MergePiece piece;
        piece.events = chunk;
        piece.ours = bytes_of(inputs.ours, chunk.ours);
        piece.base = bytes_of(inputs.base, chunk.base);
        piece.theirs = bytes_of(inputs.theirs, chunk.theirs);
        piece.how = settled_kind(chunk.kind);
        ours_pass.passed(piece.ours.begin);
        base_pass.passed(piece.base.begin);
        theirs_pass.passed(piece.theirs.begin);
        // Events told apart only by the lines around them, written alike
        // everywhere (a stable chunk is so already: its bytes are not read).
        if (piece.how != Settled::stable && written_alike(inputs, piece))
            piece.how = Settled::stable;
        // Both sides wrote the same bytes (their new events are numbered apart).
        if (piece.how == Settled::conflict &&
            bytes_in(inputs.ours, piece.ours) == bytes_in(inputs.theirs, piece.theirs))
            piece.how = Settled::same;
        // A side that wrote base's very bytes changed nothing there (its
        // events were only aligned apart from base's).
        if (piece.how == Settled::conflict) piece.how = one_side_changed(inputs, piece);
        if (chunk.kind == ChunkKind::both && finer && piece.how == Settled::conflict) {
            std::optional<Settled> how =
                FinerMerge(inputs, chunk, options, around).settle(piece.merged);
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

MergePiece spanning(const MergePiece& first, const MergePiece& last, Settled how) {
    MergePiece piece;
    piece.how = how;
    piece.ours = {first.ours.begin, last.ours.end};
    piece.base = {first.base.begin, last.base.end};
    piece.theirs = {first.theirs.begin, last.theirs.end};
    piece.events.kind = ChunkKind::both;
    piece.events.ours = {first.events.ours.begin, last.events.ours.end};
    piece.events.base = {first.events.base.begin, last.events.base.end};
    piece.events.theirs = {first.events.theirs.begin, last.events.theirs.end};
    return piece;
}
