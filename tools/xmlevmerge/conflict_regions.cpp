// SPDX-License-Identifier: MIT
#include "conflict_regions.h"

namespace {

std::string_view bytes_in(const MergeInput& input, ByteRange range) {
    return std::string_view(input.bytes).substr(range.begin, range.end - range.begin);
}

bool ends_line(std::string_view text) { return text.empty() || text.back() == '\n'; }

// Moves the piece's start (or end) by `count` bytes in all three inputs.
void shift_begin(MergePiece& piece, long count) {
    piece.ours.begin += count;
    piece.base.begin += count;
    piece.theirs.begin += count;
}
void shift_end(MergePiece& piece, long count) {
    piece.ours.end += count;
    piece.base.end += count;
    piece.theirs.end += count;
}

// `conflict` takes in all of `piece`, which lies before it.
void absorb_before(MergePiece& conflict, const MergePiece& piece) {
    conflict.whole_elements = conflict.whole_elements || piece.whole_elements;
    conflict.ours.begin = piece.ours.begin;
    conflict.base.begin = piece.base.begin;
    conflict.theirs.begin = piece.theirs.begin;
}
// `conflict` takes in all of `piece`, which lies after it.
void absorb_after(MergePiece& conflict, const MergePiece& piece) {
    conflict.whole_elements = conflict.whole_elements || piece.whole_elements;
    conflict.ours.end = piece.ours.end;
    conflict.base.end = piece.base.end;
    conflict.theirs.end = piece.theirs.end;
}

// Whether every input's region of `conflict` can move one byte on: the byte
// it gives up to `before` and the one it takes from `after` are one and the
// same byte value in every input, so the result and each side's text read
// the same, only cut one byte later.
bool can_slide(const MergePiece& conflict, const MergePiece& after, const MergeInputs& in) {
    const std::string_view* bytes[3] = {&in.ours.bytes, &in.base.bytes, &in.theirs.bytes};
    const ByteRange* ranges[3] = {&conflict.ours, &conflict.base, &conflict.theirs};
    const ByteRange* nexts[3] = {&after.ours, &after.base, &after.theirs};
    char moved = (*bytes[0])[nexts[0]->begin];
    for (int i = 0; i < 3; ++i) {
        if (nexts[i]->begin == nexts[i]->end) return false;
        if ((*bytes[i])[ranges[i]->begin] != moved || (*bytes[i])[ranges[i]->end] != moved)
            return false;
    }
    return true;
}

void slide_one(MergePiece& before, MergePiece& conflict, MergePiece& after) {
    shift_end(before, 1);
    shift_begin(conflict, 1);
    shift_end(conflict, 1);
    shift_begin(after, 1);
}

// Moves conflicts between two stable pieces on, byte by byte, while they do
// not begin at a line start and the move changes nothing written: an element
// inserted after a tag on its line, "\n  <e/>", becomes the whole line
// "  <e/>\n" rather than pulling the line before it into the conflict.
void slide_to_line_starts(std::vector<MergePiece>& pieces, const MergeInputs& in) {
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        MergePiece& before = pieces[i - 1];
        MergePiece& conflict = pieces[i];
        MergePiece& after = pieces[i + 1];
        if (conflict.how != Settled::conflict || before.how != Settled::stable ||
            after.how != Settled::stable)
            continue;
        while (before.ours.end > before.ours.begin && in.ours.bytes[before.ours.end - 1] != '\n' &&
               can_slide(conflict, after, in)) {
            slide_one(before, conflict, after);
        }
    }
}

class Widening {
public:
    Widening(std::vector<MergePiece> pieces, const MergeInputs& inputs)
        : m_pieces(std::move(pieces)), m_in(inputs) {}

    std::vector<MergePiece> run() {
        for (m_next = 0; m_next < m_pieces.size(); ++m_next) {
            MergePiece piece = std::move(m_pieces[m_next]);
            if (piece.how == Settled::conflict) {
                widen_left(piece);
                widen_right(piece);
            }
            if (piece.ours.begin != piece.ours.end || piece.how == Settled::conflict ||
                piece.theirs.begin != piece.theirs.end || !piece.merged.empty())
                m_result.push_back(std::move(piece));
        }
        return std::move(m_result);
    }

private:
    void widen_left(MergePiece& conflict) {
        while (!m_result.empty()) {
            MergePiece& before = m_result.back();
            if (before.how == Settled::conflict) {
                absorb_before(conflict, before);
                m_result.pop_back();
                continue;
            }
            std::string_view written = written_bytes(before, m_in);
            if (ends_line(written) && !written.empty()) return;
            if (before.how == Settled::stable) {
                std::size_t lf = written.rfind('\n');
                if (lf != std::string_view::npos) {
                    long count = static_cast<long>(written.size() - (lf + 1));
                    shift_end(before, -count);
                    shift_begin(conflict, -count);
                    return;
                }
            }
            absorb_before(conflict, before);
            m_result.pop_back();
        }
    }

    bool sides_end_lines(const MergePiece& conflict) const {
        return ends_line(bytes_in(m_in.ours, conflict.ours)) &&
               ends_line(bytes_in(m_in.base, conflict.base)) &&
               ends_line(bytes_in(m_in.theirs, conflict.theirs));
    }

    void widen_right(MergePiece& conflict) {
        while (m_next + 1 < m_pieces.size() && !sides_end_lines(conflict)) {
            MergePiece& after = m_pieces[m_next + 1];
            if (after.how == Settled::stable) {
                std::string_view written = written_bytes(after, m_in);
                std::size_t lf = written.find('\n');
                if (lf != std::string_view::npos) {
                    long count = static_cast<long>(lf + 1);
                    shift_end(conflict, count);
                    shift_begin(after, count);
                    return;
                }
            }
            absorb_after(conflict, after);
            ++m_next;
        }
    }

    std::vector<MergePiece> m_pieces;
    const MergeInputs& m_in;
    std::vector<MergePiece> m_result;
    std::size_t m_next = 0;
};

// A conflict whose sides, widened, read the same is no conflict: both sides
// wrote that text there, their changes only cut at other events (one
// element both inserted, the alignments cutting each before or after a
// closing tag).
void settle_written_alike(std::vector<MergePiece>& pieces, const MergeInputs& inputs) {
    for (MergePiece& piece : pieces) {
        if (piece.how == Settled::conflict &&
            bytes_in(inputs.ours, piece.ours) == bytes_in(inputs.theirs, piece.theirs))
            piece.how = Settled::same;
    }
}

}  // namespace

std::string_view written_bytes(const MergePiece& piece, const MergeInputs& inputs) {
    switch (piece.how) {
        case Settled::theirs:
            return bytes_in(inputs.theirs, piece.theirs);
        case Settled::events:
        case Settled::attributes:
        case Settled::lines:
        case Settled::both_kept:
            return piece.merged;
        case Settled::stable:
        case Settled::ours:
        case Settled::same:
        case Settled::conflict:
            break;
    }
    return bytes_in(inputs.ours, piece.ours);
}

std::vector<MergePiece> widen_conflicts(std::vector<MergePiece> pieces, const MergeInputs& inputs) {
    slide_to_line_starts(pieces, inputs);
    std::vector<MergePiece> widened = Widening(std::move(pieces), inputs).run();
    settle_written_alike(widened, inputs);
    return widened;
}
