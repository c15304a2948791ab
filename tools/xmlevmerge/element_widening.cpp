// SPDX-License-Identifier: MIT
#include "element_widening.h"

namespace {

// How the events of a range nest: the lowest depth reached (below 0: an end
// without its start) and the depth at the end (above the lowest: starts
// without their ends).
struct Nesting {
    long lowest = 0;
    long last = 0;
    bool balanced() const { return lowest == 0 && last == 0; }
};

Nesting nesting(const MergeInput& input, ItemRange range) {
    Nesting n;
    for (std::size_t i = range.begin; i < range.end; ++i) {
        if (input.kinds[i] == EventKind::start) ++n.last;
        if (input.kinds[i] == EventKind::end && --n.last < n.lowest) n.lowest = n.last;
    }
    return n;
}

ByteRange bytes_of(const MergeInput& input, ItemRange items) {
    return ByteRange{input.begins[items.begin], input.begins[items.end]};
}

void set_bytes(MergePiece& piece, const MergeInputs& in) {
    piece.ours = bytes_of(in.ours, piece.events.ours);
    piece.base = bytes_of(in.base, piece.events.base);
    piece.theirs = bytes_of(in.theirs, piece.events.theirs);
}

// The conflict being widened, with the pieces before and after it still to
// take from; pieces marked `gone` were taken into an earlier widening and
// are passed over.
class ElementWidening {
public:
    ElementWidening(std::vector<MergePiece>& pieces, const std::vector<char>& gone,
                    const MergeInputs& inputs)
        : m_pieces(pieces), m_gone(gone), m_in(inputs) {}

    // Widens pieces[at]; returns false (changing nothing) when it is balanced
    // already or cannot stay small.
    bool widen(std::size_t at) {
        MergePiece conflict = m_pieces[at];
        std::size_t first = at, last = at + 1;  // pieces [first, last) taken in
        bool grown = false;
        for (;;) {
            Nesting o = nesting(m_in.ours, conflict.events.ours);
            Nesting b = nesting(m_in.base, conflict.events.base);
            Nesting t = nesting(m_in.theirs, conflict.events.theirs);
            if (o.balanced() && b.balanced() && t.balanced()) break;
            bool left = o.lowest < 0 || b.lowest < 0 || t.lowest < 0;
            bool grew = left ? take_before(conflict, first) : take_after(conflict, last);
            if (!grew || too_big(conflict)) return false;
            grown = true;
        }
        if (!grown) return false;
        set_bytes(conflict, m_in);
        conflict.whole_elements = true;
        m_result_first = first;
        m_result_last = last;
        m_widened = std::move(conflict);
        return true;
    }

    std::size_t first() const { return m_result_first; }
    std::size_t last() const { return m_result_last; }
    MergePiece& widened() { return m_widened; }
    // The stable pieces cut where the widening stopped inside them.
    const std::vector<MergePiece>& cut_before() const { return m_cut_before; }
    const std::vector<MergePiece>& cut_after() const { return m_cut_after; }

private:
    // Takes one more event (from a stable piece) or one more piece before the conflict.
    bool take_before(MergePiece& conflict, std::size_t& first) {
        if (!m_cut_before.empty() && m_cut_before.back().events.base.size() > 0) {
            return take_last_event(conflict, m_cut_before.back());
        }
        do {
            if (first == 0) return false;
            --first;
        } while (m_gone[first] != 0);
        m_cut_before.assign(1, m_pieces[first]);
        MergePiece& piece = m_cut_before.back();
        if (piece.how == Settled::stable) return take_last_event(conflict, piece);
        absorb(conflict, piece, true);
        m_cut_before.clear();
        return true;
    }

    bool take_after(MergePiece& conflict, std::size_t& last) {
        if (!m_cut_after.empty() && m_cut_after.back().events.base.size() > 0) {
            return take_first_event(conflict, m_cut_after.back());
        }
        if (last >= m_pieces.size()) return false;
        m_cut_after.assign(1, m_pieces[last]);
        ++last;
        MergePiece& piece = m_cut_after.back();
        if (piece.how == Settled::stable) return take_first_event(conflict, piece);
        absorb(conflict, piece, false);
        m_cut_after.clear();
        return true;
    }

    static bool take_last_event(MergePiece& conflict, MergePiece& stable) {
        if (stable.events.base.size() == 0) return false;
        --stable.events.ours.end, --stable.events.base.end, --stable.events.theirs.end;
        --conflict.events.ours.begin, --conflict.events.base.begin, --conflict.events.theirs.begin;
        return true;
    }

    static bool take_first_event(MergePiece& conflict, MergePiece& stable) {
        if (stable.events.base.size() == 0) return false;
        ++stable.events.ours.begin, ++stable.events.base.begin, ++stable.events.theirs.begin;
        ++conflict.events.ours.end, ++conflict.events.base.end, ++conflict.events.theirs.end;
        return true;
    }

    static void absorb(MergePiece& conflict, const MergePiece& piece, bool before) {
        if (before) {
            conflict.events.ours.begin = piece.events.ours.begin;
            conflict.events.base.begin = piece.events.base.begin;
            conflict.events.theirs.begin = piece.events.theirs.begin;
        } else {
            conflict.events.ours.end = piece.events.ours.end;
            conflict.events.base.end = piece.events.base.end;
            conflict.events.theirs.end = piece.events.theirs.end;
        }
    }

    bool too_big(const MergePiece& conflict) const {
        const MergeChunk& e = conflict.events;
        return bytes_size(m_in.ours, e.ours) > kMaxElementConflict ||
               bytes_size(m_in.base, e.base) > kMaxElementConflict ||
               bytes_size(m_in.theirs, e.theirs) > kMaxElementConflict;
    }

    static std::size_t bytes_size(const MergeInput& input, ItemRange range) {
        return input.begins[range.end] - input.begins[range.begin];
    }

    std::vector<MergePiece>& m_pieces;
    const std::vector<char>& m_gone;
    const MergeInputs& m_in;
    std::vector<MergePiece> m_cut_before, m_cut_after;
    std::size_t m_result_first = 0, m_result_last = 0;
    MergePiece m_widened;
};

}  // namespace

std::vector<MergePiece> widen_to_elements(std::vector<MergePiece> pieces,
                                          const MergeInputs& inputs) {
    // A widening's conflict and the stable pieces it cut take the place of
    // the pieces it took in, at the end of it; the places before them are
    // gone. Pieces stay where they are, so that a later widening that
    // reaches back takes in an earlier one's conflict as it stands.
    std::vector<char> gone(pieces.size(), 0);
    std::size_t next = 0;
    while (next < pieces.size()) {
        if (gone[next] != 0 || pieces[next].how != Settled::conflict) {
            ++next;
            continue;
        }
        ElementWidening widening(pieces, gone, inputs);
        if (!widening.widen(next)) {
            ++next;
            continue;
        }
        std::vector<MergePiece> replacement(widening.cut_before());
        std::size_t widened_at = replacement.size();
        replacement.push_back(std::move(widening.widened()));
        replacement.insert(replacement.end(), widening.cut_after().begin(),
                           widening.cut_after().end());
        // Never more than the pieces taken in: a cut piece is one of them,
        // and the conflict stands for at least itself.
        std::size_t at = widening.last() - replacement.size();
        for (std::size_t i = widening.first(); i < at; ++i) gone[i] = 1;
        for (std::size_t k = 0; k < replacement.size(); ++k) {
            if (k != widened_at) set_bytes(replacement[k], inputs);
            pieces[at + k] = std::move(replacement[k]);
            gone[at + k] = 0;
        }
        next = at + widened_at + 1;
    }
    std::vector<MergePiece> out;
    out.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (gone[i] == 0) out.push_back(std::move(pieces[i]));
    }
    return out;
}
