#include "merge_documents.h"

#include "conflict_regions.h"
#include "element_widening.h"
#include "merge_chunks.h"
#include "result_writer.h"
#include "segment_ids.h"

namespace {

std::vector<MergeChunk> align(const MergeInputs& inputs) {
    SegmentIds segments;
    std::vector<EventId> base = segments.intern(inputs.base, kInBase);
    std::vector<EventId> ours = segments.intern(inputs.ours, kInOurs);
    std::vector<EventId> theirs = segments.intern(inputs.theirs, kInTheirs);
    InBoth in_base = [&segments](EventId id) { return (segments.holders(id) & kInBase) != 0; };
    return merge_chunks(base.data(), base.size(), {ours.data(), ours.size(), in_base},
                        {theirs.data(), theirs.size(), in_base}, ChunkRules());
}

MergeOutcome write(std::vector<MergePiece> pieces, const MergeInputs& inputs,
                   const MergeOptions& options) {
    MergeOutcome outcome;
    outcome.pieces = widen_conflicts(widen_to_elements(std::move(pieces), inputs), inputs);
    outcome.conflicts = write_result(outcome.pieces, inputs, options, outcome.result);
    return outcome;
}

bool acceptable(const MergeOutcome& outcome, const char* encoding) {
    return outcome.conflicts > 0 || is_well_formed(outcome.result, encoding);
}

}  // namespace

MergeOutcome merge_documents(const MergeInputs& inputs, const MergeOptions& options) {
    std::vector<MergeChunk> chunks = align(inputs);
    MergeOutcome outcome = write(plan_merge(inputs, chunks, options, true), inputs, options);
    if (acceptable(outcome, inputs.encoding)) return outcome;
    outcome = write(plan_merge(inputs, chunks, options, false), inputs, options);
    if (!acceptable(outcome, inputs.encoding)) outcome = merge_as_one_conflict(inputs, options);
    outcome.fell_back = true;
    return outcome;
}

MergeOutcome merge_as_one_conflict(const MergeInputs& inputs, const MergeOptions& options) {
    return write(whole_conflict(inputs), inputs, options);
}
