// SPDX-License-Identifier: MIT
#include "both_deleted.h"

#include <algorithm>

namespace {

bool same_event(const MergeInput& a, std::size_t i, const MergeInput& b, std::size_t j) {
    return a.kinds[i] == b.kinds[j] && a.segment(i) == b.segment(j);
}

// Where one side's single removed run may begin in base: [first, last], or
// nothing when what the side kept is not base with one run removed.
struct RunStarts {
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t length = 0;  // how many events the run removes
};

std::optional<RunStarts> run_starts(const MergeInput& base, ItemRange b, const MergeInput& side,
                                    ItemRange s) {
    if (s.size() >= b.size()) return std::nullopt;
    std::size_t prefix = 0, suffix = 0;
    while (prefix < s.size() && same_event(base, b.begin + prefix, side, s.begin + prefix))
        ++prefix;
    while (suffix < s.size() && same_event(base, b.end - 1 - suffix, side, s.end - 1 - suffix))
        ++suffix;
    // The run may begin at p when the side's first p events are base's first
    // and its other events base's last.
    std::size_t first = s.size() > suffix ? s.size() - suffix : 0;
    std::size_t last = prefix;
    if (first > last) return std::nullopt;
    return RunStarts{first, last, b.size() - s.size()};
}

}  // namespace

std::optional<Settled> merge_removals(const MergeInputs& inputs, ItemRange base, ItemRange ours,
                                      ItemRange theirs, std::string& merged) {
    std::optional<RunStarts> o = run_starts(inputs.base, base, inputs.ours, ours);
    std::optional<RunStarts> t = run_starts(inputs.base, base, inputs.theirs, theirs);
    if (!o || !t) return std::nullopt;
    // The two runs apart, ours' first or theirs' first.
    std::size_t ours_at = 0, theirs_at = 0;
    if (o->first + o->length <= t->last) {
        ours_at = o->first;
        theirs_at = t->last;
    } else if (t->first + t->length <= o->last) {
        ours_at = o->last;
        theirs_at = t->first;
    } else {
        // One run within the other wherever they stand: that side removed all the other did.
        for (std::size_t p = o->first; p <= o->last; ++p) {
            if (o->length >= t->length && t->last >= p && t->first <= p + o->length - t->length)
                return Settled::ours;
        }
        for (std::size_t q = t->first; q <= t->last; ++q) {
            if (t->length >= o->length && o->last >= q && o->first <= q + t->length - o->length)
                return Settled::theirs;
        }
        return std::nullopt;
    }
    for (std::size_t i = 0; i < base.size(); ++i) {
        bool removed = (i >= ours_at && i < ours_at + o->length) ||
                       (i >= theirs_at && i < theirs_at + t->length);
        if (!removed) merged.append(inputs.base.segment(base.begin + i));
    }
    return Settled::events;
}
