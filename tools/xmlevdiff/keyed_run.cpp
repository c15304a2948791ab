// SPDX-License-Identifier: MIT
#include "keyed_run.h"

#include <dvexpxml_tools/keyed_match.h>

#include "diff_sections.h"
#include "diff_writers.h"

// Runs the keyed diff over two event streams, turns its result into sections, and takes both the
// return value and the output from those. Of the three output forms brief is tested first, so it
// wins over jsonl.
bool print_keyed_differences(const DiffCommandLine& line, const EventPool& pool,
                             const EventStream& old_stream, const EventStream& new_stream,
                             OutputBuffer& out, const LineStyle& style) {
    ComparedDocuments docs{old_stream, new_stream, pool, line.old_name, line.new_name};
    MatchRules rules{line.keys, line.unordered};
    KeyedDiff diff = diff_keyed(old_stream, new_stream, pool, rules, line.minimal);
    std::vector<DiffSection> sections =
        keyed_sections(diff, docs, line.context, line.keys, !line.brief && !line.jsonl);
    bool differ = shows_change(sections);
    if (line.brief) {
        if (differ) {
            std::string message = "Files " + line.old_name + " and " + line.new_name + " differ\n";
            out.append(message.data(), message.size());
        }
    } else if (line.jsonl) {
        // Reached whatever `differ` says. Only the first section is written, so keyed_sections has
        // to return at least one when asked for jsonl.
        const std::vector<ChangeBlock>& blocks = sections[0].blocks;
        write_jsonl(out, docs, blocks, make_hunks(blocks, docs, 0, line.keys), &diff.moves);
    } else if (differ) {
        write_unified_sections(out, docs, sections, style);
    }
    return differ;
}
