// SPDX-License-Identifier: MIT
#include "duplicate_insertions.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// How far apart in base (in events) two insertions may lie to be taken for one.
const std::size_t kNearby = 256;

std::string_view trimmed(std::string_view text) {
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return std::string_view();
    std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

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

}  // namespace

void drop_duplicate_insertions(std::vector<MergePiece>& pieces, const MergeInputs& inputs) {
    settle_alike_windows(pieces, inputs);
    DuplicateFilter(pieces, inputs).run();
}
