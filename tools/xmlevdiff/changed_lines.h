// SPDX-License-Identifier: MIT
// ChangedLines: the event lines of a hunk, with what changed inside a pair of
// events shown.
//
// A removed and an added event of one block that pair up (inline_diff.h) are
// written with their changed words marked: in colour the changed spans of the
// "-" and "+" lines are highlighted; with --word-diff the pair is one line,
// "char \"Hello [-world-]{+there+}\"" (plain) or with the words coloured.
// A long pair (more than kWholeEvent bytes) shows only the changed parts: the
// text's own lines around each change (as many as the context) and, in a
// start tag, the changed attributes; "..." outside the quotes stands for what
// is left out:
//   -char ..."line 40\nline 41 with oks\nline 42"...
//   -start path ... d=..."L 10 20 oks"...
#ifndef XMLEVDIFF_CHANGED_LINES_H
#define XMLEVDIFF_CHANGED_LINES_H

#include <dvexpxml_tools/event_pool.h>
#include <dvexpxml_tools/event_record.h>
#include <dvexpxml_tools/inline_diff.h>
#include <dvexpxml_tools/output_buffer.h>

#include <cstddef>
#include <memory>
#include <vector>

// How --word-diff shows a changed pair.
enum class WordDiff {
    none,   // a "-" line and a "+" line
    plain,  // one line, [-removed-]{+added+}
    color   // one line, removed words red, added green
};

// How the lines are written.
struct LineStyle {
    bool color = false;                   // terminal colours
    WordDiff word_diff = WordDiff::none;  // --word-diff
    std::size_t context = 3;              // lines of a long text shown around a change
};

class ChangedLines {
public:
    // Writes into `out` the events `pool` holds.
    ChangedLines(OutputBuffer& out, const EventPool& pool, const LineStyle& style);
    ~ChangedLines();

    // An event both documents hold.
    void context(EventId id);
    // The removed events and the added events of one block, in order.
    void block(const std::vector<EventId>& removed, const std::vector<EventId>& added);

    // A piece of a pair's line (defined with the writer).
    struct Piece;

private:
    enum class Side { old_side, new_side, both };

    // A whole event: `marker` '-', '+' or ' ' (none with --word-diff).
    void whole(char marker, const char* color, EventId id);
    // A pair, as the line of `side`.
    void pair_line(Side side, const std::vector<Piece>& pieces);
    // The pieces of a pair's line; a start tag's attributes in the new tag's
    // order when `new_order`, else in the old tag's.
    std::vector<Piece> pair_pieces(const RecordFields& old_event, const RecordFields& new_event,
                                   const std::vector<FieldChange>& fields, bool new_order);
    void text_pieces(const FieldChange& field, bool quoted, std::vector<Piece>& pieces);
    void attribute_pieces(const std::vector<const FieldChange*>& fields, bool elide,
                          std::vector<Piece>& pieces);

    OutputBuffer& m_out;
    const EventPool& m_pool;
    LineStyle m_style;
    std::unique_ptr<EventFormatWriter> m_lines;
    RecordFields m_fields;
};

#endif  // XMLEVDIFF_CHANGED_LINES_H
