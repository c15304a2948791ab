// SPDX-License-Identifier: MIT
#include "sibling_insertions.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "blank_text.h"
#include "start_tag.h"

namespace {

// One element among siblings: its name, its bytes from its start tag on, and
// what most likely names the entry it stands for.
struct Sibling {
    std::string_view name;
    std::string_view bytes;
    std::string identity;
    std::string_view start_tag;  // from its "<" on
    std::string_view text;       // its text, trimmed, when that is all it holds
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

// The text of the element from event `start` to `end`, trimmed, when it
// holds nothing else; empty otherwise.
std::string_view sole_text(const MergeInput& input, std::size_t start, std::size_t end) {
    if (end != start + 2 || input.kinds[start + 1] != EventKind::character_data)
        return std::string_view();
    return trimmed(input.segment(start + 1));
}

// The elements of `input` at depth `depth` among events [first, last), each
// whole; false when one is not closed there.
bool siblings_in(const MergeInput& input, std::size_t first, std::size_t last, std::uint32_t depth,
                 std::vector<Sibling>& siblings) {
    for (std::size_t i = first; i < last; ++i) {
        if (input.kinds[i] != EventKind::start || input.depths[i] != depth) continue;
        std::size_t end = element_end(input, i);
        if (end >= last) return false;
        std::string_view tag = input.segment(i);
        tag.remove_prefix(std::min(tag.find('<'), tag.size()));
        siblings.push_back({start_tag_name(input.segment(i)), input.segments(i, end + 1),
                            identity_of(input, i, end), tag, sole_text(input, i, end)});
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

// The siblings named `name` at the end of `siblings`, up to the first of another name.
std::vector<Sibling> trailing_run(const std::vector<Sibling>& siblings, std::string_view name) {
    auto first = std::find_if(siblings.rbegin(), siblings.rend(),
                              [&](const Sibling& s) { return s.name != name; });
    return std::vector<Sibling>(first.base(), siblings.end());
}

// The siblings named `name` at the start of `siblings`, up to the first of another name.
std::vector<Sibling> leading_run(const std::vector<Sibling>& siblings, std::string_view name) {
    auto last = std::find_if(siblings.begin(), siblings.end(),
                             [&](const Sibling& s) { return s.name != name; });
    return std::vector<Sibling>(siblings.begin(), last);
}

std::set<std::string> identities(std::initializer_list<const std::vector<Sibling>*> lists) {
    std::set<std::string> all;
    for (const std::vector<Sibling>* list : lists) {
        for (const Sibling& s : *list) all.insert(s.identity);
    }
    return all;
}

// The identities of the siblings around `items` in their parent; false when
// the parent is not whole.
bool held_around(const MergeInput& input, ItemRange items, std::set<std::string>& held) {
    ItemRange children;
    std::vector<Sibling> before, after;
    std::uint32_t depth = input.depths[items.begin];
    if (!parent_children(input, items.begin, children) ||
        !siblings_in(input, children.begin, items.begin, depth, before) ||
        !siblings_in(input, items.end, children.end, depth, after))
        return false;
    held = identities({&before, &after});
    return true;
}

// Whether one of `inserted` names an entry the other side's parent holds
// (`other_held`, inserted there apart or cut differently) and its own side's
// does not (`own_held`): keeping it would write that entry twice.
bool written_twice(const std::vector<Sibling>& inserted, const std::set<std::string>& other_held,
                   const std::set<std::string>& own_held) {
    return std::any_of(inserted.begin(), inserted.end(), [&](const Sibling& s) {
        return other_held.count(s.identity) != 0 && own_held.count(s.identity) == 0;
    });
}

// What the children of a list may be sorted by.
enum class SortKey {
    start_tag,        // the whole start tag, attributes in the order written
    first_attribute,  // the value of the first attribute
    text              // the text the element holds
};

// The key of `sibling` by `key`; nothing when it has none.
std::optional<std::string_view> key_of(const Sibling& sibling, SortKey key) {
    switch (key) {
        case SortKey::start_tag:
            return sibling.start_tag;
        case SortKey::first_attribute: {
            std::optional<WrittenTag> tag = split_start_tag(sibling.start_tag);
            if (!tag || tag->attributes.empty()) return std::nullopt;
            return attribute_value(sibling.start_tag, tag->attributes.front().name);
        }
        case SortKey::text:
            if (sibling.text.empty()) return std::nullopt;
            return sibling.text;
    }
    return std::nullopt;
}

// Whether every sibling has a key by `key` and each key is greater than the one before.
bool strictly_sorted(const std::vector<Sibling>& siblings, SortKey key) {
    std::optional<std::string_view> last;
    for (const Sibling& s : siblings) {
        std::optional<std::string_view> k = key_of(s, key);
        if (!k || (last && !(*last < *k))) return false;
        last = k;
    }
    return true;
}

// The fewest siblings whose order shows a list sorted.
const std::size_t kShortestSortedList = 3;

// The key the list `siblings` is clearly sorted by: at least
// kShortestSortedList of them, every one after the one before.
std::optional<SortKey> sorted_by(const std::vector<Sibling>& siblings) {
    if (siblings.size() < kShortestSortedList) return std::nullopt;
    for (SortKey key : {SortKey::start_tag, SortKey::first_attribute, SortKey::text}) {
        if (strictly_sorted(siblings, key)) return key;
    }
    return std::nullopt;
}

// The siblings of `lists`, one list after the other.
std::vector<Sibling> joined(std::initializer_list<const std::vector<Sibling>*> lists) {
    std::vector<Sibling> all;
    for (const std::vector<Sibling>* list : lists)
        all.insert(all.end(), list->begin(), list->end());
    return all;
}

// The order both sides' insertions take between `before` and `after`: in a
// list clearly sorted, the one of ours first or theirs first that keeps it
// sorted; else ours first, unless the list stands in order by its
// children's bytes and would not with ours first: then nothing.
std::optional<InsertionOrder> order_between(const std::vector<Sibling>& before,
                                            const std::vector<Sibling>& ours_new,
                                            const std::vector<Sibling>& theirs_new,
                                            const std::vector<Sibling>& after) {
    std::vector<Sibling> old_list = joined({&before, &after});
    std::vector<Sibling> ours_first = joined({&before, &ours_new, &theirs_new, &after});
    if (std::optional<SortKey> key = sorted_by(old_list)) {
        if (strictly_sorted(ours_first, *key)) return InsertionOrder::ours_first;
        if (strictly_sorted(joined({&before, &theirs_new, &ours_new, &after}), *key))
            return InsertionOrder::theirs_first;
    }
    if (!in_order(old_list) || in_order(ours_first)) return InsertionOrder::ours_first;
    return std::nullopt;
}

// The fewest like siblings around an insertion that make a list among children of other names.
const std::size_t kShortestMixedList = 2;

}  // namespace

std::optional<InsertionOrder> like_siblings_order(const MergeInput& ours, ItemRange ours_items,
                                                  const MergeInput& theirs,
                                                  ItemRange theirs_items) {
    std::uint32_t depth = ours.depths[ours_items.begin];
    std::vector<Sibling> ours_new, theirs_new, before, after;
    if (!siblings_in(ours, ours_items.begin, ours_items.end, depth, ours_new)) return std::nullopt;
    if (!siblings_in(theirs, theirs_items.begin, theirs_items.end,
                     theirs.depths[theirs_items.begin], theirs_new))
        return std::nullopt;
    if (ours_new.empty() || theirs_new.empty()) return std::nullopt;
    ItemRange children;
    if (!parent_children(ours, ours_items.begin, children)) return std::nullopt;
    if (!siblings_in(ours, children.begin, ours_items.begin, depth, before)) return std::nullopt;
    if (!siblings_in(ours, ours_items.end, children.end, depth, after)) return std::nullopt;
    if (before.empty() && after.empty()) return std::nullopt;  // no list to join
    std::set<std::string> ours_held = identities({&before, &after}), theirs_held;
    if (!held_around(theirs, theirs_items, theirs_held)) return std::nullopt;
    if (written_twice(ours_new, theirs_held, ours_held) ||
        written_twice(theirs_new, ours_held, theirs_held))
        return std::nullopt;

    std::string_view name = ours_new.front().name;
    if (!all_named(ours_new, name) || !all_named(theirs_new, name)) return std::nullopt;
    // In a parent of mixed children, the list is the run of like siblings the
    // insertions join, and it takes two of them to show one. At a run's edge
    // against a sibling of another name the insertions might as well belong
    // after that sibling, or before it, in either order: only the parent's
    // first and last children end a run without that doubt.
    if (!all_named(before, name) || !all_named(after, name)) {
        std::vector<Sibling> before_run = trailing_run(before, name);
        std::vector<Sibling> after_run = leading_run(after, name);
        if (before_run.size() + after_run.size() < kShortestMixedList) return std::nullopt;
        if (before_run.empty() != before.empty() || after_run.empty() != after.empty())
            return std::nullopt;
        before.swap(before_run);
        after.swap(after_run);
    }
    std::set<std::string> ours_entries;
    for (const Sibling& s : ours_new) ours_entries.insert(s.identity);
    for (const Sibling& s : theirs_new) {
        if (ours_entries.count(s.identity) != 0) return std::nullopt;
    }

    return order_between(before, ours_new, theirs_new, after);
}
