// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/event_options.h>
#include <dvexpxml_tools/field_escape.h>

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

void write_quoted_text(OutputBuffer& out, const char* text) {
    out.put('"');
    write_escaped(out, text, EventFormat::text);
    out.put('"');
}

void write_escaped_text(OutputBuffer& out, const char* text) {
    write_escaped(out, text, EventFormat::text);
}

void write_quoted_json(OutputBuffer& out, const char* text) {
    out.put('"');
    write_escaped(out, text, EventFormat::jsonl);
    out.put('"');
}
