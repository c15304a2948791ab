// SPDX-License-Identifier: MIT
// The confirmation of the matches a merge rests on. The inputs' events are
// numbered by a hash of their bytes (segment_ids.h), and a hash can match
// events that differ; every match the chunks keep (the events of a stable
// run in all three inputs, the unchanged side of a one-sided change against
// base, both sides of a change made alike) is what the result is copied
// from, so each is confirmed here by the events' kinds and bytes, but for
// the events a side took over from base (derived_input.h) paired with the
// very events of base they were taken from: their bytes were compared then.
#ifndef XMLEVMERGE_MATCHED_BYTES_H
#define XMLEVMERGE_MATCHED_BYTES_H

#include <vector>

#include "merge_chunks.h"
#include "merge_plan.h"

// Whether every match `chunks` keep pairs events of one kind written alike.
bool matches_written_alike(const std::vector<MergeChunk>& chunks, const MergeInputs& inputs);

#endif  // XMLEVMERGE_MATCHED_BYTES_H
