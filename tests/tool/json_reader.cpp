// SPDX-License-Identifier: MIT
#include "json_reader.h"

#include <cstring>

namespace {

// Parses one JSON text strictly into a tree of JsonValue, and turns such a tree into a string for
// comparison. The reader is a recursive descent over a single position, m_at: read_value picks a
// reader by the next byte, and arrays and objects call it again for their contents. Readers return
// false on failure after recording a reason, and that result passes up to read_document, which
// adds the byte offset. Strings are stored decoded, while numbers and literals keep their
// spelling.
class JsonReader {
public:
    // Keeps a reference, so the text must outlive the reader.
    explicit JsonReader(const std::string& text) : m_text(text) {}

    bool read_document(JsonValue& value, std::string& error) {
        skip_space();
        // Whitespace may follow the value, but nothing else. If the value was read and bytes
        // remain, no reason has been recorded, which is how "trailing bytes" is chosen below.
        bool ok = read_value(value) && (skip_space(), m_at == m_text.size());
        if (!ok) {
            error =
                (m_error.empty() ? "trailing bytes" : m_error) + " at byte " + std::to_string(m_at);
        }
        return ok;
    }

private:
    // The first reason wins, so an outer reader cannot replace the more exact one from an inner
    // reader. A bad escape in a member name stays "unknown escape" although read_object then
    // reports "member name expected".
    bool fail(const char* why) {
        if (m_error.empty()) m_error = why;
        return false;
    }

    // The next byte as 0 to 255, or -1 at the end. The cast keeps bytes from 0x80 up from turning
    // negative and being mistaken for the end.
    int peek() const {
        return m_at < m_text.size() ? static_cast<unsigned char>(m_text[m_at]) : -1;
    }

    void skip_space() {
        while (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r') ++m_at;
    }

    bool take(char c) {
        if (peek() != static_cast<unsigned char>(c)) return false;
        ++m_at;
        return true;
    }

    bool read_literal(const char* word, JsonValue::Kind kind, JsonValue& value) {
        std::size_t length = std::strlen(word);
        // Compares just the length of the word, so "truex" passes here and the caller then rejects
        // the "x".
        if (m_text.compare(m_at, length, word) != 0) return fail("unknown literal");
        m_at += length;
        value.kind = kind;
        value.text = word;
        return true;
    }

    bool read_value(JsonValue& value) {
        switch (peek()) {
            case '{':
                return read_object(value);
            case '[':
                return read_array(value);
            case '"':
                value.kind = JsonValue::Kind::string;
                return read_string(value.text);
            case 't':
                return read_literal("true", JsonValue::Kind::boolean, value);
            case 'f':
                return read_literal("false", JsonValue::Kind::boolean, value);
            case 'n':
                return read_literal("null", JsonValue::Kind::null, value);
            default:
                // Also reached at the end of the text and for a stray byte, where read_number
                // reports "value expected".
                return read_number(value);
        }
    }

    bool read_digits() {
        std::size_t start = m_at;
        while (peek() >= '0' && peek() <= '9') ++m_at;
        return m_at > start;
    }

    bool read_number(JsonValue& value) {
        std::size_t start = m_at;
        take('-');
        // A zero must stand alone before a fraction or exponent: "0.5" and "-0" pass, "01" does
        // not.
        if (take('0')) {
            if (peek() >= '0' && peek() <= '9') return fail("leading zero");
        } else if (!read_digits()) {
            return fail("value expected");
        }
        if (take('.') && !read_digits()) return fail("digits expected after '.'");
        if (take('e') || take('E')) {
            // Takes at most one sign, so "1e+-5" fails for lack of digits.
            if (!take('+')) take('-');
            if (!read_digits()) return fail("digits expected in exponent");
        }
        value.kind = JsonValue::Kind::number;
        // The number is kept as written and not converted, so no precision is lost, but "1.0" and
        // "1" stay different.
        value.text = m_text.substr(start, m_at - start);
        return true;
    }

    bool read_array(JsonValue& value) {
        value.kind = JsonValue::Kind::array;
        ++m_at;
        skip_space();
        // An empty array is accepted only here, before the first item. After a comma a value must
        // follow, so "[1,]" fails.
        if (take(']')) return true;
        for (;;) {
            value.items.emplace_back();
            skip_space();
            if (!read_value(value.items.back())) return false;
            skip_space();
            if (take(']')) return true;
            if (!take(',')) return fail("',' or ']' expected");
        }
    }

    bool read_object(JsonValue& value) {
        value.kind = JsonValue::Kind::object;
        ++m_at;
        skip_space();
        if (take('}')) return true;
        for (;;) {
            // Members are appended in the order read, and a repeated name is kept as a further
            // member.
            value.members.emplace_back();
            skip_space();
            // The quote is tested first because read_string skips its opening byte without looking
            // at it.
            if (peek() != '"' || !read_string(value.members.back().first)) {
                return fail("member name expected");
            }
            skip_space();
            if (!take(':')) return fail("':' expected");
            skip_space();
            if (!read_value(value.members.back().second)) return false;
            skip_space();
            if (take('}')) return true;
            if (!take(',')) return fail("',' or '}' expected");
        }
    }

    bool read_hex4(unsigned& unit) {
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            int c = peek();
            unsigned digit;
            if (c >= '0' && c <= '9')
                digit = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<unsigned>(c - 'A' + 10);
            else
                return fail("four hex digits expected");
            // For "00e9" the unit goes 0, 0, 14, then 14 * 16 + 9 = 233.
            unit = unit * 16 + digit;
            ++m_at;
        }
        return true;
    }

    // Writes a code point in the shortest UTF-8 form, six bits to each continuation byte. U+20AC
    // takes the three-byte branch and gives E2 82 AC.
    static void append_utf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // \uXXXX, with a surrogate pair taken as one code point.
    bool read_unicode_escape(std::string& out) {
        unsigned unit;
        if (!read_hex4(unit)) return false;
        // A low surrogate is valid only right after a high one, where the code below consumes it.
        if (unit >= 0xDC00 && unit <= 0xDFFF) return fail("lone low surrogate");
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            unsigned low;
            if (!take('\\') || !take('u') || !read_hex4(low) || low < 0xDC00 || low > 0xDFFF) {
                return fail("high surrogate without low surrogate");
            }
            // Each half carries ten bits. For D83D and DE00 this is 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, unit);
        return true;
    }

    // Starts on the byte after the backslash, which read_string has already passed, and appends
    // the decoded character.
    bool read_escape(std::string& out) {
        int c = peek();
        ++m_at;
        switch (c) {
            case '"':
                out += '"';
                return true;
            case '\\':
                out += '\\';
                return true;
            case '/':
                out += '/';
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                return read_unicode_escape(out);
            default:
                return fail("unknown escape");
        }
    }

    // One well-formed UTF-8 sequence of two to four bytes, copied to `out`.
    bool read_multibyte(std::string& out) {
        unsigned lead = static_cast<unsigned>(peek());
        std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // Rejects stray continuation bytes (0x80 to 0xBF), C0 and C1, which could only begin
        // overlong forms, and leads beyond U+10FFFF.
        if (lead < 0xC2 || lead > 0xF4) return fail("invalid UTF-8 lead byte");
        if (m_at + length > m_text.size()) return fail("UTF-8 sequence cut short");
        // Keeps the payload bits of the lead byte: five for length 2, four for length 3, three for
        // length 4.
        unsigned cp = lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) {
            unsigned byte = static_cast<unsigned char>(m_text[m_at + i]);
            if ((byte & 0xC0) != 0x80) return fail("invalid UTF-8 continuation byte");
            cp = (cp << 6) | (byte & 0x3F);
        }
        // The smallest code point that needs each length. A lower one is overlong: E0 80 AF
        // decodes to 0x2F, below 0x800.
        static const unsigned kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return fail("invalid UTF-8 sequence");
        }
        out.append(m_text, m_at, length);
        // The position moves only after the whole sequence has passed, so an error offset points
        // at its lead byte.
        m_at += length;
        return true;
    }

    // Must be called on the opening quote. It appends to `out` without clearing it, so callers
    // pass an empty string.
    bool read_string(std::string& out) {
        ++m_at;
        for (;;) {
            int c = peek();
            if (c < 0) return fail("unterminated string");
            if (c == '"') break;
            if (c < 0x20) return fail("unescaped control byte in string");
            if (c == '\\') {
                ++m_at;
                if (!read_escape(out)) return false;
            } else if (c >= 0x80) {
                if (!read_multibyte(out)) return false;
            } else {
                out += static_cast<char>(c);
                ++m_at;
            }
        }
        ++m_at;
        return true;
    }

    const std::string& m_text;
    std::size_t m_at = 0;
    std::string m_error;
};

}  // namespace

// Returns the first member with this name, or null if there is none. The pointer refers into this
// value and lasts only as long as its members stay unchanged.
const JsonValue* JsonValue::member(const std::string& key) const {
    for (const auto& m : members) {
        if (m.first == key) return &m.second;
    }
    return nullptr;
}

bool parse_json(const std::string& text, JsonValue& value, std::string& error) {
    // Clears what an earlier parse left, since the readers append to the text, items and members.
    value = JsonValue();
    return JsonReader(text).read_document(value, error);
}

// Builds a comparison string, not valid JSON: names are unquoted, decoded text is not escaped
// again, and a comma follows every item. Member order still counts.
std::string canonical_json(const JsonValue& value) {
    switch (value.kind) {
        case JsonValue::Kind::string:
            return "\"" + value.text + "\"";
        case JsonValue::Kind::array: {
            std::string out = "[";
            for (const JsonValue& item : value.items) out += canonical_json(item) + ",";
            return out + "]";
        }
        case JsonValue::Kind::object: {
            std::string out = "{";
            for (const auto& member : value.members) {
                // Positions are dropped at every depth, so values that differ only in these
                // members give the same string.
                if (member.first == "line" || member.first == "column") continue;
                out += member.first + ":" + canonical_json(member.second) + ",";
            }
            return out + "}";
        }
        default:
            // Numbers, booleans and null come out as they were spelled in the input.
            return value.text;
    }
}
