// SPDX-License-Identifier: MIT
// InputReader: the parser owner that notes each event's kind, depth and
// where it begins onto a MergeInput. It may read a part of the input after
// a head of its own (the prolog and start tags of the elements open there)
// and before a tail (their end tags): only the events of the part are noted,
// where they stand in the input.
#ifndef XMLEVMERGE_INPUT_READER_H
#define XMLEVMERGE_INPUT_READER_H

#include <dvexpxml/xml_parser.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "events_in_progress.h"
#include "merge_input.h"

// Closes the segments of an input whose events are all noted: the first
// from the document's first byte (a byte-order mark is in no event's span),
// the last to its end (nor is whitespace after the root element).
inline void close_segments(MergeInput& input) {
    if (!input.begins.empty()) input.begins[0] = 0;
    input.begins.push_back(static_cast<ByteOffset>(input.bytes.size()));
}

// The owner of a parser that notes the events onto a MergeInput.
class InputReader : public XMLParser {
public:
    // Notes every event onto `input`, whose bytes are the ones parsed.
    InputReader(MergeInput& input, const char* encoding)
        : XMLParser(encoding, 1, 0), m_input(input) {
        // Byte spans only: the merge copies bytes and never asks a line.
        track_spans();
    }

    // Tells `progress` of the events as they are noted (parse_kept).
    void tell(EventsInProgress* progress) { m_progress = progress; }

    // Notes only the events that begin in bytes [begin, end) of what is
    // parsed (an empty one at `end` too), as if they began `shift` bytes
    // further on.
    void note_only(long long begin, long long end, long long shift) {
        m_first = begin;
        m_end = end;
        m_shift = shift;
    }

    void handle_start_element(void*, const char*, const char**) override {
        note(EventKind::start);
        ++m_depth;
    }
    void handle_end_element(void*, const char*) override {
        --m_depth;
        note(EventKind::end);
    }
    void handle_character_data(void*, const char*) override { note(EventKind::character_data); }
    void handle_cdata_section(void*, const char*) override { note(EventKind::cdata); }
    void handle_doctype(void*, const char*) override { note(EventKind::doctype); }
    void handle_comment(void*, const char*) override { note(EventKind::comment); }
    void handle_xmldecl(void*, const char** tokens) override;
    void handle_processing_instruction(void*, const char*, const char*) override {
        note(EventKind::pi);
    }

    // Closes the segments of the input read whole.
    void finish() { close_segments(m_input); }

private:
    void note(EventKind kind) {
        long long at = event_begin();
        // The end of an empty-element tag the part ends with is empty, at
        // the part's end, where the tail's first tag begins.
        bool in_part = at < m_end || (at == m_end && event_end() == at);
        if (at < m_first || !in_part) return;
        if (m_progress != nullptr && EventsInProgress::full(m_input))
            m_progress->make_room(m_input);
        m_input.kinds.push_back(kind);
        m_input.depths.push_back(m_depth);
        // Within the document, whose length the callers bound.
        ByteOffset begin = static_cast<ByteOffset>(at + m_shift);
        if (!m_input.begins.empty()) begin = std::max(begin, m_input.begins.back());
        m_input.begins.push_back(begin);
    }

    MergeInput& m_input;
    std::uint32_t m_depth = 0;
    long long m_first = 0;                                    // events noted from here
    long long m_end = std::numeric_limits<long long>::max();  // up to here
    long long m_shift = 0;                                    // added to where they begin
    EventsInProgress* m_progress = nullptr;                   // told of the events, if any
};

#endif  // XMLEVMERGE_INPUT_READER_H
