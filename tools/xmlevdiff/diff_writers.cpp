#include "diff_writers.h"

#include <dvexpxml_tools/event_record.h>
#include <dvexpxml_tools/field_escape.h>
#include <dvexpxml_tools/inline_diff.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "changed_lines.h"

namespace {

const char kBold[] = "\033[1m";
const char kCyan[] = "\033[36m";
const char kReset[] = "\033[m";

// Where a hunk begins in a stream: its first event, or the last one when the
// hunk lies past the end.
StreamPosition position_at(const EventStream& stream, std::size_t index) {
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

    void hunk(const std::vector<ChangeBlock>& blocks, const Hunk& hunk) {
        StreamPosition old_at = position_at(m_docs.old_stream, hunk.old_begin);
        StreamPosition new_at = position_at(m_docs.new_stream, hunk.new_begin);
        if (m_color) m_out.append(kCyan);
        m_out.append("@@ -", 4);
        position(old_at);
        m_out.append(" +", 2);
        position(new_at);
        m_out.append(" @@", 3);
        if (m_color) m_out.append(kReset);
        m_out.put(' ');
        m_out.append(hunk.path.data(), hunk.path.size());
        m_out.put('\n');

        std::size_t i = hunk.old_begin;
        for (std::size_t k = hunk.first_block; k < hunk.end_block; ++k) {
            const ChangeBlock& block = blocks[k];
            for (; i < block.old_begin; ++i) m_lines.context(m_docs.old_stream.shown(i));
            changed(block);
            i = block.old_end;
        }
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

    void position(const StreamPosition& at) {
        m_out.append_number(at.line);
        m_out.put(':');
        m_out.append_number(at.column);
    }

    // The removed and added events of a block, pairs shown with what changed inside.
    void changed(const ChangeBlock& block) {
        m_removed.clear();
        m_added.clear();
        for (std::size_t i = block.old_begin; i < block.old_end; ++i) {
            if (m_old_hidden == nullptr || !m_old_hidden->contains(i))
                m_removed.push_back(m_docs.old_stream.shown(i));
        }
        for (std::size_t j = block.new_begin; j < block.new_end; ++j) {
            if (m_new_hidden == nullptr || !m_new_hidden->contains(j))
                m_added.push_back(m_docs.new_stream.shown(j));
        }
        m_lines.block(m_removed, m_added);
    }

    OutputBuffer& m_out;
    const ComparedDocuments& m_docs;
    bool m_color;
    ChangedLines m_lines;
    std::vector<EventId> m_removed, m_added;
    const HiddenEvents* m_old_hidden = nullptr;
    const HiddenEvents* m_new_hidden = nullptr;
};

class JsonlWriter {
public:
    JsonlWriter(OutputBuffer& out, const ComparedDocuments& docs)
        : m_out(out), m_docs(docs), m_events(make_event_format_writer(EventFormat::jsonl, out)) {}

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
        pairs(block);
        if (m_moves != nullptr) moved(block);
        m_out.append("}\n", 2);
    }

    // The moved elements of the keyed diff, for "moved"; null: none.
    void moves(const std::vector<MovedElement>* moves) {
        m_moves = moves;
        if (moves == nullptr) return;
        for (const MovedElement& move : *moves) {
            if (move.parent == kNoMove) m_by_old.push_back(&move);  // the outermost ones
        }
        m_by_new = m_by_old;
        std::sort(m_by_old.begin(), m_by_old.end(),
                  [](const MovedElement* a, const MovedElement* b) {
                      return a->old_begin < b->old_begin;
                  });
        std::sort(m_by_new.begin(), m_by_new.end(),
                  [](const MovedElement* a, const MovedElement* b) {
                      return a->new_begin < b->new_begin;
                  });
    }

private:
    void place(const EventStream& stream, std::size_t index) {
        StreamPosition at = position_at(stream, index);
        m_out.append("{\"line\":", 8);
        m_out.append_number(at.line);
        m_out.append(",\"column\":", 10);
        m_out.append_number(at.column);
        m_out.append(",\"index\":", 9);
        m_out.append_number(static_cast<long>(index));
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
            m_fields.read(m_docs.pool.bytes(stream.shown(i)));
            write_event(*m_events, m_fields, shown);
        }
        m_out.put(']');
    }

    // "moved": the removed and added runs of this change that are one moved
    // element, each with where its partner lies.
    void moved(const ChangeBlock& block) {
        m_any_moved = false;
        auto by_old = std::lower_bound(
            m_by_old.begin(), m_by_old.end(), block.old_begin,
            [](const MovedElement* m, std::size_t at) { return m->old_begin < at; });
        for (; by_old != m_by_old.end() && (*by_old)->old_end <= block.old_end; ++by_old) {
            const MovedElement& move = **by_old;
            move_entry("\"removed\":", move.old_begin - block.old_begin,
                       move.old_end - move.old_begin, ",\"file2\":", m_docs.new_stream,
                       move.new_begin, move.in_set);
        }
        auto by_new = std::lower_bound(
            m_by_new.begin(), m_by_new.end(), block.new_begin,
            [](const MovedElement* m, std::size_t at) { return m->new_begin < at; });
        for (; by_new != m_by_new.end() && (*by_new)->new_end <= block.new_end; ++by_new) {
            const MovedElement& move = **by_new;
            move_entry("\"added\":", move.new_begin - block.new_begin,
                       move.new_end - move.new_begin, ",\"file1\":", m_docs.old_stream,
                       move.old_begin, move.in_set);
        }
        if (m_any_moved) m_out.put(']');
    }

    void move_entry(const char* side, std::size_t at, std::size_t events, const char* partner,
                    const EventStream& partner_stream, std::size_t partner_index, bool in_set) {
        m_out.append(m_any_moved ? ",{" : ",\"moved\":[{");
        m_any_moved = true;
        m_out.append(side);
        m_out.append_number(static_cast<long>(at));
        m_out.append(",\"events\":", 10);
        m_out.append_number(static_cast<long>(events));
        m_out.append(partner);
        place(partner_stream, partner_index);
        m_out.append(in_set ? ",\"in_set\":true}" : ",\"in_set\":false}");
    }

    // "pairs": each removed event paired with an added one, with the byte
    // ranges of the words that changed in each field.
    void pairs(const ChangeBlock& block) {
        std::vector<RecordFields> old_events(block.old_end - block.old_begin);
        std::vector<RecordFields> new_events(block.new_end - block.new_begin);
        for (std::size_t i = 0; i < old_events.size(); ++i)
            old_events[i].read(m_docs.pool.bytes(m_docs.old_stream.shown(block.old_begin + i)));
        for (std::size_t j = 0; j < new_events.size(); ++j)
            new_events[j].read(m_docs.pool.bytes(m_docs.new_stream.shown(block.new_begin + j)));
        std::vector<EventPair> found = pair_changed_events(old_events, new_events);
        if (found.empty()) return;
        m_out.append(",\"pairs\":[", 10);
        for (std::size_t k = 0; k < found.size(); ++k) {
            if (k != 0) m_out.put(',');
            m_out.append("{\"removed\":", 11);
            m_out.append_number(static_cast<long>(found[k].removed));
            m_out.append(",\"added\":", 9);
            m_out.append_number(static_cast<long>(found[k].added));
            m_out.append(",\"fields\":[", 11);
            bool first = true;
            for (const FieldChange& field : found[k].fields) {
                if (!field.changed()) continue;
                if (!first) m_out.put(',');
                first = false;
                changed_field(field);
            }
            m_out.append("]}", 2);
        }
        m_out.put(']');
    }

    // {"field":"text","file1":[[B,E],...],"file2":[[B,E],...]}; an attribute
    // is {"attribute":NAME,...}, its side null where the tag lacks it.
    void changed_field(const FieldChange& field) {
        static const char* const kRoles[] = {"text", "target", "data"};
        if (field.role == FieldChange::Role::attribute) {
            m_out.append("{\"attribute\":", 13);
            write_quoted_json(m_out, field.name);
        } else {
            m_out.append("{\"field\":\"", 10);
            m_out.append(kRoles[static_cast<int>(field.role)]);
            m_out.put('"');
        }
        m_out.append(",\"file1\":", 9);
        ranges(field, field.old_value, true);
        m_out.append(",\"file2\":", 9);
        ranges(field, field.new_value, false);
        m_out.put('}');
    }

    void ranges(const FieldChange& field, const char* value, bool old_side) {
        if (value == nullptr) {
            m_out.append("null", 4);
            return;
        }
        m_out.put('[');
        if (field.old_value == nullptr || field.new_value == nullptr) {
            range(0, std::strlen(value));  // the whole attribute
        }
        for (std::size_t k = 0; k < field.edits.size(); ++k) {
            if (k != 0) m_out.put(',');
            const TextEdit& e = field.edits[k];
            if (old_side) {
                range(e.old_begin, e.old_end);
            } else {
                range(e.new_begin, e.new_end);
            }
        }
        m_out.put(']');
    }

    void range(std::size_t begin, std::size_t end) {
        m_out.put('[');
        m_out.append_number(static_cast<long>(begin));
        m_out.put(',');
        m_out.append_number(static_cast<long>(end));
        m_out.put(']');
    }

    OutputBuffer& m_out;
    const ComparedDocuments& m_docs;
    std::unique_ptr<EventFormatWriter> m_events;
    RecordFields m_fields;
    const std::vector<MovedElement>* m_moves = nullptr;
    std::vector<const MovedElement*> m_by_old, m_by_new;  // outermost moves, by place
    bool m_any_moved = false;
};

}  // namespace

void write_unified(OutputBuffer& out, const ComparedDocuments& docs,
                   const std::vector<ChangeBlock>& blocks, const std::vector<Hunk>& hunks,
                   const LineStyle& style) {
    UnifiedWriter writer(out, docs, style);
    writer.header();
    for (const Hunk& hunk : hunks) writer.hunk(blocks, hunk);
}

void write_unified_sections(OutputBuffer& out, const ComparedDocuments& docs,
                            const std::vector<DiffSection>& sections, const LineStyle& style) {
    UnifiedWriter writer(out, docs, style);
    writer.header();
    for (const DiffSection& section : sections) {
        writer.hide(&section.old_hidden, &section.new_hidden);
        for (const Hunk& hunk : section.hunks) writer.hunk(section.blocks, hunk);
    }
}

void write_jsonl(OutputBuffer& out, const ComparedDocuments& docs,
                 const std::vector<ChangeBlock>& blocks, const std::vector<Hunk>& hunks,
                 const std::vector<MovedElement>* moves) {
    JsonlWriter writer(out, docs);
    writer.moves(moves);
    for (const Hunk& hunk : hunks) {
        for (std::size_t k = hunk.first_block; k < hunk.end_block; ++k)
            writer.hunk(blocks[k], hunk);
    }
}
