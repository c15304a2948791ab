// SPDX-License-Identifier: MIT
// The JSON objects of the event lines: {"event":"start","name":"a",...}
#include <dvexpxml_tools/field_escape.h>
#include <dvexpxml_tools/jsonl_event_format.h>

namespace {

// An attribute list (name, value, ..., null) as a JSON array of pairs.
void write_pairs(OutputBuffer& out, const char** attribs) {
    // Attributes a="1" and b="2" give [["a","1"],["b","2"]], in the order of the list; an empty
    // list gives []. The null that ends the list must stand where a name would, because values are
    // not tested.
    out.put('[');
    for (const char** pair = attribs; pair[0] != nullptr; pair += 2) {
        if (pair != attribs) out.put(',');
        out.put('[');
        write_quoted_json(out, pair[0]);
        out.put(',');
        write_quoted_json(out, pair[1]);
        out.put(']');
    }
    out.put(']');
}

// A null-terminated list of strings as a JSON array.
void write_array(OutputBuffer& out, const char** list) {
    out.put('[');
    for (const char** item = list; *item != nullptr; ++item) {
        if (item != list) out.put(',');
        write_quoted_json(out, *item);
    }
    out.put(']');
}

}  // namespace

// Leaves the object open: each caller adds its own members, every one starting with a comma, and
// then writes the closing brace.
void JsonlEventFormat::begin(const EventPosition& at, const char* event) {
    // The number is the length of the literal in bytes without its escapes, here and in the calls
    // below, and has to change along with the text.
    m_out.append("{\"event\":\"", 10);
    // Written without escaping, so the event name must not hold quotes, backslashes or control
    // characters.
    m_out.append(event);
    m_out.put('"');
    if (at.shown) {
        m_out.append(",\"line\":", 8);
        m_out.append_number(at.line);
        m_out.append(",\"column\":", 10);
        m_out.append_number(at.column);
        // The byte span is nested under `shown`: setting span_shown alone writes nothing.
        if (at.span_shown) {
            m_out.append(",\"begin\":", 9);
            m_out.append_number(at.begin);
            m_out.append(",\"end\":", 7);
            m_out.append_number(at.end);
        }
    }
}

void JsonlEventFormat::start_element(const EventPosition& at, const char* name,
                                     const char** attribs) {
    begin(at, "start");
    m_out.append(",\"name\":", 8);
    write_quoted_json(m_out, name);
    m_out.append(",\"attrs\":", 9);
    write_pairs(m_out, attribs);
    m_out.put('}');
}

void JsonlEventFormat::end_element(const EventPosition& at, const char* name) {
    begin(at, "end");
    m_out.append(",\"name\":", 8);
    write_quoted_json(m_out, name);
    m_out.put('}');
}

// Serves every event that carries a single string; the caller supplies the event name, which goes
// through begin() unescaped, while the text is escaped.
void JsonlEventFormat::text_event(const EventPosition& at, const char* event, const char* text) {
    begin(at, event);
    m_out.append(",\"text\":", 8);
    write_quoted_json(m_out, text);
    m_out.put('}');
}

void JsonlEventFormat::xmldecl(const EventPosition& at, const char** tokens) {
    begin(at, "xmldecl");
    m_out.append(",\"tokens\":", 10);
    write_array(m_out, tokens);
    m_out.put('}');
}

void JsonlEventFormat::processing_instruction(const EventPosition& at, const char* target,
                                              const char* data) {
    begin(at, "pi");
    m_out.append(",\"target\":", 10);
    write_quoted_json(m_out, target);
    m_out.append(",\"data\":", 8);
    // A null `data` is written as an empty string, so the member is present in every "pi" object.
    write_quoted_json(m_out, data != nullptr ? data : "");
    m_out.put('}');
}
