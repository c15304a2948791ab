// SPDX-License-Identifier: MIT
// The jsonl report: one object per region that was merged or left in
// conflict, with where it lies in each input and how it was settled.
//
//   {"settled":"theirs","ours":{"begin":120,"end":120,"line":5},
//    "base":{...},"theirs":{...}}
//
// begin and end are byte offsets in each input's own bytes, line the line
// where the region begins. settled is one of ours, theirs, same, events,
// attributes, lines, both-kept, conflict.
#ifndef XMLEVMERGE_MERGE_REPORT_H
#define XMLEVMERGE_MERGE_REPORT_H

#include <string>
#include <vector>

#include "merge_plan.h"
#include "own_offsets.h"

// The report of `pieces`, one line per piece that is not stable. With
// `origins` (ours', base's, theirs'), the inputs are UTF-8 forms and the
// offsets are taken back to the documents' own bytes.
std::string merge_report(const std::vector<MergePiece>& pieces, const MergeInputs& inputs,
                         const FormOrigin* origins = nullptr);

// The name of a way of settling, as the report writes it.
const char* settled_name(Settled how);

#endif  // XMLEVMERGE_MERGE_REPORT_H
