// SPDX-License-Identifier: MIT
// The comparison under --key and --ignore-order, apart from the plain one:
// the keyed diff (keyed_match.h), its sections, and what is written of them.
#ifndef XMLEVDIFF_KEYED_RUN_H
#define XMLEVDIFF_KEYED_RUN_H

#include <dvexpxml_tools/event_pool.h>
#include <dvexpxml_tools/event_stream.h>
#include <dvexpxml_tools/output_buffer.h>

#include "changed_lines.h"
#include "diff_command_line.h"

// Compares the streams under the command line's keys and sets and writes
// what differs to `out` (-q: the one line; jsonl: the exact script, moves
// included, even when only a set's order differs). Returns whether anything
// but the order of a set's children differs.
bool print_keyed_differences(const DiffCommandLine& line, const EventPool& pool,
                             const EventStream& old_stream, const EventStream& new_stream,
                             OutputBuffer& out, const LineStyle& style);

#endif  // XMLEVDIFF_KEYED_RUN_H
