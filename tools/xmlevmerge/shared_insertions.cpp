// SPDX-License-Identifier: MIT
#include "shared_insertions.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "blank_text.h"
#include "start_tag.h"

namespace {

// The top-level units of `items`: each element whole with the texts and
// comments before it (its indentation), and what follows the last element.
std::vector<ItemRange> top_units(const MergeInput& input, ItemRange items) {
    std::vector<ItemRange> units;
    long open = 0;
    std::size_t begin = items.begin;
    for (std::size_t i = items.begin; i < items.end; ++i) {
        if (input.kinds[i] == EventKind::start) ++open;
        if (input.kinds[i] == EventKind::end && --open == 0) {
            units.push_back({begin, i + 1});
            begin = i + 1;
        }
    }
    if (begin < items.end) units.push_back({begin, items.end});
    return units;
}

// A unit's bytes from its first event that is not blank text on: one
// element reads alike however it is indented, or whether an insertion cut
// holds its indentation.
std::string_view unit_bytes(const MergeInput& input, ItemRange unit) {
    std::size_t first = unit.begin;
    while (first + 1 < unit.end && input.kinds[first] == EventKind::character_data &&
           all_blank(input.segment(first)))
        ++first;
    return input.segments(first, unit.end);
}

bool is_element(const MergeInput& input, ItemRange unit) {
    return input.kinds[unit.end - 1] == EventKind::end;
}

// What an element unit holds, however it is laid out: each start tag's name
// and attributes, each text but blanks around it, each other event as written.
std::string element_content(const MergeInput& input, ItemRange unit) {
    std::string content;
    for (std::size_t i = unit.begin; i < unit.end; ++i) {
        std::string_view bytes = input.segment(i);
        std::optional<WrittenTag> tag;
        if (input.kinds[i] == EventKind::start) tag = split_start_tag(bytes);
        if (tag) {
            content.append("<").append(tag->name);
            for (const WrittenAttribute& attribute : tag->attributes)
                content.append(" ").append(attribute.name).append("=").append(attribute.value);
        } else if (input.kinds[i] == EventKind::end) {
            content.append("</");
        } else {
            std::string_view text = trimmed(bytes);
            if (text.empty()) continue;
            content.append("\n").append(text);
        }
        content.push_back('\0');
    }
    return content;
}

// Both sides' units, and how many of them both have first and last.
class UnitPair {
public:
    UnitPair(const MergeInput& ours, ItemRange ours_items, const MergeInput& theirs,
             ItemRange theirs_items)
        : m_ours(ours),
          m_theirs(theirs),
          m_ours_units(top_units(ours, ours_items)),
          m_theirs_units(top_units(theirs, theirs_items)) {
        std::size_t shortest = std::min(m_ours_units.size(), m_theirs_units.size());
        while (m_prefix < shortest && alike(m_prefix, m_prefix)) ++m_prefix;
        while (m_prefix + m_suffix < shortest &&
               alike(m_ours_units.size() - 1 - m_suffix, m_theirs_units.size() - 1 - m_suffix))
            ++m_suffix;
    }

    InsertionOverlap overlap() const {
        InsertionOverlap result;
        std::size_t ours_rest = m_ours_units.size() - m_prefix - m_suffix;
        std::size_t theirs_rest = m_theirs_units.size() - m_prefix - m_suffix;
        if (theirs_rest == 0 ||
            within(m_theirs_units, theirs_rest, m_theirs, m_ours_units, ours_rest, m_ours)) {
            result.kind = InsertionOverlap::Kind::ours_holds_theirs;
        } else if (ours_rest == 0 ||
                   within(m_ours_units, ours_rest, m_ours, m_theirs_units, theirs_rest, m_theirs)) {
            result.kind = InsertionOverlap::Kind::theirs_holds_ours;
        } else if (shares_an_element()) {
            result.kind = InsertionOverlap::Kind::shared_ends;
            result.ours_rest = rest(m_ours_units, ours_rest);
            result.theirs_rest = rest(m_theirs_units, theirs_rest);
        }
        return result;
    }

private:
    bool alike(std::size_t o, std::size_t t) const {
        return unit_bytes(m_ours, m_ours_units[o]) == unit_bytes(m_theirs, m_theirs_units[t]);
    }

    // Whether the `count` units after the shared prefix of `inner` stand, one
    // after the other, among the `outer_count` ones after that of `outer`.
    bool within(const std::vector<ItemRange>& inner, std::size_t count, const MergeInput& in,
                const std::vector<ItemRange>& outer, std::size_t outer_count,
                const MergeInput& out) const {
        for (std::size_t at = 0; at + count <= outer_count; ++at) {
            bool all = true;
            for (std::size_t k = 0; k < count && all; ++k) {
                all = unit_bytes(in, inner[m_prefix + k]) ==
                      unit_bytes(out, outer[m_prefix + at + k]);
            }
            if (all) return true;
        }
        return false;
    }

    // Whether the shared ends hold an element, not blanks or comments only.
    bool shares_an_element() const {
        for (std::size_t k = 0; k < m_prefix; ++k) {
            if (is_element(m_ours, m_ours_units[k])) return true;
        }
        for (std::size_t k = 0; k < m_suffix; ++k) {
            if (is_element(m_ours, m_ours_units[m_ours_units.size() - 1 - k])) return true;
        }
        return false;
    }

    ItemRange rest(const std::vector<ItemRange>& units, std::size_t count) const {
        return {units[m_prefix].begin, units[m_prefix + count - 1].end};
    }

    const MergeInput& m_ours;
    const MergeInput& m_theirs;
    std::vector<ItemRange> m_ours_units, m_theirs_units;
    std::size_t m_prefix = 0, m_suffix = 0;  // units both have first, and last
};

}  // namespace

bool whole_elements(const MergeInput& input, ItemRange items) {
    if (items.size() == 0) return false;
    std::uint32_t depth = input.depths[items.begin];
    long open = 0;
    for (std::size_t i = items.begin; i < items.end; ++i) {
        EventKind kind = input.kinds[i];
        if (input.depths[i] < depth) return false;
        if (kind == EventKind::start) ++open;
        if (kind == EventKind::end && --open < 0) return false;
        bool top = open == 0 && kind != EventKind::end;
        if (top && kind == EventKind::character_data && !all_blank(input.segment(i))) return false;
        if (top && kind != EventKind::character_data && kind != EventKind::comment) return false;
    }
    return open == 0;
}

bool share_an_element(const MergeInput& ours, ItemRange ours_items, const MergeInput& theirs,
                      ItemRange theirs_items) {
    std::set<std::string> ours_elements;
    for (ItemRange unit : top_units(ours, ours_items)) {
        if (is_element(ours, unit)) ours_elements.insert(element_content(ours, unit));
    }
    for (ItemRange unit : top_units(theirs, theirs_items)) {
        if (is_element(theirs, unit) && ours_elements.count(element_content(theirs, unit)) != 0)
            return true;
    }
    return false;
}

InsertionOverlap overlap_of(const MergeInput& ours, ItemRange ours_items, const MergeInput& theirs,
                            ItemRange theirs_items) {
    return UnitPair(ours, ours_items, theirs, theirs_items).overlap();
}
