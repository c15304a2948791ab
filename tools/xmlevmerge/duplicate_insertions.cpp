#include "duplicate_insertions.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// How far apart in base (in events) two insertions may lie to be taken for one.
const std::size_t kNearby = 256;

// No element: the document itself is the parent.
const std::size_t kTop = static_cast<std::size_t>(-1);

// The start tag of the element open between events at - 1 and at of `input`.
std::size_t parent_at(const MergeInput& input, std::size_t at) {
    std::size_t open = 0;
    if (at < input.size()) open = input.depths[at] + (input.kinds[at] == EventKind::end ? 1 : 0);
    if (open == 0) return kTop;
    for (std::size_t i = at; i-- > 0;) {
        if (input.kinds[i] == EventKind::start && input.depths[i] == open - 1) return i;
    }
    return kTop;
}

std::string_view trimmed(std::string_view text) {
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return std::string_view();
    std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// One inserted element of theirs and the blanks before it, as events.
struct InsertedElement {
    std::size_t begin, end;  // events, the blanks before the element included
    bool element;            // false: a run of other events, kept as it is
};

// The insertion's events cut into whole top-level elements and what lies between.
std::vector<InsertedElement> cut_elements(const MergeInput& input, ItemRange items) {
    std::vector<InsertedElement> parts;
    std::size_t at = items.begin;
    while (at < items.end) {
        std::size_t begin = at;
        while (at < items.end && input.kinds[at] == EventKind::character_data) ++at;
        if (at < items.end && input.kinds[at] == EventKind::start) {
            long open = 0;
            std::size_t i = at;
            for (; i < items.end; ++i) {
                if (input.kinds[i] == EventKind::start) ++open;
                if (input.kinds[i] == EventKind::end && --open == 0) break;
            }
            if (i < items.end) {
                parts.push_back({begin, i + 1, true});
                at = i + 1;
                continue;
            }
        }
        std::size_t end = at < items.end ? at + 1 : at;
        parts.push_back({begin, std::max(end, begin + 1), false});
        at = std::max(end, begin + 1);
    }
    return parts;
}

class DuplicateFilter {
public:
    DuplicateFilter(std::vector<MergePiece>& pieces, const MergeInputs& inputs)
        : m_pieces(pieces), m_in(inputs) {}

    void run() {
        for (const MergePiece& piece : m_pieces) {
            if (piece.how != Settled::ours || piece.events.ours.size() == 0) continue;
            m_ours_inserted.push_back(
                {piece.events.base.begin,
                 m_in.ours.segments(piece.events.ours.begin, piece.events.ours.end),
                 static_cast<std::size_t>(piece.ours.begin)});
        }
        if (m_ours_inserted.empty()) return;
        for (MergePiece& piece : m_pieces) {
            if (piece.how == Settled::theirs && piece.events.base.size() == 0) filter(piece);
        }
    }

private:
    void filter(MergePiece& piece) {
        std::size_t at = piece.events.base.begin;
        if (rotation_of_ours(
                at, m_in.theirs.segments(piece.events.theirs.begin, piece.events.theirs.end))) {
            piece.how = Settled::same;  // nothing of theirs is written
            return;
        }
        std::vector<InsertedElement> parts = cut_elements(m_in.theirs, piece.events.theirs);
        // Only an insertion of whole elements and blanks between them.
        for (const InsertedElement& part : parts) {
            if (!part.element) return;
        }
        std::string kept;
        bool dropped = false;
        for (const InsertedElement& part : parts) {
            std::string_view bytes = m_in.theirs.segments(part.begin, part.end);
            if (part.element && inserted_by_ours(at, trimmed(bytes))) {
                dropped = true;
            } else {
                kept.append(bytes);
            }
        }
        if (!dropped) return;
        piece.how = Settled::events;
        piece.merged = std::move(kept);
    }

    // Whether ours inserted `bytes` near base event `at`, cut elsewhere
    // along the same events (a rotation of what ours inserted).
    bool rotation_of_ours(std::size_t at, std::string_view bytes) const {
        if (trimmed(bytes).empty()) return false;
        for (const OursInsertion& ours : m_ours_inserted) {
            std::size_t distance = ours.at > at ? ours.at - at : at - ours.at;
            // The very same bytes elsewhere may well be a second insertion.
            if (distance > kNearby || ours.bytes.size() != bytes.size() || ours.bytes == bytes)
                continue;
            std::string twice = std::string(ours.bytes) + std::string(ours.bytes);
            if (twice.find(bytes) != std::string::npos) return true;
        }
        return false;
    }

    // Whether ours inserted `element`, byte for byte, into the parent of base event `at`.
    bool inserted_by_ours(std::size_t at, std::string_view element) const {
        if (element.empty()) return false;
        std::size_t parent = parent_at(m_in.base, at);
        for (const OursInsertion& ours : m_ours_inserted) {
            std::size_t distance = ours.at > at ? ours.at - at : at - ours.at;
            if (parent_at(m_in.base, ours.at) != parent) continue;
            // The insertion may be cut anywhere along its element (an end
            // tag first, the element's own end after it): look as far on.
            std::size_t length =
                std::min(ours.bytes.size() + element.size(), m_in.ours.bytes.size() - ours.offset);
            std::string_view around = std::string_view(m_in.ours.bytes).substr(ours.offset, length);
            if (distance <= kNearby && around.find(element) != std::string_view::npos) return true;
        }
        return false;
    }

    struct OursInsertion {
        std::size_t at;          // where in base
        std::string_view bytes;  // what ours wrote there
        std::size_t offset;      // where that lies in ours
    };

    std::vector<MergePiece>& m_pieces;
    const MergeInputs& m_in;
    std::vector<OursInsertion> m_ours_inserted;
};

}  // namespace

void drop_duplicate_insertions(std::vector<MergePiece>& pieces, const MergeInputs& inputs) {
    DuplicateFilter(pieces, inputs).run();
}
