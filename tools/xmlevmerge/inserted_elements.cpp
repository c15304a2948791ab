// SPDX-License-Identifier: MIT
#include "inserted_elements.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "shared_insertions.h"
#include "sibling_insertions.h"
#include "start_tag.h"

namespace {

// Both sides' insertions in one chunk, settled.
class InsertionMerge {
public:
    InsertionMerge(const MergeInputs& inputs, const MergeChunk& chunk, const MergeOptions& options,
                   StableAround around)
        : m_in(inputs), m_chunk(chunk), m_options(options), m_around(around) {}

    // Both sides inserted whole elements at one place: what both inserted is
    // taken once, and the rest of both kept when their parent's children's
    // order does not matter, they are told apart by a key, or they join a
    // list of like siblings. A chunk whose base events both sides kept at its
    // end (or start), each writing more before (or after) them, is such a
    // pair of insertions that the alignments cut elsewhere.
    std::optional<Settled> settle(std::string& merged) {
        std::size_t n = m_chunk.base.size();
        if (n == 0) return inserted_between(0, 0, merged);
        if (base_at(m_in.ours, m_chunk.ours.end - n) &&
            base_at(m_in.theirs, m_chunk.theirs.end - n))
            return inserted_between(0, n, merged);
        if (base_at(m_in.ours, m_chunk.ours.begin) && base_at(m_in.theirs, m_chunk.theirs.begin))
            return inserted_between(n, 0, merged);
        return std::nullopt;
    }

private:
    // Whether a side's events from `first` on are the chunk's base events, as written.
    bool base_at(const MergeInput& side, std::size_t first) const {
        std::size_t n = m_chunk.base.size();
        ItemRange own = &side == &m_in.ours ? m_chunk.ours : m_chunk.theirs;
        if (own.size() <= n || first < own.begin || first + n > own.end) return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (side.kinds[first + i] != m_in.base.kinds[m_chunk.base.begin + i] ||
                side.segment(first + i) != m_in.base.segment(m_chunk.base.begin + i))
                return false;
        }
        return true;
    }

    // Settles the insertions between the chunk's first `head` and last `tail`
    // events, which are base's on both sides.
    //
    // An insertion may read as whole elements only when it is rotated along
    // the equal events after it ("</a> <b>" inserted before "</b>" is "<b>
    // </b>" inserted after it): both are rotated alike, and since rotating an
    // insertion changes nothing written, ours' inserted bytes, then theirs',
    // then what follows, are both rotated insertions, then what follows.
    std::optional<Settled> inserted_between(std::size_t head, std::size_t tail,
                                            std::string& merged) {
        m_ours_inserted = {m_chunk.ours.begin + head, m_chunk.ours.end - tail};
        m_theirs_inserted = {m_chunk.theirs.begin + head, m_chunk.theirs.end - tail};
        m_room_after = tail + m_around.following;
        m_room_before = head + m_around.preceding;
        if (!rotated_to_whole_elements()) return std::nullopt;
        InsertionOverlap overlap = overlap_of(m_in.ours, m_ours_items, m_in.theirs, m_theirs_items);
        std::string inserted;
        switch (overlap.kind) {
            case InsertionOverlap::Kind::ours_holds_theirs:
                return Settled::ours;
            case InsertionOverlap::Kind::theirs_holds_ours:
                return Settled::theirs;
            case InsertionOverlap::Kind::shared_ends: {
                std::optional<InsertionOrder> order =
                    kept_apart(overlap.ours_rest, overlap.theirs_rest);
                if (!order || !shared_ends_kept(overlap, *order, tail, inserted))
                    return std::nullopt;
                break;
            }
            case InsertionOverlap::Kind::none: {
                std::optional<InsertionOrder> order = kept_apart(m_ours_items, m_theirs_items);
                if (!order) return std::nullopt;
                std::string_view ours =
                    m_in.ours.segments(m_ours_inserted.begin, m_ours_inserted.end);
                std::string_view theirs =
                    m_in.theirs.segments(m_theirs_inserted.begin, m_theirs_inserted.end);
                bool ours_first = *order == InsertionOrder::ours_first;
                inserted.append(ours_first ? ours : theirs);
                inserted.append(ours_first ? theirs : ours);
                inserted.append(m_in.ours.segments(m_ours_inserted.end, m_chunk.ours.end));
                break;
            }
        }
        merged.append(m_in.ours.segments(m_chunk.ours.begin, m_ours_inserted.begin));
        merged.append(inserted);
        return Settled::both_kept;
    }

    // Whether ours' inserted `ours_items` and theirs' `theirs_items` may all
    // be kept, and in which order; nothing when they may not. Unordered and
    // keyed children are written ours first.
    std::optional<InsertionOrder> kept_apart(ItemRange ours_items, ItemRange theirs_items) const {
        std::string_view parent = parent_name(m_in.ours, ours_items.begin);
        bool unordered = std::find(m_options.unordered.begin(), m_options.unordered.end(),
                                   parent) != m_options.unordered.end();
        if (unordered || keyed_apart(ours_items, theirs_items)) return InsertionOrder::ours_first;
        return like_siblings_order(m_in.ours, ours_items, m_in.theirs, theirs_items);
    }

    // Ours' insertion with theirs' rest beside ours' rest in `order` (the
    // ends both share written once), rotated back to where the insertions
    // stand, and the chunk's last `tail` events; false when the rotation
    // does not undo.
    bool shared_ends_kept(const InsertionOverlap& overlap, InsertionOrder order, std::size_t tail,
                          std::string& written) const {
        std::string_view theirs_rest =
            m_in.theirs.segments(overlap.theirs_rest.begin, overlap.theirs_rest.end);
        std::string rotated(m_in.ours.segments(m_ours_items.begin, overlap.ours_rest.begin));
        if (order == InsertionOrder::theirs_first) rotated.append(theirs_rest);
        rotated.append(m_in.ours.segments(overlap.ours_rest.begin, overlap.ours_rest.end));
        if (order == InsertionOrder::ours_first) rotated.append(theirs_rest);
        rotated.append(m_in.ours.segments(overlap.ours_rest.end, m_ours_items.end));
        std::size_t at = m_ours_inserted.end;
        if (m_shift < 0) {
            // Rotated back over events already written before the insertion.
            std::size_t k = static_cast<std::size_t>(-m_shift);
            std::string_view over =
                m_in.ours.segments(m_ours_inserted.begin - k, m_ours_inserted.begin);
            if (rotated.compare(0, over.size(), over) != 0) return false;
            written = rotated.substr(over.size());
            written.append(over);
            written.append(m_in.ours.segments(at, at + tail));
            return true;
        }
        std::size_t k = static_cast<std::size_t>(m_shift);
        std::string whole(m_in.ours.segments(at, at + k));
        whole.append(rotated);
        if (k <= tail) {
            whole.append(m_in.ours.segments(at + k, at + tail));
        } else {
            std::string_view past = m_in.ours.segments(at + tail, at + k);
            if (whole.size() < past.size() ||
                std::string_view(whole).substr(whole.size() - past.size()) != past)
                return false;
            whole.resize(whole.size() - past.size());
        }
        written = std::move(whole);
        return true;
    }

    // Finds the rotation by which both insertions are whole elements
    // (m_ours_items, m_theirs_items, m_shift): forward along the equal
    // events after them, else back along those before; false when none is.
    bool rotated_to_whole_elements() {
        for (std::size_t k = 0;; ++k) {
            if (rotated_by(static_cast<long>(k))) return true;
            if (k == m_room_after || !rotates(m_in.ours, m_ours_inserted, k) ||
                !rotates(m_in.theirs, m_theirs_inserted, k))
                break;
        }
        for (std::size_t k = 0; k < m_room_before; ++k) {
            if (!rotates_back(m_in.ours, m_ours_inserted, k) ||
                !rotates_back(m_in.theirs, m_theirs_inserted, k))
                return false;
            if (rotated_by(-static_cast<long>(k + 1))) return true;
        }
        return false;
    }

    bool rotated_by(long shift) {
        m_shift = shift;
        m_ours_items = {m_ours_inserted.begin + shift, m_ours_inserted.end + shift};
        m_theirs_items = {m_theirs_inserted.begin + shift, m_theirs_inserted.end + shift};
        return whole_elements(m_in.ours, m_ours_items) &&
               whole_elements(m_in.theirs, m_theirs_items);
    }

    // Whether the event k places after the insertion `items` equals its
    // k-th, so that it can move one place further.
    static bool rotates(const MergeInput& input, ItemRange items, std::size_t k) {
        return items.end + k < input.size() &&
               input.segment(items.begin + k) == input.segment(items.end + k) &&
               input.kinds[items.begin + k] == input.kinds[items.end + k];
    }

    // Whether the event k + 1 places before the insertion `items` equals its
    // (k + 1)-th from the end, so that it can move one place back.
    static bool rotates_back(const MergeInput& input, ItemRange items, std::size_t k) {
        if (items.begin < k + 1 || items.end < items.begin + k + 1) return false;
        std::size_t before = items.begin - k - 1, last = items.end - k - 1;
        return input.segment(before) == input.segment(last) &&
               input.kinds[before] == input.kinds[last];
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
    bool keyed_apart(ItemRange ours_items, ItemRange theirs_items) const {
        std::set<std::string> ours_keys, theirs_keys;
        if (!top_keys(m_in.ours, ours_items, ours_keys)) return false;
        if (!top_keys(m_in.theirs, theirs_items, theirs_keys)) return false;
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
    StableAround m_around;
    ItemRange m_ours_inserted, m_theirs_inserted;  // what each side inserted, as the chunk cuts it
    std::size_t m_room_before = 0, m_room_after = 0;  // equal events around them to rotate along
    long m_shift = 0;  // how far the insertions were rotated: forward (> 0) or back
    ItemRange m_ours_items, m_theirs_items;  // the insertions as whole elements
};

}  // namespace

std::optional<Settled> merge_insertions(const MergeInputs& inputs, const MergeChunk& chunk,
                                        const MergeOptions& options, StableAround around,
                                        std::string& merged) {
    return InsertionMerge(inputs, chunk, options, around).settle(merged);
}
