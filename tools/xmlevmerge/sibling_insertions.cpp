// SPDX-License-Identifier: MIT
#include "sibling_insertions.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "start_tag.h"

namespace {

// One element among siblings: its name, its bytes from its start tag on, and
// what most likely names the entry it stands for.
struct Sibling {
    std::string_view name;
    std::string_view bytes;
    std::string identity;
};

// The index of the end event of the element starting at event `start`
// (input.size() when it is not closed).
std::size_t element_end(const MergeInput& input, std::size_t start) {
    long open = 0;
    for (std::size_t i = start; i < input.size(); ++i) {
        if (input.kinds[i] == EventKind::start) ++open;
        if (input.kinds[i] == EventKind::end && --open == 0) return i;
    }
    return input.size();
}

// What names the entry an element from event `start` to `end` stands for:
// its first attribute, else its first child element whole, else all of it.
// Two sides adding one entry each with other values (a version, a flag)
// share it.
std::string identity_of(const MergeInput& input, std::size_t start, std::size_t end) {
    std::optional<WrittenTag> tag = split_start_tag(input.segment(start));
    if (tag && !tag->attributes.empty()) {
        const WrittenAttribute& first = tag->attributes.front();
        return std::string(first.name) + '=' + std::string(first.value);
    }
    for (std::size_t i = start + 1; i < end; ++i) {
        if (input.kinds[i] == EventKind::start) {
            std::size_t child_end = std::min(element_end(input, i), end - 1);
            return std::string(input.segments(i, child_end + 1));
        }
    }
    return std::string(input.segments(start, end + 1));
}

// The elements of `input` at depth `depth` among events [first, last), each
// whole; false when one is not closed there.
bool siblings_in(const MergeInput& input, std::size_t first, std::size_t last, std::uint32_t depth,
                 std::vector<Sibling>& siblings) {
    for (std::size_t i = first; i < last; ++i) {
        if (input.kinds[i] != EventKind::start || input.depths[i] != depth) continue;
        std::size_t end = element_end(input, i);
        if (end >= last) return false;
        siblings.push_back({start_tag_name(input.segment(i)), input.segments(i, end + 1),
                            identity_of(input, i, end)});
        i = end;
    }
    return true;
}

// The events of the element around event `at` (its start and end tags
// excluded); false at the top of the document.
bool parent_children(const MergeInput& input, std::size_t at, ItemRange& children) {
    std::uint32_t depth = input.depths[at];
    if (depth == 0) return false;
    for (std::size_t i = at; i-- > 0;) {
        if (input.kinds[i] == EventKind::start && input.depths[i] == depth - 1) {
            std::size_t end = element_end(input, i);
            if (end >= input.size()) return false;
            children = {i + 1, end};
            return true;
        }
    }
    return false;
}

bool in_order(const std::vector<Sibling>& siblings) {
    return std::is_sorted(siblings.begin(), siblings.end(),
                          [](const Sibling& a, const Sibling& b) { return a.bytes < b.bytes; });
}

bool all_named(const std::vector<Sibling>& siblings, std::string_view name) {
    return std::all_of(siblings.begin(), siblings.end(),
                       [&](const Sibling& s) { return s.name == name; });
}

}  // namespace

bool like_siblings_inserted(const MergeInput& ours, ItemRange ours_items, const MergeInput& theirs,
                            ItemRange theirs_items) {
    std::uint32_t depth = ours.depths[ours_items.begin];
    std::vector<Sibling> ours_new, theirs_new, before, after;
    if (!siblings_in(ours, ours_items.begin, ours_items.end, depth, ours_new)) return false;
    if (!siblings_in(theirs, theirs_items.begin, theirs_items.end,
                     theirs.depths[theirs_items.begin], theirs_new))
        return false;
    if (ours_new.empty() || theirs_new.empty()) return false;
    ItemRange children;
    if (!parent_children(ours, ours_items.begin, children)) return false;
    if (!siblings_in(ours, children.begin, ours_items.begin, depth, before)) return false;
    if (!siblings_in(ours, ours_items.end, children.end, depth, after)) return false;
    if (before.empty() && after.empty()) return false;  // no list to join

    std::string_view name = ours_new.front().name;
    if (!all_named(ours_new, name) || !all_named(theirs_new, name) || !all_named(before, name) ||
        !all_named(after, name))
        return false;
    std::set<std::string> ours_entries;
    for (const Sibling& s : ours_new) ours_entries.insert(s.identity);
    for (const Sibling& s : theirs_new) {
        if (ours_entries.count(s.identity) != 0) return false;
    }

    std::vector<Sibling> old_list = before;
    old_list.insert(old_list.end(), after.begin(), after.end());
    if (!in_order(old_list)) return true;
    std::vector<Sibling> merged = before;
    merged.insert(merged.end(), ours_new.begin(), ours_new.end());
    merged.insert(merged.end(), theirs_new.begin(), theirs_new.end());
    merged.insert(merged.end(), after.begin(), after.end());
    return in_order(merged);
}
