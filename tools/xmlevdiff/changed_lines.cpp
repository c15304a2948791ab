// SPDX-License-Identifier: MIT
#include "changed_lines.h"

#include <dvexpxml_tools/field_escape.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Prints events as lines of a diff, marking what changed inside them. block() reads the removed
// and added events of one change from the pool and has them paired; pair_pieces() turns a pair's
// field changes into a list of pieces that are same, removed or added, and pair_line() prints that
// list as a "-" line, a "+" line or one merged line. Events without a partner, and context, go
// through whole(). Pieces only refer to their bytes, so the records and field changes behind them
// must live until the line is printed.
const char kRed[] = "\033[31m";
const char kGreen[] = "\033[32m";
const char kReset[] = "\033[m";
const char kHighlight[] = "\033[7m";
// Ends the inverse video alone, so the line's red or green goes on after a changed part; kReset
// would end both.
const char kHighlightOff[] = "\033[27m";

// A pair whose fields hold more bytes than this shows only its changed parts;
// in such a pair an attribute value longer than kLongValue is cut likewise.
const std::size_t kWholeEvent = 200;
const std::size_t kLongValue = 80;
// A start tag of more attributes than this shows only the changed ones.
const std::size_t kManyAttributes = 6;
// Bytes of context around a change in a long line of text, and at most per
// line of context around it.
const std::size_t kLeastAround = 48;
const std::size_t kAroundPerLine = 80;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The part of a text shown around edits [first, last): old bytes
// [old_from, old_to), new bytes [new_from, new_to).
struct Window {
    std::size_t old_from, old_to, new_from, new_to;
    std::size_t first, last;
};

// Where the context before edit `k` begins in the old text: the start of its
// line and of `lines` lines before, but no more than kLeastAround bytes of a
// long line of its own.
std::size_t context_start(std::string_view text, const std::vector<TextEdit>& edits, std::size_t k,
                          std::size_t lines) {
    // Context never reaches back into the edit before, whose old bytes are shown as removed.
    const std::size_t floor = k > 0 ? edits[k - 1].old_end : 0;
    const std::size_t change = edits[k].old_begin;
    std::size_t p = change;
    while (p > floor && text[p - 1] != '\n') --p;
    // A change at byte 300 of a one-line text starts from 252 and moves on to the next word's
    // start. With no blank in between, p reaches the change and no context is left. The lines
    // before are not shown in this case. p is above 0 here, so text[p - 1] exists.
    if (change - p > kLeastAround) {
        p = change - kLeastAround;
        while (p < change && !is_blank(text[p - 1])) ++p;  // from a word's start
        return p;
    }
    // One budget for all the lines before together: a change 10 bytes into its line, with 3 lines
    // wanted, may reach back 10 + 240 = 250 bytes. Only the step over a line end can go past it.
    const std::size_t most = change - p + kAroundPerLine * lines;
    for (std::size_t seen = 0; p > floor && seen < lines; ++seen) {
        --p;  // the line end before
        while (p > floor && text[p - 1] != '\n' && change - p < most) --p;
    }
    return p;
}

// Where the context after edit `k` ends in the old text, likewise.
std::size_t context_end(std::string_view text, const std::vector<TextEdit>& edits, std::size_t k,
                        std::size_t lines) {
    // The mirror of the floor in context_start(): the context stops where the next edit begins.
    const std::size_t ceiling = k + 1 < edits.size() ? edits[k + 1].old_begin : text.size();
    const std::size_t change = edits[k].old_end;
    std::size_t q = change;
    while (q < ceiling && text[q] != '\n') ++q;
    // The cut lies before the old q, so text[q] exists. With no blank within the 48 bytes, q falls
    // back to the change itself.
    if (q - change > kLeastAround) {
        q = change + kLeastAround;
        while (q > change && !is_blank(text[q])) --q;  // up to a word's end
        return q;
    }
    // q is left standing on a line end, which is taken in only if another line is still wanted.
    const std::size_t most = q - change + kAroundPerLine * lines;
    for (std::size_t seen = 0; q < ceiling && seen < lines; ++seen) {
        ++q;  // the line end after
        while (q < ceiling && text[q] != '\n' && q - change < most) ++q;
    }
    return q;
}

// The windows of a long text: each change with its own lines around it,
// windows that meet joined.
std::vector<Window> windows_of(std::string_view old_text, const std::vector<TextEdit>& edits,
                               std::size_t lines) {
    std::vector<Window> windows;
    for (std::size_t k = 0; k < edits.size(); ++k) {
        const TextEdit& e = edits[k];
        std::size_t from = context_start(old_text, edits, k, lines);
        std::size_t to = context_end(old_text, edits, k, lines);
        // Context is equal text on both sides, so the new offsets follow from the old ones. For an
        // edit of old [10, 12) and new [14, 15) with context [4, 20), the new window begins at 14
        // - 6 = 8 and ends at 15 + 8 = 23.
        Window w{from, to,   e.new_begin - (e.old_begin - from), e.new_end + (to - e.old_end),
                 k,    k + 1};
        // Windows that touch are joined too, or "..." would stand where nothing is left out. The
        // edits must be in ascending order: then only the last window can meet this one, and its
        // ends can be replaced without taking a maximum.
        if (!windows.empty() && windows.back().old_to >= w.old_from) {
            windows.back().old_to = w.old_to;
            windows.back().new_to = w.new_to;
            windows.back().last = w.last;
        } else {
            windows.push_back(w);
        }
    }
    return windows;
}

}  // namespace

// One piece of a pair's line: syntax written as it is, field bytes escaped as
// the text lines escape them, or "..." for what is left out.
struct ChangedLines::Piece {
    enum class Span { same, removed, added };
    enum class Form { raw, escaped, gap };
    Span span;
    Form form;
    // Not owned: the bytes belong to a field's text or a literal.
    std::string_view bytes;
};

namespace {

using Piece = ChangedLines::Piece;

void add(std::vector<Piece>& pieces, Piece::Span span, Piece::Form form, std::string_view bytes) {
    // An insertion has no removed bytes; kept as a piece, they would print as "[--]" on a merged
    // line.
    if (form != Piece::Form::gap && bytes.empty()) return;
    pieces.push_back(Piece{span, form, bytes});
}

void raw(std::vector<Piece>& pieces, std::string_view bytes, Piece::Span span = Piece::Span::same) {
    add(pieces, span, Piece::Form::raw, bytes);
}

// A text's bytes [from, to) with its edits [first, last), between quotes when `quoted`.
void edited_run(const FieldChange& field, const Window& w, bool quoted,
                std::vector<Piece>& pieces) {
    std::string_view old_text(field.old_value), new_text(field.new_value);
    Piece::Form form = quoted ? Piece::Form::escaped : Piece::Form::raw;
    if (quoted) raw(pieces, "\"");
    // `at` is the first old byte not yet handed on. Bytes outside the edits are taken from the old
    // text alone, so the new text is read only within edits. "red car" to "blue car", with one
    // edit of old [0, 3) and new [0, 4), gives removed "red", added "blue" and same " car".
    std::size_t at = w.old_from;
    for (std::size_t k = w.first; k < w.last; ++k) {
        const TextEdit& e = field.edits[k];
        add(pieces, Piece::Span::same, form, old_text.substr(at, e.old_begin - at));
        add(pieces, Piece::Span::removed, form,
            old_text.substr(e.old_begin, e.old_end - e.old_begin));
        add(pieces, Piece::Span::added, form,
            new_text.substr(e.new_begin, e.new_end - e.new_begin));
        at = e.old_end;
    }
    add(pieces, Piece::Span::same, form, old_text.substr(at, w.old_to - at));
    if (quoted) raw(pieces, "\"");
}

// The attribute fields in the old tag's order (those only the new tag has
// last), or in the new tag's (those only the old tag has first).
std::vector<const FieldChange*> attributes_in_order(const std::vector<FieldChange>& fields,
                                                    const RecordFields& new_tag, bool new_order) {
    std::vector<const FieldChange*> order;
    for (const FieldChange& field : fields) {
        // For the new order only the attributes the new tag lacks are taken here. From old a, b
        // and new c, a the result is b, c, a; in the old order it is a, b, c.
        if (!new_order || field.new_value == nullptr) order.push_back(&field);
    }
    if (!new_order) return order;
    // Field 0 is the element name, so attribute names stand at 1, 3, 5 and so on, each followed by
    // its value.
    for (std::size_t i = 1; i + 1 < new_tag.count(); i += 2) {
        for (const FieldChange& field : fields) {
            if (field.new_value != nullptr && std::strcmp(field.name, new_tag[i]) == 0)
                order.push_back(&field);
        }
    }
    return order;
}

}  // namespace

ChangedLines::ChangedLines(OutputBuffer& out, const EventPool& pool, const LineStyle& style)
    : m_out(out),
      m_pool(pool),
      m_style(style),
      m_lines(make_event_format_writer(EventFormat::text, out)) {}

ChangedLines::~ChangedLines() = default;

// Prints an event as a single unit. Without word diff the marker takes the first column; plain
// word diff encloses a removed event as "[-...-]" and an added one as "{+...+}"; colour word diff
// relies on colour alone, and switches it on even if the style's own colour is off. Context in
// either word diff has no mark at all.
void ChangedLines::whole(char marker, const char* color, EventId id) {
    bool colored = color != nullptr && (m_style.color || m_style.word_diff == WordDiff::color);
    if (colored) m_out.append(color);
    bool plain_words = m_style.word_diff == WordDiff::plain;
    if (m_style.word_diff == WordDiff::none) {
        m_out.put(marker);
    } else if (plain_words && marker != ' ') {
        m_out.append(marker == '-' ? "[-" : "{+", 2);
    }
    m_fields.read(m_pool.bytes(id));
    write_event(*m_lines, m_fields, EventPosition());
    if (plain_words && marker != ' ') m_out.append(marker == '-' ? "-]" : "+}", 2);
    if (colored) m_out.append(kReset);
    m_out.put('\n');
}

void ChangedLines::context(EventId id) { whole(' ', nullptr, id); }

void ChangedLines::text_pieces(const FieldChange& field, bool quoted, std::vector<Piece>& pieces) {
    std::string_view old_text(field.old_value);
    std::string_view new_text(field.new_value);
    // A text without edits is shown whole, however long: it would give no windows, and
    // windows.back() below needs one.
    bool elide = old_text.size() + new_text.size() > 2 * (quoted ? kWholeEvent : kLongValue) &&
                 !field.edits.empty();
    if (!elide) {
        edited_run(field, Window{0, old_text.size(), 0, new_text.size(), 0, field.edits.size()},
                   quoted, pieces);
        return;
    }
    std::vector<Window> windows = windows_of(old_text, field.edits, m_style.context);
    for (const Window& w : windows) {
        // Only a window at the very start of the text has nothing left out before it.
        if (w.old_from > 0 || &w != &windows.front())
            add(pieces, Piece::Span::same, Piece::Form::gap, "...");
        // Each window gets quotes of its own, which keeps the dots outside them, apart from dots
        // in the text itself.
        edited_run(field, w, quoted, pieces);
    }
    if (windows.back().old_to < old_text.size()) {
        add(pieces, Piece::Span::same, Piece::Form::gap, "...");
    }
}

void ChangedLines::attribute_pieces(const std::vector<const FieldChange*>& fields, bool elide,
                                    std::vector<Piece>& pieces) {
    // Makes a run of unchanged attributes into one " ...": two unchanged, one changed and one
    // unchanged give " ...", the changed one and " ..." again.
    bool in_gap = false;
    for (const FieldChange* each : fields) {
        const FieldChange& field = *each;
        if (!field.changed() && elide) {
            if (!in_gap) raw(pieces, " ...");
            in_gap = true;
            continue;
        }
        in_gap = false;
        // Unchanged attributes come here as well when nothing is elided.
        if (field.old_value != nullptr && field.new_value != nullptr) {
            raw(pieces, " ");
            raw(pieces, field.name);
            raw(pieces, "=");
            if (elide) {
                text_pieces(field, true, pieces);
            } else {
                edited_run(field,
                           Window{0, std::strlen(field.old_value), 0, std::strlen(field.new_value),
                                  0, field.edits.size()},
                           true, pieces);
            }
            continue;
        }
        // The attribute is on one side only. Its space, name and quotes carry the span too, so
        // that it vanishes entirely from the other side's line.
        Piece::Span span = field.new_value == nullptr ? Piece::Span::removed : Piece::Span::added;
        const char* value = field.new_value == nullptr ? field.old_value : field.new_value;
        raw(pieces, " ", span);
        raw(pieces, field.name, span);
        raw(pieces, "=\"", span);
        add(pieces, span, Piece::Form::escaped, value);
        raw(pieces, "\"", span);
    }
}

std::vector<Piece> ChangedLines::pair_pieces(const RecordFields& old_event,
                                             const RecordFields& new_event,
                                             const std::vector<FieldChange>& fields,
                                             bool new_order) {
    std::vector<Piece> pieces;
    // Only the old event's kind is looked at, so both events of a pair must be of one kind.
    switch (old_event.kind()) {
        case EventKind::start: {
            raw(pieces, "start ");
            // Printed as common to both sides, so paired start tags must have the same element
            // name.
            raw(pieces, old_event[0]);
            std::size_t size = 0;
            // Names and values of both tags are added up. Unchanged attributes are elided above
            // 400 bytes in all, or when the two tags have more than six different attributes
            // between them.
            for (std::size_t i = 0; i < old_event.count(); ++i) size += std::strlen(old_event[i]);
            for (std::size_t i = 0; i < new_event.count(); ++i) size += std::strlen(new_event[i]);
            attribute_pieces(attributes_in_order(fields, new_event, new_order),
                             size > 2 * kWholeEvent || fields.size() > kManyAttributes, pieces);
            break;
        }
        case EventKind::pi:
            raw(pieces, "pi ");
            text_pieces(fields[0], false, pieces);
            raw(pieces, " ");
            text_pieces(fields[1], true, pieces);
            break;
        default: {
            // Indexed by the number of the kind, so the order must follow EventKind. There are
            // names for 2 to 5 alone: a pair of another kind must not get to this case.
            static const char* const kNames[] = {nullptr,
                                                 nullptr,
                                                 event_names::character_data,
                                                 event_names::cdata,
                                                 event_names::comment,
                                                 event_names::doctype};
            raw(pieces, kNames[static_cast<int>(old_event.kind())]);
            raw(pieces, " ");
            text_pieces(fields[0], true, pieces);
            break;
        }
    }
    return pieces;
}

// On a "-" or "+" line the base colour runs through the line and inverse video marks the changed
// parts. On a merged line the changed parts have colour, brackets or both. "red car" to "blue car"
// prints as "-red car" and "+blue car", or merged without colour as "[-red-]{+blue+} car".
void ChangedLines::pair_line(Side side, const std::vector<Piece>& pieces) {
    const bool color = m_style.color || m_style.word_diff == WordDiff::color;
    const char* base = side == Side::old_side ? kRed : side == Side::new_side ? kGreen : nullptr;
    if (color && base != nullptr) m_out.append(base);
    if (side != Side::both) m_out.put(side == Side::old_side ? '-' : '+');
    Piece::Span open = Piece::Span::same;
    std::string scratch;
    auto close_span = [&] {
        if (open == Piece::Span::same) return;
        if (side != Side::both) {
            if (color) m_out.append(kHighlightOff);
        } else {
            if (!color || m_style.word_diff == WordDiff::plain)
                m_out.append(open == Piece::Span::removed ? "-]" : "+}", 2);
            // A full reset loses nothing here, as a merged line has no base colour to return to.
            if (color) m_out.append(kReset);
        }
        open = Piece::Span::same;
    };
    for (const Piece& piece : pieces) {
        // Skipping leaves the open span alone, so two removed pieces with an added one between
        // them share one highlight on the "-" line.
        if ((side == Side::old_side && piece.span == Piece::Span::added) ||
            (side == Side::new_side && piece.span == Piece::Span::removed))
            continue;
        if (piece.span != open) {
            close_span();
            open = piece.span;
            if (open != Piece::Span::same) {
                if (side != Side::both) {
                    if (color) m_out.append(kHighlight);
                } else {
                    if (color) m_out.append(open == Piece::Span::removed ? kRed : kGreen);
                    if (!color || m_style.word_diff == WordDiff::plain)
                        m_out.append(open == Piece::Span::removed ? "[-" : "{+", 2);
                }
            }
        }
        if (piece.form == Piece::Form::escaped) {
            // write_escaped_text() is given no length, and a piece may end in the middle of its
            // field, so the bytes are first copied into a terminated string.
            scratch.assign(piece.bytes.data(), piece.bytes.size());
            write_escaped_text(m_out, scratch.c_str());
        } else {
            m_out.append(piece.bytes.data(), piece.bytes.size());
        }
    }
    // The last piece may be a changed one, whose mark must be closed before the line ends.
    close_span();
    if (color && base != nullptr) m_out.append(kReset);
    m_out.put('\n');
}

void ChangedLines::block(const std::vector<EventId>& removed, const std::vector<EventId>& added) {
    // Beyond this size no pairing is tried, even for word diff: the removed events are all printed
    // whole, then the added ones.
    if (removed.size() > kMostPairedEvents || added.size() > kMostPairedEvents) {
        for (EventId id : removed) whole('-', kRed, id);
        for (EventId id : added) whole('+', kGreen, id);
        return;
    }
    // The pieces made below can refer to what these records hold, so they are kept unchanged until
    // the last line is printed.
    std::vector<RecordFields> old_events(removed.size()), new_events(added.size());
    for (std::size_t i = 0; i < removed.size(); ++i) old_events[i].read(m_pool.bytes(removed[i]));
    for (std::size_t j = 0; j < added.size(); ++j) new_events[j].read(m_pool.bytes(added[j]));
    std::vector<EventPair> pairs = pair_changed_events(old_events, new_events);

    // Each pair's pieces, by its removed event; the others are shown whole.
    std::vector<std::size_t> partner(removed.size(), kUnpaired);
    // The way back from an added event to its pair, needed because the pieces are stored under the
    // removed event's index.
    std::vector<std::size_t> pair_of_added(added.size(), kUnpaired);
    std::vector<std::vector<Piece>> pieces(removed.size()), new_pieces(removed.size());
    for (const EventPair& pair : pairs) {
        partner[pair.removed] = pair.added;
        pair_of_added[pair.added] = pair.removed;
        const RecordFields& old_event = old_events[pair.removed];
        const RecordFields& new_event = new_events[pair.added];
        pieces[pair.removed] = pair_pieces(old_event, new_event, pair.fields, false);
        // A start tag's "+" line lists the attributes as the new tag does.
        if (m_style.word_diff == WordDiff::none && old_event.kind() == EventKind::start)
            new_pieces[pair.removed] = pair_pieces(old_event, new_event, pair.fields, true);
    }

    if (m_style.word_diff == WordDiff::none) {
        for (std::size_t i = 0; i < removed.size(); ++i) {
            if (partner[i] == kUnpaired) {
                whole('-', kRed, removed[i]);
            } else {
                pair_line(Side::old_side, pieces[i]);
            }
        }
        for (std::size_t j = 0; j < added.size(); ++j) {
            std::size_t i = pair_of_added[j];
            if (i != kUnpaired) {
                // Only start tags have a second list. For the other kinds one list serves both
                // lines, as pair_line() skips the other side's pieces.
                pair_line(Side::new_side, new_pieces[i].empty() ? pieces[i] : new_pieces[i]);
            } else {
                whole('+', kGreen, added[j]);
            }
        }
        return;
    }
    // One line per pair, the unpaired events before it in place.
    std::size_t j = 0;
    // Partners must rise with i, that is, pairs must not cross; otherwise j would move back and
    // added events would be printed twice. With three events on each side and the pairs 0-1 and
    // 2-2, the lines are added 0, pair 0-1, removed 1, pair 2-2.
    for (std::size_t i = 0; i < removed.size(); ++i) {
        if (partner[i] == kUnpaired) {
            whole('-', kRed, removed[i]);
            continue;
        }
        for (; j < partner[i]; ++j) whole('+', kGreen, added[j]);
        pair_line(Side::both, pieces[i]);
        j = partner[i] + 1;
    }
    // The added events after the last pair, or all of them if there are no pairs.
    for (; j < added.size(); ++j) whole('+', kGreen, added[j]);
}
