// SPDX-License-Identifier: MIT
// The two shapes of xmlevdiff's output.
//
// Unified (the default):
//   --- FILE1
//   +++ FILE2
//   @@ -A,B +C,D @@ LINE:COLUMN PATH
//    start title           an equal event (context)
//   -char "Old"            an event of FILE1 only
//   +char "New"            an event of FILE2 only
// A,B and C,D are the hunk's event lines in each stream as diff -u counts
// text lines (first line from 1, then the count), so that patch applies the
// diff to the xmlevents output; LINE:COLUMN and PATH, in the place git gives
// a function's name, are where the hunk's first change lies: in FILE1, or in
// FILE2 when it only adds. Event lines are xmlevents' text lines.
//
// jsonl: one object per change, in xmlevents' jsonl form for the events:
//   {"file1":{"line":L,"column":C,"index":I},"file2":{...},"path":"...",
//    "removed":[EVENT,...],"added":[EVENT,...]}
// where "index" counts the events compared (from 0) before the change.
#ifndef XMLEVDIFF_DIFF_WRITERS_H
#define XMLEVDIFF_DIFF_WRITERS_H

#include <dvexpxml_tools/hunks.h>
#include <dvexpxml_tools/output_buffer.h>

#include <vector>

// Writes the unified diff; `color` adds terminal colours.
void write_unified(OutputBuffer& out, const ComparedDocuments& docs,
                   const std::vector<ChangeBlock>& blocks, const std::vector<Hunk>& hunks,
                   bool color);

// Writes one JSON object per hunk (made with no context: one change each).
void write_jsonl(OutputBuffer& out, const ComparedDocuments& docs,
                 const std::vector<ChangeBlock>& blocks, const std::vector<Hunk>& hunks);

#endif  // XMLEVDIFF_DIFF_WRITERS_H
