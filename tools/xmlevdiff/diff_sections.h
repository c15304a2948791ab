// SPDX-License-Identifier: MIT
// DiffSection: one part of the unified output, hunks over change blocks, and
// the events it leaves out because a section of their own shows them.
//
// Without --key and --ignore-order the whole diff is one section. With them,
// the first section is the diff in document order, in which every moved
// element is left out; each moved element then has a section of its own
// (the writer puts all hunks in FILE2's order): its inside diffed against its partner, the hunks
// marked
// "(moved)", or "(moved: PATH)" when their path lies deeper than the moved
// element's PATH (a move under an element whose children form a set is no change:
// such an element is shown only for what changed inside it).
#ifndef XMLEVDIFF_DIFF_SECTIONS_H
#define XMLEVDIFF_DIFF_SECTIONS_H

#include <dvexpxml_tools/hunks.h>
#include <dvexpxml_tools/keyed_match.h>

#include <algorithm>
#include <cstddef>
#include <vector>

// Ranges of events left out, sorted and disjoint.
class HiddenEvents {
public:
    // Adds [begin, end); ranges come in increasing order.
    void add(std::size_t begin, std::size_t end) { m_ranges.push_back({begin, end}); }
    // Whether event `i` lies in a range.
    bool contains(std::size_t i) const;
    // Whether every event of [begin, end) lies in a range.
    bool covers(std::size_t begin, std::size_t end) const;
    // Whether any event of [begin, end) lies in a range.
    bool meets(std::size_t begin, std::size_t end) const;
    // The first event of [begin, end) in no range; `end` when there is none.
    std::size_t first_shown(std::size_t begin, std::size_t end) const;
    // Calls `take(i)` for each event i of [begin, end) in no range, in order,
    // stepping over each range at once.
    template <typename Take>
    void each_shown(std::size_t begin, std::size_t end, Take take) const;
    // Whether no event is left out.
    bool empty() const { return m_ranges.empty(); }

private:
    // The first range that ends after `i`.
    std::vector<std::pair<std::size_t, std::size_t>>::const_iterator first_ending_after(
        std::size_t i) const;

    std::vector<std::pair<std::size_t, std::size_t>> m_ranges;
};

template <typename Take>
void HiddenEvents::each_shown(std::size_t begin, std::size_t end, Take take) const {
    auto range = first_ending_after(begin);
    while (begin < end) {
        if (range != m_ranges.end() && range->first <= begin) {
            begin = range->second;
            ++range;
            continue;
        }
        std::size_t stop = range == m_ranges.end() ? end : std::min(end, range->first);
        for (; begin < stop; ++begin) take(begin);
    }
}

struct DiffSection {
    std::vector<ChangeBlock> blocks;  // in stream indexes of both documents
    std::vector<Hunk> hunks;          // over `blocks`
    HiddenEvents old_hidden;          // old events shown elsewhere
    HiddenEvents new_hidden;          // new events shown elsewhere
};

// The sections of a keyed diff, `context` events around each change (within
// a moved element, never past its own events); their hunks' paths only when
// `with_paths` is set (the unified output, which alone shows them).
std::vector<DiffSection> keyed_sections(const KeyedDiff& diff, const ComparedDocuments& docs,
                                        std::size_t context, const std::vector<PathKey>& keys,
                                        bool with_paths);

// Whether the sections show any change.
bool shows_change(const std::vector<DiffSection>& sections);

// Blocks of `flags`, slid to whole elements where no block holds a hidden event.
std::vector<ChangeBlock> section_blocks(const ChangeFlags& flags, const EventStream& old_stream,
                                        const EventStream& new_stream,
                                        const HiddenEvents& old_hidden,
                                        const HiddenEvents& new_hidden);

#endif  // XMLEVDIFF_DIFF_SECTIONS_H
