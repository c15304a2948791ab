// SPDX-License-Identifier: MIT
#include "apart_insertions.h"

#include <optional>
#include <string>

#include "shared_insertions.h"
#include "sibling_insertions.h"

namespace {

// How many pieces after an insertion the other side's may stand.
const std::size_t kPiecesApart = 4;

bool is_insertion(const MergePiece& piece, Settled side) {
    return piece.how == side && piece.events.base.size() == 0;
}

class ApartInsertions {
public:
    ApartInsertions(std::vector<MergePiece>& pieces, const MergeInputs& inputs)
        : m_pieces(pieces), m_in(inputs) {}

    void run() {
        std::vector<MergePiece> out;
        out.reserve(m_pieces.size());
        for (std::size_t i = 0; i < m_pieces.size(); ++i) {
            std::size_t j = other_insertion_after(i);
            std::optional<MergePiece> one = j == i ? std::nullopt : at_one_place(i, j);
            out.push_back(one ? std::move(*one) : std::move(m_pieces[i]));
            if (one) i = j;
        }
        m_pieces.swap(out);
    }

private:
    // The piece of the other side's insertion that follows insertion `i`
    // past pieces nobody changed; `i` when there is none.
    std::size_t other_insertion_after(std::size_t i) const {
        const MergePiece& first = m_pieces[i];
        bool ours = is_insertion(first, Settled::ours);
        if (!ours && !is_insertion(first, Settled::theirs)) return i;
        for (std::size_t j = i + 1; j < m_pieces.size() && j <= i + kPiecesApart; ++j) {
            if (m_pieces[j].how == Settled::stable) continue;
            return is_insertion(m_pieces[j], ours ? Settled::theirs : Settled::ours) && j > i + 1
                       ? j
                       : i;
        }
        return i;
    }

    // Insertions `i` and `j`, the first moved forward along the equal events
    // between them, as one piece written in the order insertions at one
    // place take; nothing when they do not move to one place as whole
    // elements, or stand in that order already.
    std::optional<MergePiece> at_one_place(std::size_t i, std::size_t j) const {
        const MergePiece& first = m_pieces[i];
        const MergePiece& second = m_pieces[j];
        bool ours_first = first.how == Settled::ours;
        const MergeInput& first_in = ours_first ? m_in.ours : m_in.theirs;
        const MergeInput& second_in = ours_first ? m_in.theirs : m_in.ours;
        ItemRange a = ours_first ? first.events.ours : first.events.theirs;
        ItemRange b = ours_first ? second.events.theirs : second.events.ours;
        ItemRange between{first.events.base.end, second.events.base.begin};
        if (holds_a_start_tag(m_in.base, between)) return std::nullopt;
        std::size_t n = between.size();
        if (!moves_forward(first_in, a, n)) return std::nullopt;
        ItemRange moved{a.begin + n, a.end + n};
        if (!whole_elements(first_in, moved) || !whole_elements(second_in, b)) return std::nullopt;
        std::optional<InsertionOrder> order =
            ours_first ? like_siblings_order(m_in.ours, moved, m_in.theirs, b)
                       : like_siblings_order(m_in.ours, b, m_in.theirs, moved);
        bool wanted_ours_first = order != InsertionOrder::theirs_first;
        if (wanted_ours_first == ours_first) return std::nullopt;
        MergePiece piece = spanning(first, second, Settled::both_kept);
        // The equal events, then the second insertion, then the first moved.
        piece.merged.append(m_in.ours.segments(first.events.ours.end, second.events.ours.begin));
        piece.merged.append(second_in.segments(b.begin, b.end));
        piece.merged.append(first_in.segments(moved.begin, moved.end));
        return piece;
    }

    // Whether an element begins among `items`: insertions apart by one stand
    // at places of their own, not cut apart by the blanks and closing tags
    // between.
    static bool holds_a_start_tag(const MergeInput& input, ItemRange items) {
        for (std::size_t k = items.begin; k < items.end; ++k) {
            if (input.kinds[k] == EventKind::start) return true;
        }
        return false;
    }

    // Whether events `items` of `input` equal the `n` events after them, so
    // that the insertion can move forward along them.
    static bool moves_forward(const MergeInput& input, ItemRange items, std::size_t n) {
        if (items.end + n > input.size()) return false;
        for (std::size_t k = 0; k < n; ++k) {
            if (input.kinds[items.begin + k] != input.kinds[items.end + k] ||
                input.segment(items.begin + k) != input.segment(items.end + k))
                return false;
        }
        return true;
    }

    std::vector<MergePiece>& m_pieces;
    const MergeInputs& m_in;
};

}  // namespace

void order_apart_insertions(std::vector<MergePiece>& pieces, const MergeInputs& inputs) {
    ApartInsertions(pieces, inputs).run();
}
