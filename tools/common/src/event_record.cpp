// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/event_record.h>

#include <cstring>

// Splits a stored record, a kind byte followed by NUL-terminated strings, into field pointers and
// passes them to the writer call for that kind; read() has to run first, and the pointers lead
// into the record's own bytes, which must therefore outlive their use.
void RecordFields::read(const EventBytes& bytes) {
    m_kind = static_cast<EventKind>(bytes.data[0]);
    m_fields.clear();
    const char* end = bytes.data + bytes.length;
    for (const char* p = bytes.data + 1; p < end; p += std::strlen(p) + 1) m_fields.push_back(p);
    // Some writer calls get the list without a count, so this null entry marks its end. An empty
    // string is still a field: "a", NUL, NUL gives "a", "" and then null.
    m_fields.push_back(nullptr);
}

void write_event(EventFormatWriter& writer, RecordFields& fields, const EventPosition& at) {
    switch (fields.kind()) {
        case EventKind::start:
            return writer.start_element(at, fields[0], fields.from(1));
        case EventKind::end:
            return writer.end_element(at, fields[0]);
        case EventKind::character_data:
            return writer.text_event(at, event_names::character_data, fields[0]);
        case EventKind::cdata:
            return writer.text_event(at, event_names::cdata, fields[0]);
        case EventKind::comment:
            return writer.text_event(at, event_names::comment, fields[0]);
        case EventKind::doctype:
            return writer.text_event(at, event_names::doctype, fields[0]);
        case EventKind::xmldecl:
            return writer.xmldecl(at, fields.from(0));
        case EventKind::pi:
            return writer.processing_instruction(at, fields[0], fields[1]);
    }
}
