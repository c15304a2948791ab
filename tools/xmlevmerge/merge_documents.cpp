// SPDX-License-Identifier: MIT
#include "merge_documents.h"

#include <memory>
#include <optional>

#include "apart_insertions.h"
#include "conflict_regions.h"
#include "duplicate_insertions.h"
#include "element_widening.h"
#include "matched_bytes.h"
#include "merge_chunks.h"
#include "result_check.h"
#include "result_writer.h"
#include "segment_ids.h"
#include "side_by_side.h"
#include "start_tag.h"

namespace {

// The likeness of events written alike, above that of any two that are not.
const int kWrittenAlike = 100;

// Start tags of one element: 1 and one more for each attribute written alike.
int tag_likeness(std::string_view a, std::string_view b) {
    std::optional<WrittenTag> x = split_start_tag(a), y = split_start_tag(b);
    if (!x || !y || x->name != y->name) return 0;
    int alike = 1;
    for (const WrittenAttribute& p : x->attributes) {
        for (const WrittenAttribute& q : y->attributes) {
            if (p.text == q.text && alike < kWrittenAlike - 1) ++alike;
        }
    }
    return alike;
}

int likeness(const MergeInput& base, std::size_t b, const MergeInput& side, std::size_t s) {
    if (base.kinds[b] != side.kinds[s]) return -1;
    // The end of an empty-element tag is as alike as its start.
    if (base.kinds[b] == EventKind::end && base.segment(b).empty() && side.segment(s).empty())
        return b > 0 && s > 0 ? likeness(base, b - 1, side, s - 1) : 0;
    if (base.segment(b) == side.segment(s)) return kWrittenAlike;
    if (base.kinds[b] != EventKind::start) return 0;
    return tag_likeness(base.segment(b), side.segment(s));
}

// The chunks of the three inputs. The ids and their tables, the largest
// things the merge holds besides the inputs, are gone when it returns.
// Numbers what `numbered` lacks: base first, then the sides against it.
void number(const MergeInputs& inputs, NumberedInputs& numbered,
            SegmentIds::Comparison comparison) {
    if (!numbered.base) {
        numbered.ours.reset();  // a side is numbered against the base it is given
        numbered.theirs.reset();
        numbered.base.reset(
            new SegmentIds(inputs.base, SegmentIds::kBaseTable, nullptr, comparison));
    }
    const SegmentIds* base = numbered.base.get();
    run_side_by_side({[&] {
                          if (!numbered.ours)
                              numbered.ours.reset(
                                  new SegmentIds(inputs.ours, SegmentIds::kOursTable, base));
                      },
                      [&] {
                          if (!numbered.theirs)
                              numbered.theirs.reset(
                                  new SegmentIds(inputs.theirs, SegmentIds::kTheirsTable, base));
                      }});
}

// The likeness of base's and `side`'s events. The changes are shaped in
// base order, so the bytes behind the events asked about are let go of.
Likeness side_likeness(const MergeInput& base, const MergeInput& side) {
    return [&base, &side, base_pass = InputPass(base), side_pass = InputPass(side)](
               std::size_t b, std::size_t s) mutable {
        base_pass.passed(base.begins[b]);
        side_pass.passed(side.begins[s]);
        return likeness(base, b, side, s);
    };
}

std::vector<MergeChunk> align(const MergeInputs& inputs, NumberedInputs numbered,
                              SegmentIds::Comparison comparison) {
    number(inputs, numbered, comparison);
    // The tables, base's as large as its events, are gone before the diffs run.
    numbered.base->forget_table();
    numbered.ours->forget_table();
    numbered.theirs->forget_table();
    const std::vector<EventId>& base = numbered.base->ids();
    const std::vector<EventId>& ours = numbered.ours->ids();
    const std::vector<EventId>& theirs = numbered.theirs->ids();
    InBoth in_base = [](EventId id) { return SegmentIds::from_base(id); };
    return merge_chunks(
        base.data(), base.size(),
        {ours.data(), ours.size(), in_base, side_likeness(inputs.base, inputs.ours)},
        {theirs.data(), theirs.size(), in_base, side_likeness(inputs.base, inputs.theirs)},
        ChunkRules());
}

// The chunks of the three inputs, numbered by their events' hashes; should a
// match they keep pair events written differently (a hash shared by two
// events), numbered again comparing bytes.
std::vector<MergeChunk> aligned(const MergeInputs& inputs, NumberedInputs numbered) {
    std::vector<MergeChunk> chunks =
        align(inputs, std::move(numbered), SegmentIds::Comparison::hashed);
    if (matches_written_alike(chunks, inputs)) return chunks;
    return align(inputs, NumberedInputs(), SegmentIds::Comparison::exact);
}

// Room for the result: OURS and what theirs adds, and some for markers.
// Room never used is never touched and costs no memory; growing the
// result by doubling would copy it and hold it twice.
std::size_t result_room(const MergeInputs& inputs) {
    std::size_t ours = inputs.ours.bytes.size(), base = inputs.base.bytes.size(),
                theirs = inputs.theirs.bytes.size();
    return ours + (theirs > base ? theirs - base : 0) + (std::size_t{1} << 16);
}

// Lets go of the three inputs' bytes between steps that read them at every
// change: read at places all through a document, their pages would add up
// to the whole of it.
void let_go_of_inputs(const MergeInputs& inputs) {
    let_go_of(inputs.ours);
    let_go_of(inputs.base);
    let_go_of(inputs.theirs);
}

MergeOutcome write(std::vector<MergePiece> pieces, const MergeInputs& inputs,
                   const MergeOptions& options) {
    MergeOutcome outcome;
    let_go_of_inputs(inputs);
    drop_duplicate_insertions(pieces, inputs);
    order_apart_insertions(pieces, inputs);
    let_go_of_inputs(inputs);
    outcome.pieces = widen_conflicts(widen_to_elements(std::move(pieces), inputs), inputs);
    let_go_of_inputs(inputs);
    outcome.result.reserve(result_room(inputs));
    outcome.conflicts = write_result(outcome.pieces, inputs, options, outcome.result);
    return outcome;
}

bool acceptable(const MergeOutcome& outcome, const MergeInputs& inputs) {
    return outcome.conflicts > 0 || result_well_formed(outcome.result, outcome.pieces, inputs);
}

}  // namespace

MergeOutcome merge_documents(const MergeInputs& inputs, const MergeOptions& options,
                             NumberedInputs numbered) {
    std::vector<MergeChunk> chunks = aligned(inputs, std::move(numbered));
    MergeOutcome outcome = write(plan_merge(inputs, chunks, options, true), inputs, options);
    if (acceptable(outcome, inputs)) return outcome;
    outcome = write(plan_merge(inputs, chunks, options, false), inputs, options);
    if (!acceptable(outcome, inputs)) outcome = merge_as_one_conflict(inputs, options);
    outcome.fell_back = true;
    return outcome;
}

MergeOutcome merge_as_one_conflict(const MergeInputs& inputs, const MergeOptions& options) {
    return write(whole_conflict(inputs), inputs, options);
}
