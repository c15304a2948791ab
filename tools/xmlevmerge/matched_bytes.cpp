// SPDX-License-Identifier: MIT
#include "matched_bytes.h"

#include <algorithm>

#include "segment_ids.h"
#include "side_by_side.h"

namespace {

// Bytes compared at a time, the inputs' pages let go of behind them.
const std::size_t kStretch = std::size_t{4} << 20;

// Whether `size` bytes of `a` from `at` equal those of `b` from `other_at`.
bool written_alike(const MergeInput& a, std::size_t at, const MergeInput& b, std::size_t other_at,
                   std::size_t size) {
    for (std::size_t done = 0; done < size; done += kStretch) {
        std::size_t length = std::min(kStretch, size - done);
        if (a.bytes.substr(at + done, length) != b.bytes.substr(other_at + done, length))
            return false;
        a.kept->let_go(at + done, at + done + length);
        b.kept->let_go(other_at + done, other_at + done + length);
    }
    return true;
}

// Whether events [first, first + count) of `a` and those from `other_first`
// of `b` are pairwise of one kind and written alike. The segments of a run
// lie end to end, so the lengths of each pair and the bytes of the two runs
// whole tell it: one comparison of the bytes, not one per event. The end of
// an empty-element tag is compared by its element's name, which the start
// before it carries: only a run's first event needs its name compared.
bool runs_alike(const MergeInput& a, std::size_t first, const MergeInput& b,
                std::size_t other_first, std::size_t count) {
    if (count == 0) return true;
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t i = first + k, j = other_first + k;
        if (a.kinds[i] != b.kinds[j] ||
            a.begins[i + 1] - a.begins[i] != b.begins[j + 1] - b.begins[j])
            return false;
    }
    if (compared_bytes(a, first) != compared_bytes(b, other_first)) return false;
    return written_alike(a, a.begins[first], b, b.begins[other_first],
                         a.begins[first + count] - a.begins[first]);
}

bool alike(const MergeInput& a, ItemRange in_a, const MergeInput& b, ItemRange in_b) {
    return in_a.size() == in_b.size() && runs_alike(a, in_a.begin, b, in_b.begin, in_a.size());
}

// The first stretch the side took over that begins after its event `first`.
std::vector<TakenOver>::const_iterator taken_after(const MergeInput& side, std::size_t first) {
    return std::upper_bound(
        side.taken_over.begin(), side.taken_over.end(), first,
        [](std::size_t event, const TakenOver& taken) { return event < taken.first; });
}

// How many of base's events from `base_first` on are known written alike,
// in kind and bytes, to the side's from `first` on (at most `count`): those
// the side took over from those very events; 0 when none.
std::size_t taken_alike(const MergeInput& base, std::size_t base_first, const MergeInput& side,
                        std::size_t first, std::size_t count) {
    if (side.taken_from != &base) return 0;
    auto after = taken_after(side, first);
    if (after == side.taken_over.begin()) return 0;
    const TakenOver& taken = *(after - 1);
    std::size_t end = std::size_t{taken.first} + taken.count;
    if (first >= end || taken.base_first + (first - taken.first) != base_first) return 0;
    return std::min(count, end - first);
}

// Where the first stretch the side took over after its event `first` begins (`end` at most).
std::size_t next_taken(const MergeInput& side, std::size_t first, std::size_t end) {
    auto after = taken_after(side, first);
    return after == side.taken_over.end() ? end : std::min<std::size_t>(end, after->first);
}

// Whether base's events `in_base` and the side's `in_side` are pairwise of
// one kind and written alike, comparing only those not taken over from them.
bool side_alike(const MergeInput& base, ItemRange in_base, const MergeInput& side,
                ItemRange in_side) {
    if (in_base.size() != in_side.size()) return false;
    std::size_t done = 0, count = in_side.size();
    while (done < count) {
        std::size_t b = in_base.begin + done, s = in_side.begin + done;
        std::size_t known = taken_alike(base, b, side, s, count - done);
        if (known > 0) {
            done += known;
            continue;
        }
        std::size_t compared = std::max<std::size_t>(
            1, (side.taken_from == &base ? next_taken(side, s, in_side.end) : in_side.end) - s);
        if (!runs_alike(base, b, side, s, compared)) return false;
        done += compared;
    }
    return true;
}

// Whether the matches of one side (ours when `ours`, else theirs) with base
// hold, and for ours those of the changes both sides made alike.
bool side_matches_hold(const std::vector<MergeChunk>& chunks, const MergeInputs& inputs,
                       bool ours) {
    const MergeInput& side = ours ? inputs.ours : inputs.theirs;
    ChunkKind other_changed = ours ? ChunkKind::theirs : ChunkKind::ours;
    for (const MergeChunk& chunk : chunks) {
        bool holds = true;
        if (chunk.kind == ChunkKind::stable || chunk.kind == other_changed)
            holds = side_alike(inputs.base, chunk.base, side, ours ? chunk.ours : chunk.theirs);
        else if (ours && chunk.kind == ChunkKind::same)
            holds = alike(inputs.ours, chunk.ours, inputs.theirs, chunk.theirs);
        if (!holds) return false;
    }
    return true;
}

}  // namespace

bool matches_written_alike(const std::vector<MergeChunk>& chunks, const MergeInputs& inputs) {
    // One thread for each side: each reads base and its side.
    bool ours_hold = true, theirs_hold = true;
    run_side_by_side({[&] { ours_hold = side_matches_hold(chunks, inputs, true); },
                      [&] { theirs_hold = side_matches_hold(chunks, inputs, false); }});
    // The pages at the ends of the runs compared are still mapped, about
    // every change: the steps after read there too, and would add theirs.
    let_go_of(inputs.ours);
    let_go_of(inputs.base);
    let_go_of(inputs.theirs);
    return ours_hold && theirs_hold;
}
