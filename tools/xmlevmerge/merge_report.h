// SPDX-License-Identifier: MIT
// The jsonl report: one object per region that was merged or left in
// conflict, with where it lies in each input and how it was settled.
//
//   {"settled":"theirs","ours":{"begin":120,"end":120,"line":5},
//    "base":{...},"theirs":{...}}
//
// begin and end are byte offsets, line the line where the region begins.
// settled is one of ours, theirs, same, attributes, lines, both-kept, conflict.
#ifndef XMLEVMERGE_MERGE_REPORT_H
#define XMLEVMERGE_MERGE_REPORT_H

#include <string>
#include <vector>

#include "merge_plan.h"

// The report of `pieces`, one line per piece that is not stable.
std::string merge_report(const std::vector<MergePiece>& pieces, const MergeInputs& inputs);

// The name of a way of settling, as the report writes it.
const char* settled_name(Settled how);

#endif  // XMLEVMERGE_MERGE_REPORT_H
