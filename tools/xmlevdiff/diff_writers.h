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
// FILE2 when it only adds. Event lines are xmlevents' text lines;
// a removed and an added event that pair up show what changed inside them
// (changed_lines.h), with --word-diff as one line.
//
// jsonl: one object per change, in xmlevents' jsonl form for the events:
//   {"file1":{"line":L,"column":C,"index":I},"file2":{...},"path":"...",
//    "removed":[EVENT,...],"added":[EVENT,...],"pairs":[...],"moved":[...]}
// where "index" counts the events compared (from 0) before the change;
// "pairs" (when a removed and an added event pair up) gives the byte ranges
// of the words changed in each field, "moved" (with --key or --ignore-order)
// the removed or added run that is a moved element.
#ifndef XMLEVDIFF_DIFF_WRITERS_H
#define XMLEVDIFF_DIFF_WRITERS_H

#include <dvexpxml_tools/hunks.h>
#include <dvexpxml_tools/output_buffer.h>

#include <vector>

#include "changed_lines.h"
#include "diff_sections.h"

// Writes the unified diff in `style` (colours, --word-diff).
void write_unified(OutputBuffer& out, const ComparedDocuments& docs,
                   const std::vector<ChangeBlock>& blocks, const std::vector<Hunk>& hunks,
                   const LineStyle& style);

// Writes the unified diff of a keyed comparison: the hunks of every section
// in FILE2's order.
void write_unified_sections(OutputBuffer& out, const ComparedDocuments& docs,
                            const std::vector<DiffSection>& sections, const LineStyle& style);

// Writes one JSON object per hunk (made with no context: one change each);
// with `moves`, a change that removes or adds a moved element says so.
void write_jsonl(OutputBuffer& out, const ComparedDocuments& docs,
                 const std::vector<ChangeBlock>& blocks, const std::vector<Hunk>& hunks,
                 const std::vector<MovedElement>* moves = nullptr);

#endif  // XMLEVDIFF_DIFF_WRITERS_H
