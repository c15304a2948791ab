// SPDX-License-Identifier: MIT
// The text lines: "start NAME ATTR=\"VALUE\"", "char \"TEXT\"", ...
#include <dvexpxml_tools/field_escape.h>
#include <dvexpxml_tools/text_event_format.h>

namespace {

// ` N="V"`... for a null-terminated name/value list; an unpaired last name as ` N`.
void write_pairs(OutputBuffer& out, const char** list) {
    // Stepping by two relies on the break below: {"a", "1", "b", null} gives ` a="1" b` and leaves
    // before `pair` could step over the terminator.
    for (const char** pair = list; pair[0] != nullptr; pair += 2) {
        out.put(' ');
        out.append(pair[0]);
        if (pair[1] == nullptr) break;
        out.put('=');
        write_quoted_text(out, pair[1]);
    }
}

}  // namespace

void TextEventFormat::begin(const EventPosition& at, const char* event) {
    if (at.shown) {
        m_out.append_number(at.line);
        m_out.put(':');
        m_out.append_number(at.column);
        m_out.put(' ');
        if (at.span_shown) {
            m_out.append_number(at.begin);
            m_out.put('-');
            m_out.append_number(at.end);
            m_out.put(' ');
        }
    }
    m_out.append(event);
}

void TextEventFormat::start_element(const EventPosition& at, const char* name,
                                    const char** attribs) {
    begin(at, "start");
    m_out.put(' ');
    m_out.append(name);
    write_pairs(m_out, attribs);
}

void TextEventFormat::end_element(const EventPosition& at, const char* name) {
    begin(at, "end");
    m_out.put(' ');
    m_out.append(name);
}

void TextEventFormat::text_event(const EventPosition& at, const char* event, const char* text) {
    begin(at, event);
    m_out.put(' ');
    write_quoted_text(m_out, text);
}

void TextEventFormat::xmldecl(const EventPosition& at, const char** tokens) {
    begin(at, "xmldecl");
    // No space is put first, because write_pairs() begins each pair with one.
    write_pairs(m_out, tokens);
}

void TextEventFormat::processing_instruction(const EventPosition& at, const char* target,
                                             const char* data) {
    begin(at, "pi");
    m_out.put(' ');
    m_out.append(target);
    m_out.put(' ');
    // A null data pointer is written as an empty text, so the line keeps its last field.
    write_quoted_text(m_out, data != nullptr ? data : "");
}
