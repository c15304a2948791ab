// SPDX-License-Identifier: MIT
#include "diff_writers.h"

#include <dvexpxml_tools/event_record.h>
#include <dvexpxml_tools/field_escape.h>

#include <memory>
#include <string>

#include "hunk_header.h"

namespace {

const char kBold[] = "\033[1m";
const char kCyan[] = "\033[36m";
const char kRed[] = "\033[31m";
const char kGreen[] = "\033[32m";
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
    UnifiedWriter(OutputBuffer& out, const ComparedDocuments& docs, bool color)
        : m_out(out),
          m_docs(docs),
          m_color(color),
          m_lines(make_event_format_writer(EventFormat::text, out)) {}

    void header() {
        file_line("--- ", m_docs.old_name);
        file_line("+++ ", m_docs.new_name);
    }

    void hunk(const std::vector<ChangeBlock>& blocks, const Hunk& hunk) {
        if (m_color) m_out.append(kCyan);
        // The streams leave out the equal head of both documents: lines
        // count from the documents' first events.
        std::size_t head = m_docs.head;
        m_out.append("@@ -", 4);
        write_hunk_range(m_out, head + hunk.old_begin, head + hunk.old_end);
        m_out.append(" +", 2);
        write_hunk_range(m_out, head + hunk.new_begin, head + hunk.new_end);
        m_out.append(" @@", 3);
        if (m_color) m_out.append(kReset);
        m_out.put(' ');
        position(change_position(blocks[hunk.first_block]));
        m_out.put(' ');
        std::string path = shortened_path(hunk.path);
        m_out.append(path.data(), path.size());
        m_out.put('\n');

        std::size_t i = hunk.old_begin;
        for (std::size_t k = hunk.first_block; k < hunk.end_block; ++k) {
            const ChangeBlock& block = blocks[k];
            for (; i < block.old_begin; ++i) line(' ', nullptr, m_docs.old_stream, i);
            for (; i < block.old_end; ++i) line('-', kRed, m_docs.old_stream, i);
            for (std::size_t j = block.new_begin; j < block.new_end; ++j)
                line('+', kGreen, m_docs.new_stream, j);
        }
        for (; i < hunk.old_end; ++i) line(' ', nullptr, m_docs.old_stream, i);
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
        if (block.old_begin != block.old_end) return m_docs.old_stream.position(block.old_begin);
        return position_at(m_docs.new_stream, block.new_begin);
    }

    void position(const StreamPosition& at) {
        m_out.append_number(at.line);
        m_out.put(':');
        m_out.append_number(at.column);
    }

    void line(char marker, const char* color, const EventStream& stream, std::size_t i) {
        bool colored = m_color && color != nullptr;
        if (colored) m_out.append(color);
        m_out.put(marker);
        m_fields.read(m_docs.pool.bytes(stream.shown(i)));
        write_event(*m_lines, m_fields, EventPosition());
        if (colored) m_out.append(kReset);
        m_out.put('\n');
    }

    OutputBuffer& m_out;
    const ComparedDocuments& m_docs;
    bool m_color;
    std::unique_ptr<EventFormatWriter> m_lines;
    RecordFields m_fields;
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
        m_out.append("}\n", 2);
    }

private:
    void place(const EventStream& stream, std::size_t index) {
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
            m_fields.read(m_docs.pool.bytes(stream.shown(i)));
            write_event(*m_events, m_fields, shown);
        }
        m_out.put(']');
    }

    OutputBuffer& m_out;
    const ComparedDocuments& m_docs;
    std::unique_ptr<EventFormatWriter> m_events;
    RecordFields m_fields;
};

}  // namespace

void write_unified(OutputBuffer& out, const ComparedDocuments& docs,
                   const std::vector<ChangeBlock>& blocks, const std::vector<Hunk>& hunks,
                   bool color) {
    UnifiedWriter writer(out, docs, color);
    writer.header();
    for (const Hunk& hunk : hunks) writer.hunk(blocks, hunk);
}

void write_jsonl(OutputBuffer& out, const ComparedDocuments& docs,
                 const std::vector<ChangeBlock>& blocks, const std::vector<Hunk>& hunks) {
    JsonlWriter writer(out, docs);
    for (const Hunk& hunk : hunks) {
        for (std::size_t k = hunk.first_block; k < hunk.end_block; ++k)
            writer.hunk(blocks[k], hunk);
    }
}
