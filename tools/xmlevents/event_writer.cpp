#include "event_writer.h"

#include <array>
#include <cstddef>

namespace {

// What a byte needs inside a quoted field. Each escaper scans for the first
// byte that is not `pass` and writes the run before it in one piece.
enum ByteAction : unsigned char {
    pass = 0,    // written as it is
    stop,        // the terminating NUL
    short_form,  // backslash and one letter
    hex_form,    // text: \xHH; JSON: \u00HH
    multibyte    // JSON only: lead or stray byte of a UTF-8 sequence, checked
};

using ActionTable = std::array<ByteAction, 256>;

constexpr bool is_control(unsigned c) { return c < 0x20 || c == 0x7F; }

constexpr bool has_short_form_text(unsigned c) {
    return c == '\\' || c == '"' || c == '\n' || c == '\r' || c == '\t';
}

constexpr bool has_short_form_json(unsigned c) {
    return has_short_form_text(c) || c == '\b' || c == '\f';
}

constexpr ActionTable make_text_actions() {
    ActionTable table{};
    for (unsigned c = 0; c < 256; ++c) {
        if (c == 0)
            table[c] = stop;
        else if (has_short_form_text(c))
            table[c] = short_form;
        else if (is_control(c))
            table[c] = hex_form;
        else
            table[c] = pass;
    }
    return table;
}

constexpr ActionTable make_json_actions() {
    ActionTable table{};
    for (unsigned c = 0; c < 256; ++c) {
        if (c == 0)
            table[c] = stop;
        else if (has_short_form_json(c))
            table[c] = short_form;
        else if (is_control(c))
            table[c] = hex_form;
        else if (c >= 0x80)
            table[c] = multibyte;
        else
            table[c] = pass;
    }
    return table;
}

constexpr ActionTable kTextActions = make_text_actions();
constexpr ActionTable kJsonActions = make_json_actions();

// The letter after the backslash for bytes with a short form.
char short_form_letter(unsigned char c) {
    switch (c) {
        case '\n':
            return 'n';
        case '\r':
            return 'r';
        case '\t':
            return 't';
        case '\b':
            return 'b';
        case '\f':
            return 'f';
        default:
            return static_cast<char>(c);  // '\\' and '"' stand for themselves
    }
}

const char kHexDigits[] = "0123456789abcdef";

void write_hex_escape(OutputBuffer& out, unsigned char c, EventFormat format) {
    char escape[6] = {'\\', 'u', '0', '0', kHexDigits[c >> 4], kHexDigits[c & 0xF]};
    if (format == EventFormat::text) {
        escape[1] = 'x';
        out.append(escape, 2);
        out.append(escape + 4, 2);
    } else {
        out.append(escape, sizeof escape);
    }
}

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at `p` (2 to 4), 0 when there is
// none (stray continuation byte, overlong form, surrogate, beyond U+10FFFF,
// cut short). The NUL terminator is no continuation byte, so the look-ahead
// never passes the end of the text.
std::size_t utf8_sequence_length(const unsigned char* p) {
    unsigned char lead = p[0];
    if (lead >= 0xC2 && lead <= 0xDF) return is_continuation(p[1]) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        bool second_ok = lead == 0xE0   ? (p[1] >= 0xA0 && p[1] <= 0xBF)
                         : lead == 0xED ? (p[1] >= 0x80 && p[1] <= 0x9F)
                                        : is_continuation(p[1]);
        return second_ok && is_continuation(p[2]) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        bool second_ok = lead == 0xF0   ? (p[1] >= 0x90 && p[1] <= 0xBF)
                         : lead == 0xF4 ? (p[1] >= 0x80 && p[1] <= 0x8F)
                                        : is_continuation(p[1]);
        return second_ok && is_continuation(p[2]) && is_continuation(p[3]) ? 4 : 0;
    }
    return 0;
}

// Writes `text` with the escapes of `format`, without the quotes. The engine
// hands over well-formed UTF-8 only; should anything else ever reach a JSON
// line, each offending byte is written as U+FFFD so the line stays valid JSON.
void write_escaped(OutputBuffer& out, const char* text, EventFormat format) {
    const ActionTable& actions = format == EventFormat::text ? kTextActions : kJsonActions;
    const unsigned char* run = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* p = run;
    for (;;) {
        while (actions[*p] == pass) ++p;
        ByteAction action = actions[*p];
        if (action == multibyte) {
            std::size_t length = utf8_sequence_length(p);
            if (length != 0) {
                p += length;
                continue;
            }
        }
        out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
        if (action == stop) return;
        if (action == short_form) {
            out.put('\\');
            out.put(short_form_letter(*p));
        } else if (action == hex_form) {
            write_hex_escape(out, *p, format);
        } else {
            out.append("\\ufffd", 6);
        }
        run = ++p;
    }
}

}  // namespace

EventWriter::EventWriter(OutputBuffer& out, const EventWriterOptions& options, const char* encoding,
                         int keep_white)
    : XMLParser(encoding, keep_white, 0), m_out(out), m_options(options) {
    if (m_options.positions) track_positions();
}

void EventWriter::handle_start_element(void*, const char* name, const char** attribs) {
    begin_event("start");
    write_name(name);
    if (m_options.format == EventFormat::text) {
        write_text_pairs(attribs);
    } else {
        m_out.append(",\"attrs\":", 9);
        write_json_pairs(attribs);
    }
    end_event();
}

void EventWriter::handle_end_element(void*, const char* name) {
    begin_event("end");
    write_name(name);
    end_event();
}

void EventWriter::handle_character_data(void*, const char* text) { write_text_event("char", text); }

void EventWriter::handle_cdata_section(void*, const char* text) { write_text_event("cdata", text); }

void EventWriter::handle_doctype(void*, const char* text) { write_text_event("doctype", text); }

void EventWriter::handle_comment(void*, const char* text) { write_text_event("comment", text); }

void EventWriter::handle_xmldecl(void*, const char** tokens) {
    begin_event("xmldecl");
    if (m_options.format == EventFormat::text) {
        write_text_pairs(tokens);
    } else {
        m_out.append(",\"tokens\":", 10);
        write_json_array(tokens);
    }
    end_event();
}

void EventWriter::handle_processing_instruction(void*, const char* target, const char* data) {
    begin_event("pi");
    if (m_options.format == EventFormat::text) {
        m_out.put(' ');
        m_out.append(target);
        m_out.put(' ');
    } else {
        m_out.append(",\"target\":", 10);
        write_quoted(target);
        m_out.append(",\"data\":", 8);
    }
    write_quoted(data != nullptr ? data : "");
    end_event();
}

void EventWriter::begin_event(const char* event) {
    if (m_options.format == EventFormat::text) {
        if (m_options.positions) {
            m_out.append_number(event_line());
            m_out.put(':');
            m_out.append_number(event_column());
            m_out.put(' ');
        }
        m_out.append(event);
        return;
    }
    m_out.append("{\"event\":\"", 10);
    m_out.append(event);
    m_out.put('"');
    if (m_options.positions) {
        m_out.append(",\"line\":", 8);
        m_out.append_number(event_line());
        m_out.append(",\"column\":", 10);
        m_out.append_number(event_column());
    }
}

void EventWriter::write_text_event(const char* event, const char* text) {
    begin_event(event);
    if (m_options.format == EventFormat::text) {
        m_out.put(' ');
    } else {
        m_out.append(",\"text\":", 8);
    }
    write_quoted(text);
    end_event();
}

void EventWriter::write_name(const char* name) {
    if (m_options.format == EventFormat::text) {
        m_out.put(' ');
        m_out.append(name);
    } else {
        m_out.append(",\"name\":", 8);
        write_quoted(name);
    }
}

void EventWriter::write_quoted(const char* text) {
    m_out.put('"');
    write_escaped(m_out, text, m_options.format);
    m_out.put('"');
}

void EventWriter::write_text_pairs(const char** list) {
    for (const char** pair = list; pair[0] != nullptr; pair += 2) {
        m_out.put(' ');
        m_out.append(pair[0]);
        if (pair[1] == nullptr) break;
        m_out.put('=');
        write_quoted(pair[1]);
    }
}

void EventWriter::write_json_pairs(const char** attribs) {
    m_out.put('[');
    for (const char** pair = attribs; pair[0] != nullptr; pair += 2) {
        if (pair != attribs) m_out.put(',');
        m_out.put('[');
        write_quoted(pair[0]);
        m_out.put(',');
        write_quoted(pair[1]);
        m_out.put(']');
    }
    m_out.put(']');
}

void EventWriter::write_json_array(const char** list) {
    m_out.put('[');
    for (const char** item = list; *item != nullptr; ++item) {
        if (item != list) m_out.put(',');
        write_quoted(*item);
    }
    m_out.put(']');
}

void EventWriter::end_event() {
    if (m_options.format == EventFormat::jsonl) m_out.put('}');
    m_out.put('\n');
}
