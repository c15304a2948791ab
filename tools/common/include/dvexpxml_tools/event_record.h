// SPDX-License-Identifier: MIT
// Reading an interned record back into fields, and writing it in one of
// xmlevents' formats.
#ifndef DVEXPXML_TOOLS_EVENT_RECORD_H
#define DVEXPXML_TOOLS_EVENT_RECORD_H

#include <dvexpxml_tools/event_format.h>
#include <dvexpxml_tools/event_pool.h>

#include <vector>

// The fields of one record: pointers into the pool, null-terminated list.
class RecordFields {
public:
    // Splits `bytes` (kind byte, NUL-ended fields).
    void read(const EventBytes& bytes);
    // The record's kind.
    EventKind kind() const { return m_kind; }
    // Field `i` (name, text, target, ...).
    const char* operator[](std::size_t i) const { return m_fields[i]; }
    // Fields from `i` on, null-terminated (attributes, tokens).
    const char** from(std::size_t i) { return m_fields.data() + i; }
    // How many fields there are.
    std::size_t count() const { return m_fields.size() - 1; }

private:
    EventKind m_kind = EventKind::start;
    std::vector<const char*> m_fields;  // reused from record to record
};

// Writes the event `fields` with `writer`, at `at`.
void write_event(EventFormatWriter& writer, RecordFields& fields, const EventPosition& at);

#endif  // DVEXPXML_TOOLS_EVENT_RECORD_H
