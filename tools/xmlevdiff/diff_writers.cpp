// SPDX-License-Identifier: MIT
#include "diff_writers.h"

#include <dvexpxml_tools/event_record.h>
#include <dvexpxml_tools/field_escape.h>

#include <algorithm>
#include <memory>
#include <string>

#include "changed_lines.h"
#include "hunk_header.h"
#include "jsonl_change_members.h"

namespace {

// Turns a computed comparison into text in an output buffer: either unified hunks with context, or
// one JSON object per line for each change block. Blocks and hunks hold only stream indexes;
// positions come from the event streams and the bytes of an event from the shared pool. Each
// writer keeps references to the buffer and the documents, so both must outlive it. State set on a
// writer holds for the hunks that follow: hidden ranges must be set before each hunk of a section,
// and moves before the first JSON object.
const char kBold[] = "\033[1m";
const char kCyan[] = "\033[36m";
const char kReset[] = "\033[m";

// Where a hunk begins in a stream: its first event, or the last one when the
// hunk lies past the end.
StreamPosition position_at(const EventStream& stream, std::size_t index) {
    // An index equal to the size is a normal case, since a change at the end of one document
    // starts there. With 5 events, index 5 gives the position of event 4; an empty stream has none
    // to fall back on and gives a default StreamPosition.
    if (index < stream.size()) return stream.position(index);
    if (stream.size() > 0) return stream.position(stream.size() - 1);
    return StreamPosition();
}

class UnifiedWriter {
public:
    UnifiedWriter(OutputBuffer& out, const ComparedDocuments& docs, const LineStyle& style)
        : m_out(out), m_docs(docs), m_color(style.color), m_lines(out, docs.pool, style) {}

    void header() {
        file_line("--- ", m_docs.old_name);
        file_line("+++ ", m_docs.new_name);
    }

    // The events a section leaves out; null: none.
    void hide(const HiddenEvents* old_hidden, const HiddenEvents* new_hidden) {
        m_old_hidden = old_hidden;
        m_new_hidden = new_hidden;
    }

    // Walks the old stream from old_begin to old_end. Context is taken from the old document
    // alone, and the new one is read only inside blocks.
    void hunk(const std::vector<ChangeBlock>& blocks, const Hunk& hunk) {
        if (m_color) m_out.append(kCyan);
        // The streams leave out the equal head of both documents: lines
        // count from the documents' first events.
        std::size_t head = m_docs.head;
        m_out.append("@@ -", 4);
        // Ranges are half-open: with a head of 10, stream events 2 to 5 are passed on as 12 to 15.
        write_hunk_range(m_out, head + hunk.old_begin, head + hunk.old_end);
        m_out.append(" +", 2);
        write_hunk_range(m_out, head + hunk.new_begin, head + hunk.new_end);
        m_out.append(" @@", 3);
        if (m_color) m_out.append(kReset);
        m_out.put(' ');
        // A hunk of a keyed section may hold no block (a moved element shown
        // whole): its position is then where it begins.
        position(hunk.first_block < hunk.end_block
                     ? change_position(blocks[hunk.first_block])
                     : position_at(m_docs.old_stream, hunk.old_begin));
        m_out.put(' ');
        std::string path = shortened_path(hunk.path);
        m_out.append(path.data(), path.size());
        m_out.put('\n');

        // `i` is the next old event to write. For old events 2 to 8 with a block at 4 to 5, this
        // writes 2 and 3 as context, then the block, then 5, 6 and 7. A block that only adds, at 4
        // to 4, leaves `i` at 4, so event 4 still follows it as context.
        std::size_t i = hunk.old_begin;
        for (std::size_t k = hunk.first_block; k < hunk.end_block; ++k) {
            const ChangeBlock& block = blocks[k];
            for (; i < block.old_begin; ++i) m_lines.context(m_docs.old_stream.shown(i));
            changed(block);
            i = block.old_end;
        }
        // When the hunk holds no block, the loop above does nothing and this one writes the whole
        // hunk, such as the lone start tag of a moved element, as context.
        for (; i < hunk.old_end; ++i) m_lines.context(m_docs.old_stream.shown(i));
    }

private:
    void file_line(const char* marker, const std::string& name) {
        if (m_color) m_out.append(kBold);
        m_out.append(marker);
        m_out.append(name.data(), name.size());
        if (m_color) m_out.append(kReset);
        m_out.put('\n');
    }

    // Where the change begins: in FILE1, or in FILE2 where it only adds
    // (the document whose element path the header shows).
    StreamPosition change_position(const ChangeBlock& block) const {
        // A block with old events begins inside the old stream, so no fallback is needed here. For
        // old 4 to 4 and new 6 to 8, the position is that of new event 6.
        if (block.old_begin != block.old_end) return m_docs.old_stream.position(block.old_begin);
        return position_at(m_docs.new_stream, block.new_begin);
    }

    void position(const StreamPosition& at) {
        m_out.append_number(at.line);
        m_out.put(':');
        m_out.append_number(at.column);
    }

    // The removed and added events of a block, pairs shown with what changed inside.
    void changed(const ChangeBlock& block) {
        // shown_events appends, so both lists must be emptied first or the events of the previous
        // block would be written again. They are members so that their storage serves the next
        // block too.
        m_removed.clear();
        m_added.clear();
        shown_events(m_docs.old_stream, m_old_hidden, block.old_begin, block.old_end, m_removed);
        shown_events(m_docs.new_stream, m_new_hidden, block.new_begin, block.new_end, m_added);
        m_lines.block(m_removed, m_added);
    }

    // The events of [begin, end) not hidden (null: none is), a hidden range
    // stepped over at once.
    static void shown_events(const EventStream& stream, const HiddenEvents* hidden,
                             std::size_t begin, std::size_t end, std::vector<EventId>& into) {
        auto take = [&stream, &into](std::size_t i) { into.push_back(stream.shown(i)); };
        if (hidden == nullptr) {
            for (std::size_t i = begin; i < end; ++i) take(i);
        } else {
            hidden->each_shown(begin, end, take);
        }
    }

    OutputBuffer& m_out;
    const ComparedDocuments& m_docs;
    bool m_color;
    // Writes to the same buffer as m_out, which keeps context and changed lines in order with the
    // hunk headers.
    ChangedLines m_lines;
    std::vector<EventId> m_removed, m_added;
    // Stays null unless hide() is called; write_unified never calls it, so its blocks are written
    // whole.
    const HiddenEvents* m_old_hidden = nullptr;
    const HiddenEvents* m_new_hidden = nullptr;
};

class JsonlWriter {
public:
    JsonlWriter(OutputBuffer& out, const ComparedDocuments& docs)
        : m_out(out), m_docs(docs), m_events(make_event_format_writer(EventFormat::jsonl, out)) {}

    // Called once per block, not once per hunk: blocks that share a hunk repeat its path, which is
    // written here without the shortening of the unified header.
    void hunk(const ChangeBlock& block, const Hunk& hunk) {
        m_out.append("{\"file1\":", 9);
        place(m_docs.old_stream, block.old_begin);
        m_out.append(",\"file2\":", 9);
        place(m_docs.new_stream, block.new_begin);
        m_out.append(",\"path\":", 8);
        write_quoted_json(m_out, hunk.path.c_str());
        m_out.append(",\"removed\":", 11);
        events(m_docs.old_stream, block.old_begin, block.old_end);
        m_out.append(",\"added\":", 9);
        events(m_docs.new_stream, block.new_begin, block.new_end);
        write_jsonl_pairs(m_out, m_docs, block);
        // `place` is handed over so that positions written for moves have the same form as "file1"
        // and "file2".
        if (m_moves != nullptr) {
            m_moves->write(
                m_out, m_docs, block,
                [this](const EventStream& stream, std::size_t index) { place(stream, index); });
        }
        m_out.append("}\n", 2);
    }

    // The moved elements of the keyed diff, for "moved"; null: none.
    void moves(const std::vector<MovedElement>* moves) {
        if (moves != nullptr) m_moves = std::make_unique<JsonlMoves>(*moves);
    }

private:
    void place(const EventStream& stream, std::size_t index) {
        // Past the end, line and column are those of the last event but the index is not pulled
        // back: with a head of 10 and 5 events, index 5 is written as 15.
        StreamPosition at = position_at(stream, index);
        m_out.append("{\"line\":", 8);
        m_out.append_number(at.line);
        m_out.append(",\"column\":", 10);
        m_out.append_number(at.column);
        m_out.append(",\"index\":", 9);
        m_out.append_number(static_cast<long>(m_docs.head + index));
        m_out.put('}');
    }

    void events(const EventStream& stream, std::size_t begin, std::size_t end) {
        m_out.put('[');
        for (std::size_t i = begin; i < end; ++i) {
            if (i != begin) m_out.put(',');
            StreamPosition at = stream.position(i);
            EventPosition shown;
            shown.shown = true;
            shown.line = at.line;
            shown.column = at.column;
            // m_fields is refilled for each event, so it must be read before write_event uses it.
            m_fields.read(m_docs.pool.bytes(stream.shown(i)));
            write_event(*m_events, m_fields, shown);
        }
        m_out.put(']');
    }

    OutputBuffer& m_out;
    const ComparedDocuments& m_docs;
    std::unique_ptr<EventFormatWriter> m_events;
    RecordFields m_fields;
    std::unique_ptr<JsonlMoves> m_moves;
};

}  // namespace

// The two name lines are written even when there are no hunks.
void write_unified(OutputBuffer& out, const ComparedDocuments& docs,
                   const std::vector<ChangeBlock>& blocks, const std::vector<Hunk>& hunks,
                   const LineStyle& style) {
    UnifiedWriter writer(out, docs, style);
    writer.header();
    for (const Hunk& hunk : hunks) writer.hunk(blocks, hunk);
}

void write_unified_sections(OutputBuffer& out, const ComparedDocuments& docs,
                            const std::vector<DiffSection>& sections, const LineStyle& style) {
    // Every hunk in FILE2's order, whichever section it belongs to.
    std::vector<std::pair<const DiffSection*, const Hunk*>> order;
    for (const DiffSection& section : sections) {
        for (const Hunk& hunk : section.hunks) order.emplace_back(&section, &hunk);
    }
    // Stable, so that hunks starting at the same new event keep the order of their sections, the
    // first section before those of moved elements.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a.second->new_begin < b.second->new_begin;
    });
    UnifiedWriter writer(out, docs, style);
    writer.header();
    for (const auto& [section, hunk] : order) {
        // Neighbours in this order may come from different sections, so the hidden ranges are set
        // again for each hunk; stale ones would drop or show the wrong events.
        writer.hide(&section->old_hidden, &section->new_hidden);
        writer.hunk(section->blocks, *hunk);
    }
}

void write_jsonl(OutputBuffer& out, const ComparedDocuments& docs,
                 const std::vector<ChangeBlock>& blocks, const std::vector<Hunk>& hunks,
                 const std::vector<MovedElement>* moves) {
    JsonlWriter writer(out, docs);
    writer.moves(moves);
    for (const Hunk& hunk : hunks) {
        // Context is not written in this form, and a hunk without blocks gives no object.
        for (std::size_t k = hunk.first_block; k < hunk.end_block; ++k)
            writer.hunk(blocks[k], hunk);
    }
}
