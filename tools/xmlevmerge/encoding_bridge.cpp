// SPDX-License-Identifier: MIT
#include "encoding_bridge.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

bool starts_with(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

std::string upper(std::string_view text) {
    std::string name(text);
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

// Where the declaration's encoding value lies in `bytes` (ASCII markup):
// [begin, end) of the value, and of the whole pseudo-attribute with its blanks.
struct DeclaredEncoding {
    std::size_t value_begin = 0, value_end = 0;
    std::size_t attribute_begin = 0, attribute_end = 0;
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether `bytes` opens with an XML declaration: "<?xml" and a blank, not
// a processing instruction whose name begins so (<?xml-stylesheet ...?>).
bool opens_declaration(std::string_view bytes) {
    return starts_with(bytes, "<?xml") && bytes.size() > 5 && is_blank(bytes[5]);
}

std::optional<DeclaredEncoding> find_declared(std::string_view bytes, std::size_t from) {
    if (!opens_declaration(bytes.substr(from))) return std::nullopt;
    std::size_t close = bytes.find("?>", from);
    std::size_t at = bytes.find("encoding", from);
    if (close == std::string_view::npos || at == std::string_view::npos || at > close)
        return std::nullopt;
    DeclaredEncoding d;
    d.attribute_begin = at;
    while (d.attribute_begin > from && is_blank(bytes[d.attribute_begin - 1])) --d.attribute_begin;
    std::size_t quote = bytes.find_first_of("\"'", at);
    if (quote == std::string_view::npos || quote > close) return std::nullopt;
    std::size_t end = bytes.find(bytes[quote], quote + 1);
    if (end == std::string_view::npos || end > close) return std::nullopt;
    d.value_begin = quote + 1;
    d.value_end = end;
    d.attribute_end = end + 1;
    return d;
}

// Converts all of `in` with `cd`; with `references`, a character the target
// lacks becomes "&#N;" where `allowed` says it may stand. Nothing on failure.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ready() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    template <class Allowed>
    std::optional<std::string> convert(std::string_view in, bool references, Allowed allowed) {
        std::string out;
        char* src = const_cast<char*>(in.data());
        std::size_t left = in.size();
        for (int error; (error = run(src, left, out)) != 0;) {
            if (error != EILSEQ || !references) return std::nullopt;
            std::size_t at = in.size() - left;
            if (!allowed(at)) return std::nullopt;
            std::size_t length = 0;
            unsigned long code = decode_utf8(in.substr(at), length);
            if (length == 0) return std::nullopt;
            // The reference in the target's own characters (EBCDIC's are not ASCII).
            std::string reference = "&#" + std::to_string(code) + ";";
            char* ref = &reference[0];
            std::size_t ref_left = reference.size();
            if (run(ref, ref_left, out) != 0) return std::nullopt;
            src += length;
            left -= length;
        }
        return out;
    }

private:
    // Converts `left` bytes from `src` onto `out` until all are done or a
    // character cannot be; returns 0 or iconv's errno.
    int run(char*& src, std::size_t& left, std::string& out) {
        char buffer[4096];
        while (left > 0) {
            char* dst = buffer;
            std::size_t room = sizeof buffer;
            std::size_t done = iconv(m_cd, &src, &left, &dst, &room);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (done == static_cast<std::size_t>(-1) && errno != E2BIG) return errno;
        }
        return 0;
    }

    static unsigned long decode_utf8(std::string_view s, std::size_t& length) {
        unsigned char c = static_cast<unsigned char>(s[0]);
        length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (length > s.size() || c < 0xC0) {
            length = 0;
            return 0;
        }
        unsigned long code = length == 1 ? c : c & (0x3F >> (length - 1));
        for (std::size_t i = 1; i < length; ++i)
            code = code << 6 | (static_cast<unsigned char>(s[i]) & 0x3F);
        return code;
    }

    iconv_t m_cd;
};

// Where a character reference may stand in a UTF-8 document: in text and in
// a start tag's attribute values. Asked at increasing offsets.
class ReferencePlaces {
public:
    explicit ReferencePlaces(std::string_view text) : m_text(text) {}

    bool allowed(std::size_t at) {
        while (m_at < at) step();
        return m_state == State::text || m_state == State::value;
    }

private:
    enum class State { text, tag, value, other };

    void step() {
        std::string_view rest = m_text.substr(m_at);
        switch (m_state) {
            case State::text:
                if (rest[0] == '<') {
                    m_state = State::tag;
                    for (const char* const* c = kOthers; *c != nullptr; c += 2) {
                        if (starts_with(rest, c[0])) {
                            m_state = State::other;
                            m_close = c[1];
                        }
                    }
                }
                break;
            case State::tag:
                if (rest[0] == '"' || rest[0] == '\'') {
                    m_quote = rest[0];
                    m_state = State::value;
                } else if (rest[0] == '>') {
                    m_state = State::text;
                }
                break;
            case State::value:
                if (rest[0] == m_quote) m_state = State::tag;
                break;
            case State::other:
                if (starts_with(rest, m_close)) {
                    m_at += std::strlen(m_close);
                    m_state = State::text;
                    return;
                }
                break;
        }
        ++m_at;
    }

    // Constructs in which no reference stands, with what closes them.
    static constexpr const char* kOthers[] = {"<!--", "-->", "<![CDATA[", "]]>", "<?",   "?>",
                                              "<!",   ">",   "</",        ">",   nullptr};

    std::string_view m_text;
    std::size_t m_at = 0;
    State m_state = State::text;
    char m_quote = '"';
    const char* m_close = "";
};

constexpr const char* ReferencePlaces::kOthers[];

// The ASCII characters of a UTF-16 (`unit` 2) or UTF-32 (`unit` 4)
// document's start (others as '?'), enough to read its declaration.
std::string wide_head(std::string_view bytes, std::size_t unit, bool little_endian) {
    std::string ascii;
    for (std::size_t i = 0; i + unit <= bytes.size() && ascii.size() < 512; i += unit) {
        unsigned long code = 0;
        for (std::size_t k = 0; k < unit; ++k) {
            unsigned char byte = static_cast<unsigned char>(bytes[i + k]);
            code |= static_cast<unsigned long>(byte) << (8 * (little_endian ? k : unit - 1 - k));
        }
        ascii.push_back(code < 0x80 ? static_cast<char>(code) : '?');
    }
    return ascii;
}

// EBCDIC's line ends: NL (U+0085 in the code pages) and LF.
const char kEbcdicNextLine = '\x15';
const char kEbcdicLineFeed = '\x25';
const std::string_view kNextLineUtf8 = "\xC2\x85";

// The declaration at the start of an EBCDIC document, in ASCII (the
// characters a declaration is written in are alike in every EBCDIC page).
std::string ebcdic_head(std::string_view bytes) {
    std::string head(bytes.substr(0, 512));
    Converter converter("UTF-8", "IBM037");
    std::optional<std::string> ascii =
        converter.convert(head, false, [](std::size_t) { return false; });
    return ascii ? *ascii : std::string();
}

void note_ebcdic_line_ends(std::string_view bytes, DocumentEncoding& e) {
    bool next_line = bytes.find(kEbcdicNextLine) != std::string_view::npos;
    bool line_feed = bytes.find(kEbcdicLineFeed) != std::string_view::npos;
    e.line_end = line_feed && !next_line ? kEbcdicLineFeed : kEbcdicNextLine;
    e.mixed_line_ends = next_line && line_feed;
}

// Every `from` in `text` replaced by `to`.
std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (std::size_t found; (found = text.find(from, at)) != std::string_view::npos;
         at = found + from.size()) {
        out.append(text.substr(at, found - at));
        out.append(to);
    }
    out.append(text.substr(at));
    return out;
}

// A merged UTF-8 document made ready for an EBCDIC page: a NEL of another
// input (which the page would write as its NL, a line end) becomes a
// reference where one may stand, and each line end becomes NL where OURS
// ends its lines so. Nothing when a NEL stands where no reference may.
std::optional<std::string> ebcdic_ready(std::string_view utf8, const DocumentEncoding& ours,
                                        bool anywhere) {
    std::string out;
    out.reserve(utf8.size());
    ReferencePlaces places(utf8);
    std::size_t at = 0;
    for (std::size_t found; (found = utf8.find(kNextLineUtf8, at)) != std::string_view::npos;
         at = found + kNextLineUtf8.size()) {
        if (!anywhere && !places.allowed(found)) return std::nullopt;
        out.append(utf8.substr(at, found - at));
        out.append("&#133;");
    }
    out.append(utf8.substr(at));
    if (ours.line_end == kEbcdicNextLine) out = replaced(out, "\n", kNextLineUtf8);
    return out;
}

std::string declared_value(std::string_view bytes, std::size_t from) {
    std::optional<DeclaredEncoding> d = find_declared(bytes, from);
    return d ? std::string(bytes.substr(d->value_begin, d->value_end - d->value_begin))
             : std::string();
}

// Makes the declaration of `utf8` name `declared` (none when empty) and
// notes where it did so in `edit`; false when a declaration cannot take it.
bool rewrite_declared(std::string& utf8, const std::string& declared, DeclarationEdit& edit) {
    std::optional<DeclaredEncoding> d = find_declared(utf8, 0);
    if (d && declared.empty()) {
        edit = {d->attribute_begin, d->attribute_end - d->attribute_begin, 0};
        utf8.erase(d->attribute_begin, edit.removed);
    } else if (d) {
        edit = {d->value_begin, d->value_end - d->value_begin, declared.size()};
        utf8.replace(d->value_begin, edit.removed, declared);
    } else if (!declared.empty() && opens_declaration(utf8)) {
        // After the version's value, inside the declaration.
        std::size_t end = utf8.find("?>");
        std::size_t version = utf8.find("version");
        std::size_t quote = version < end ? utf8.find_first_of("\"'", version) : std::string::npos;
        std::size_t close = quote < end ? utf8.find(utf8[quote], quote + 1) : std::string::npos;
        if (close == std::string::npos || close > end) return false;
        std::string attribute = " encoding=\"" + declared + "\"";
        edit = {close + 1, 0, attribute.size()};
        utf8.insert(close + 1, attribute);
    }
    return true;
}

}  // namespace

DocumentEncoding document_encoding(std::string_view bytes) {
    DocumentEncoding e;
    if (starts_with(bytes, std::string_view("\xFF\xFE\0\0", 4)) ||
        starts_with(bytes, std::string_view("<\0\0\0", 4))) {
        e.name = "UTF-32LE";
        if (bytes[0] != '<') e.byte_order_mark = bytes.substr(0, 4);
        e.ascii_markup = false;
        e.declared = declared_value(wide_head(bytes.substr(e.byte_order_mark.size()), 4, true), 0);
        return e;
    }
    if (starts_with(bytes, std::string_view("\0\0\xFE\xFF", 4)) ||
        starts_with(bytes, std::string_view("\0\0\0<", 4))) {
        e.name = "UTF-32BE";
        if (bytes[3] != '<') e.byte_order_mark = bytes.substr(0, 4);
        e.ascii_markup = false;
        e.declared = declared_value(wide_head(bytes.substr(e.byte_order_mark.size()), 4, false), 0);
        return e;
    }
    if (starts_with(bytes, "\x4C\x6F\xA7\x94")) {
        e.ebcdic = true;
        e.ascii_markup = false;
        e.declared = declared_value(ebcdic_head(bytes), 0);
        e.name = upper(e.declared);
        note_ebcdic_line_ends(bytes, e);
        return e;
    }
    if (starts_with(bytes, "\xEF\xBB\xBF")) {
        e.byte_order_mark = bytes.substr(0, 3);
    } else if (starts_with(bytes, "\xFF\xFE") ||
               starts_with(bytes, std::string_view("<\0?\0", 4))) {
        e.name = "UTF-16LE";
        if (starts_with(bytes, "\xFF\xFE")) e.byte_order_mark = bytes.substr(0, 2);
        e.ascii_markup = false;
        e.declared = declared_value(wide_head(bytes.substr(e.byte_order_mark.size()), 2, true), 0);
        return e;
    } else if (starts_with(bytes, "\xFE\xFF") ||
               starts_with(bytes, std::string_view("\0<\0?", 4))) {
        e.name = "UTF-16BE";
        if (starts_with(bytes, "\xFE\xFF")) e.byte_order_mark = bytes.substr(0, 2);
        e.ascii_markup = false;
        e.declared = declared_value(wide_head(bytes.substr(e.byte_order_mark.size()), 2, false), 0);
        return e;
    }
    e.declared = declared_value(bytes, e.byte_order_mark.size());
    e.name = e.declared.empty() || !e.byte_order_mark.empty() ? "UTF-8" : upper(e.declared);
    return e;
}

bool same_byte_encoding(const DocumentEncoding& ours, const DocumentEncoding& base,
                        const DocumentEncoding& theirs) {
    return ours.ascii_markup && ours.name == base.name && ours.name == theirs.name &&
           base.ascii_markup && theirs.ascii_markup;
}

std::optional<Utf8Form> to_merge_utf8(std::string_view bytes, const DocumentEncoding& from,
                                      const std::string& ours_declared) {
    Converter converter("UTF-8", from.name.c_str());
    if (!converter.ready()) return std::nullopt;
    std::optional<std::string> utf8 = converter.convert(bytes.substr(from.byte_order_mark.size()),
                                                        false, [](std::size_t) { return false; });
    if (!utf8) return std::nullopt;
    Utf8Form form;
    // Both EBCDIC line ends are line feeds, as the library reads them.
    form.bytes = from.ebcdic ? replaced(*utf8, kNextLineUtf8, "\n") : std::move(*utf8);
    if (!rewrite_declared(form.bytes, ours_declared, form.edit)) return std::nullopt;
    return form;
}

std::optional<std::string> from_merge_utf8(std::string_view utf8, const DocumentEncoding& ours,
                                           bool anywhere) {
    if (ours.name == "UTF-8") return ours.byte_order_mark + std::string(utf8);
    Converter converter(ours.name.c_str(), "UTF-8");
    if (!converter.ready()) return std::nullopt;
    std::optional<std::string> ready;
    if (ours.ebcdic) {
        ready = ebcdic_ready(utf8, ours, anywhere);
        if (!ready) return std::nullopt;
        utf8 = *ready;
    }
    ReferencePlaces places(utf8);
    bool references = ours.ascii_markup || ours.ebcdic;  // UTF-16 holds every character
    std::optional<std::string> converted = converter.convert(
        utf8, references, [&](std::size_t at) { return anywhere || places.allowed(at); });
    if (!converted) return std::nullopt;
    return ours.byte_order_mark + *converted;
}
