// SPDX-License-Identifier: MIT
#include "duplicate_insertions.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "blank_text.h"
#include "shared_insertions.h"

namespace {

// How far apart in base (in events) two insertions may lie to be taken for one.
const std::size_t kNearby = 256;

class DuplicateFilter {
public:
    DuplicateFilter(std::vector<MergePiece>& pieces, const MergeInputs& inputs)
        : m_pieces(pieces), m_in(inputs) {}

    void run() {
        std::vector<std::size_t> candidates;  // theirs' insertions, by index in m_pieces
        for (std::size_t i = 0; i < m_pieces.size(); ++i) {
            const MergePiece& piece = m_pieces[i];
            if (piece.how == Settled::ours && piece.events.ours.size() > 0) {
                m_ours_inserted.push_back(
                    {piece.events.base.begin,
                     m_in.ours.segments(piece.events.ours.begin, piece.events.ours.end)});
            } else if (piece.how == Settled::theirs && piece.events.base.size() == 0) {
                candidates.push_back(i);
            }
        }
        if (m_ours_inserted.empty()) return;
        for (std::size_t i : candidates) filter(m_pieces[i]);
    }

private:
    struct OursInsertion {
        std::size_t at;          // where in base
        std::string_view bytes;  // what ours wrote there
    };

    void filter(MergePiece& piece) {
        std::size_t at = piece.events.base.begin;
        if (rotation_of_ours(
                at, m_in.theirs.segments(piece.events.theirs.begin, piece.events.theirs.end)))
            piece.how = Settled::same;  // nothing of theirs is written
    }

    // Ours' insertions within kNearby events of base event `at` (they are in base order).
    std::pair<const OursInsertion*, const OursInsertion*> nearby(std::size_t at) const {
        std::size_t low = at > kNearby ? at - kNearby : 0;
        auto first = std::lower_bound(
            m_ours_inserted.begin(), m_ours_inserted.end(), low,
            [](const OursInsertion& ours, std::size_t value) { return ours.at < value; });
        auto last = std::upper_bound(
            first, m_ours_inserted.end(), at + kNearby,
            [](std::size_t value, const OursInsertion& ours) { return value < ours.at; });
        const OursInsertion* all = m_ours_inserted.data();
        return {all + (first - m_ours_inserted.begin()), all + (last - m_ours_inserted.begin())};
    }

    // Whether ours inserted `bytes` near base event `at`, cut elsewhere
    // along the same events (a rotation of what ours inserted).
    bool rotation_of_ours(std::size_t at, std::string_view bytes) const {
        if (trimmed(bytes).empty()) return false;
        auto range = nearby(at);
        for (const OursInsertion* ours = range.first; ours != range.second; ++ours) {
            // The very same bytes elsewhere may well be a second insertion.
            if (ours->bytes.size() != bytes.size() || ours->bytes == bytes) continue;
            std::string twice = std::string(ours->bytes) + std::string(ours->bytes);
            if (twice.find(bytes) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<MergePiece>& m_pieces;
    const MergeInputs& m_in;
    std::vector<OursInsertion> m_ours_inserted;  // in base order
};

// How many pieces on either side of a change of theirs a window of pieces
// both sides wrote alike may reach.
const std::size_t kWindowReach = 4;

bool written_from_one_side(Settled how) {
    return how == Settled::stable || how == Settled::ours || how == Settled::theirs ||
           how == Settled::same;
}

// Pieces [first, last] as one side wrote them, if they lie end to end there.
bool side_text(const std::vector<MergePiece>& pieces, std::size_t first, std::size_t last,
               const MergeInput& input, ByteRange MergePiece::*side, std::string_view& text) {
    for (std::size_t k = first; k < last; ++k) {
        if ((pieces[k].*side).end != (pieces[k + 1].*side).begin) return false;
    }
    std::uint64_t begin = (pieces[first].*side).begin;
    std::uint64_t end = (pieces[last].*side).end;
    if (end < begin || end > input.bytes.size()) return false;
    text = std::string_view(input.bytes).substr(begin, end - begin);
    return true;
}

// Whether pieces [first, last], all written from one side, read the same in
// ours and in theirs: then both sides made one change there, which the two
// alignments with base only cut at different events.
bool written_alike(const std::vector<MergePiece>& pieces, std::size_t first, std::size_t last,
                   const MergeInputs& inputs) {
    for (std::size_t k = first; k <= last; ++k) {
        if (!written_from_one_side(pieces[k].how)) return false;
    }
    std::string_view ours, theirs;
    if (!side_text(pieces, first, last, inputs.ours, &MergePiece::ours, ours)) return false;
    if (!side_text(pieces, first, last, inputs.theirs, &MergePiece::theirs, theirs)) return false;
    return ours.size() == theirs.size() && ours == theirs;
}

// Changes of theirs that, with the pieces around them, make the very text ours
// wrote there are taken once, as ours wrote them.
void settle_alike_windows(std::vector<MergePiece>& pieces, const MergeInputs& inputs) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].how != Settled::theirs) continue;
        std::size_t lowest = i > kWindowReach ? i - kWindowReach : 0;
        std::size_t highest = std::min(pieces.size() - 1, i + kWindowReach);
        bool found = false;
        for (std::size_t first = i + 1; first-- > lowest && !found;) {
            for (std::size_t last = i; last <= highest && !found; ++last) {
                if (!written_alike(pieces, first, last, inputs)) continue;
                for (std::size_t k = first; k <= last; ++k) {
                    if (pieces[k].how == Settled::theirs) pieces[k].how = Settled::same;
                }
                found = true;
            }
        }
    }
}

// The most events of one side a window whose insertions may hold the other
// side's is compared over.
const std::size_t kLongestHeldWindow = 4096;

bool is_insertion(const MergePiece& piece) { return piece.events.base.size() == 0; }

// Events [begin, end) of one input, to compare with another's.
struct EventRun {
    const MergeInput& input;
    std::size_t begin, end;
    std::size_t size() const { return end - begin; }
    bool same_as(std::size_t i, const EventRun& other, std::size_t j) const {
        return input.kinds[begin + i] == other.input.kinds[other.begin + j] &&
               input.segment(begin + i) == other.input.segment(other.begin + j);
    }
};

// Whether `outer` is `inner` with events inserted: what remains of `inner`
// between the events both begin and end with stands whole in what remains of
// `outer`.
bool holds(const EventRun& outer, const EventRun& inner) {
    std::size_t shortest = std::min(outer.size(), inner.size());
    std::size_t prefix = 0, suffix = 0;
    while (prefix < shortest && outer.same_as(prefix, inner, prefix)) ++prefix;
    while (prefix + suffix < shortest &&
           outer.same_as(outer.size() - 1 - suffix, inner, inner.size() - 1 - suffix))
        ++suffix;
    std::size_t inner_rest = inner.size() - prefix - suffix;
    std::size_t outer_rest = outer.size() - prefix - suffix;
    for (std::size_t at = 0; at + inner_rest <= outer_rest; ++at) {
        std::size_t k = 0;
        while (k < inner_rest && outer.same_as(prefix + at + k, inner, prefix + k)) ++k;
        if (k == inner_rest) return true;
    }
    return false;
}

// Windows of pieces in which both sides only inserted, and what one side
// wrote there holds all the other wrote: both inserted some entries, and one
// side more around them, which the alignments cut into apart insertions. The
// window is written as the side that holds the other's wrote it.
class HeldWindows {
public:
    HeldWindows(std::vector<MergePiece>& pieces, const MergeInputs& inputs)
        : m_pieces(pieces), m_in(inputs) {}

    void run() {
        for (std::size_t i = 0; i < m_pieces.size(); ++i) {
            if (m_pieces[i].how == Settled::theirs && is_insertion(m_pieces[i])) settle_around(i);
        }
    }

private:
    void settle_around(std::size_t i) {
        std::size_t lowest = i > kWindowReach ? i - kWindowReach : 0;
        std::size_t highest = std::min(m_pieces.size() - 1, i + kWindowReach);
        for (std::size_t first = i + 1; first-- > lowest;) {
            for (std::size_t last = i; last <= highest; ++last) {
                if (settle(first, last)) return;
            }
        }
    }

    // Settles pieces [first, last] when one side's insertions there hold the other's.
    bool settle(std::size_t first, std::size_t last) {
        bool ours_inserted = false;
        for (std::size_t k = first; k <= last; ++k) {
            const MergePiece& piece = m_pieces[k];
            if (!written_from_one_side(piece.how)) return false;
            bool changed = piece.how == Settled::ours || piece.how == Settled::theirs;
            if (changed && !is_insertion(piece)) return false;
            if (piece.how == Settled::ours) ours_inserted = true;
        }
        if (!ours_inserted) return false;
        EventRun ours{m_in.ours, m_pieces[first].events.ours.begin, m_pieces[last].events.ours.end};
        EventRun theirs{m_in.theirs, m_pieces[first].events.theirs.begin,
                        m_pieces[last].events.theirs.end};
        if (ours.size() > kLongestHeldWindow || theirs.size() > kLongestHeldWindow) return false;
        // Ours' insertions written by writing theirs' bytes, none; theirs' by writing ours'.
        Settled from, to;
        if (holds(ours, theirs)) {
            from = Settled::theirs;
            to = Settled::same;
        } else if (holds(theirs, ours)) {
            from = Settled::ours;
            to = Settled::theirs;
        } else {
            return false;
        }
        for (std::size_t k = first; k <= last; ++k) {
            if (m_pieces[k].how == from) m_pieces[k].how = to;
        }
        return true;
    }

    std::vector<MergePiece>& m_pieces;
    const MergeInputs& m_in;
};

// Insertions of the two sides that the equal events between them could move
// to one place, or that stand on either side of one sibling, holding
// one element alike but neither all of the other's (which HeldWindows takes
// once): kept both, that element would be written twice, so they are one
// conflict.
class OnePlaceDuplicates {
public:
    OnePlaceDuplicates(std::vector<MergePiece>& pieces, const MergeInputs& inputs)
        : m_pieces(pieces), m_in(inputs) {}

    void run() {
        std::vector<MergePiece> out;
        out.reserve(m_pieces.size());
        for (std::size_t i = 0; i < m_pieces.size(); ++i) {
            std::size_t j = i;
            if (one_side_insertion(m_pieces[i])) j = duplicate_after(i);
            out.push_back(j == i ? std::move(m_pieces[i])
                                 : spanning(m_pieces[i], m_pieces[j], Settled::conflict));
            i = j;
        }
        m_pieces.swap(out);
    }

private:
    static bool one_side_insertion(const MergePiece& piece) {
        return (piece.how == Settled::ours || piece.how == Settled::theirs) && is_insertion(piece);
    }

    static ItemRange own_events(const MergePiece& piece) {
        return piece.how == Settled::ours ? piece.events.ours : piece.events.theirs;
    }

    const MergeInput& own_input(const MergePiece& piece) const {
        return piece.how == Settled::ours ? m_in.ours : m_in.theirs;
    }

    // The piece of the other side's insertion, past pieces nobody changed,
    // that piece `i` duplicates at one place; `i` when there is none.
    std::size_t duplicate_after(std::size_t i) const {
        std::size_t between = 0;  // equal events between the two insertions
        for (std::size_t j = i + 1; j < m_pieces.size() && j <= i + kWindowReach; ++j) {
            const MergePiece& piece = m_pieces[j];
            if (piece.how == Settled::stable) {
                between += piece.events.base.size();
                continue;
            }
            if (!one_side_insertion(piece) || piece.how == m_pieces[i].how) return i;
            if (between == 0) return i;
            return duplicates(m_pieces[i], between, piece) || one_sibling_apart(i, j) ? j : i;
        }
        return i;
    }

    // Whether insertions `i` and `j` hold one element alike and stand on
    // either side of one sibling nobody changed: both sides put one entry
    // next to it, one before and one after. Kept both, that entry would be
    // written twice in the list; where it goes is for a person to say.
    // (Copies further apart are kept, as a line merge keeps them.)
    bool one_sibling_apart(std::size_t i, std::size_t j) const {
        const MergePiece& first = m_pieces[i];
        const MergePiece& second = m_pieces[j];
        ItemRange between{first.events.base.end, second.events.base.begin};
        if (between.size() > kNearby || !whole_elements(m_in.base, between) ||
            elements_in(m_in.base, between) != 1)
            return false;
        return alike_element(first, own_events(first), second, own_events(second));
    }

    // How many elements stand side by side in `items`, whole elements of one parent.
    static std::size_t elements_in(const MergeInput& input, ItemRange items) {
        std::uint32_t top = UINT32_MAX;
        for (std::size_t k = items.begin; k < items.end; ++k) top = std::min(top, input.depths[k]);
        std::size_t count = 0;
        for (std::size_t k = items.begin; k < items.end; ++k) {
            if (input.kinds[k] == EventKind::start && input.depths[k] == top) ++count;
        }
        return count;
    }

    // Whether `first`, moved along the `between` equal events after it, or
    // `second`, moved back along them, meets the other as whole elements with
    // one alike.
    bool duplicates(const MergePiece& first, std::size_t between, const MergePiece& second) const {
        ItemRange a = own_events(first), b = own_events(second);
        const MergeInput& a_in = own_input(first);
        const MergeInput& b_in = own_input(second);
        bool forward = true, back = true;
        for (std::size_t k = 0; k < between; ++k) {
            forward = forward && a.end + k < a_in.size() &&
                      a_in.segment(a.begin + k) == a_in.segment(a.end + k);
            back = back && b.begin >= k + 1 && b.end >= b.begin + k + 1 &&
                   b_in.segment(b.begin - k - 1) == b_in.segment(b.end - k - 1);
        }
        if (forward && alike_element(first, {a.begin + between, a.end + between}, second, b))
            return true;
        return back && alike_element(first, a, second, {b.begin - between, b.end - between});
    }

    // Whether `a_items` of piece `a`'s side and `b_items` of `b`'s are whole
    // elements with one alike.
    bool alike_element(const MergePiece& a, ItemRange a_items, const MergePiece& b,
                       ItemRange b_items) const {
        if (!whole_elements(own_input(a), a_items) || !whole_elements(own_input(b), b_items))
            return false;
        return a.how == Settled::ours ? share_an_element(m_in.ours, a_items, m_in.theirs, b_items)
                                      : share_an_element(m_in.ours, b_items, m_in.theirs, a_items);
    }

    std::vector<MergePiece>& m_pieces;
    const MergeInputs& m_in;
};

}  // namespace

void drop_duplicate_insertions(std::vector<MergePiece>& pieces, const MergeInputs& inputs) {
    settle_alike_windows(pieces, inputs);
    DuplicateFilter(pieces, inputs).run();
    HeldWindows(pieces, inputs).run();
    OnePlaceDuplicates(pieces, inputs).run();
}
