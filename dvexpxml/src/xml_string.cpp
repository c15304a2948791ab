// SPDX-License-Identifier: MIT
// XMLString: the formatter, and the silent trace hook.
//
// Every rendering goes through a bounded writer over the object's one block,
// so no operation can write past it: what does not fit is cut at the block's
// end and the text stays NUL-terminated. Pieces are copied with memcpy and
// formats applied with snprintf; nothing is allocated after construction.
#include <dvexpxml/xml_string.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "xml_block.h"
#include "xml_bytes.h"

const char XMLString::SPACE = ' ';
const char XMLString::TAB = '\t';
const char XMLString::LF = '\n';
const char XMLString::CR = '\r';

namespace {

// Size of the local area that holds the first characters of a text for fmtstring.
constexpr std::size_t kScratchSize = 4096;

// Appends pieces of text into a fixed block of at least one byte, keeping the
// last byte for the NUL; a piece that does not fit is cut at the block's end.
class BoundedWriter {
public:
    BoundedWriter(char* block, std::size_t size)
        : m_begin(block), m_pos(block), m_last(block + size - 1) {}

    // Appends `n` bytes of `text` (NUL bytes included), as many as fit.
    void append(const char* text, std::size_t n) {
        const std::size_t take = std::min(n, room());
        std::memcpy(m_pos, text, take);
        m_pos += take;
    }

    // Appends the NUL-terminated `text`, as much as fits; reads no further.
    void append(const char* text) { append(text, strnlen(text, room())); }

    // Bytes that can still be appended before the block is full.
    std::size_t room() const { return static_cast<std::size_t>(m_last - m_pos); }

    // Terminates the text and returns its length.
    std::size_t finish() {
        *m_pos = '\0';
        return static_cast<std::size_t>(m_pos - m_begin);
    }

private:
    char* m_begin;
    char* m_pos;
    char* const m_last;  // the byte kept for the NUL
};

// Writes the visible form of a whitespace byte: "#" and its two hex digits.
void write_code(BoundedWriter& out, char c) {
    static const char kHex[] = "0123456789abcdef";
    const unsigned byte = static_cast<unsigned char>(c);
    const char code[3] = {'#', kHex[byte >> 4], kHex[byte & 15]};
    out.append(code, sizeof code);
}

// Writes `count` bytes of `text` with the whitespace bytes made visible. Each
// input byte yields at least one output byte, so input beyond the room left
// can never show and is not read.
void write_visible(BoundedWriter& out, const char* text, std::size_t count) {
    count = std::min(count, out.room());
    std::size_t run = 0;  // start of the run of bytes copied as they are
    for (std::size_t i = 0; i < count; ++i) {
        if (dvexpxml::detail::is_own_white(text[i])) {
            out.append(text + run, i - run);
            write_code(out, text[i]);
            run = i + 1;
        }
    }
    out.append(text + run, count - run);
}

// Writes "<open>name", the attributes (" n=\"v\"", then ", n=\"v\"") and `close`.
void write_tag(BoundedWriter& out, const char* open, const char* name, const char** attribs,
               const char* close) {
    out.append(open);
    out.append(name);
    for (const char** pair = attribs; pair[0] != nullptr; pair += 2) {
        out.append(pair == attribs ? " " : ", ");
        out.append(pair[0]);
        out.append("=\"");
        out.append(pair[1]);
        out.append("\"");
    }
    out.append(close);
}

// Applies the caller's printf `format` to `arg` in a block of `size` (>= 1)
// bytes; snprintf cuts what does not fit. Returns the length written.
template <typename Arg>
std::size_t print_bounded(char* block, std::size_t size, const char* format, Arg arg) {
    const int wanted = std::snprintf(block, size, format, arg);
    if (wanted < 0) {  // an encoding error: leave the empty text
        block[0] = '\0';
        return 0;
    }
    return std::min(static_cast<std::size_t>(wanted), size - 1);
}

// A count from the caller as a size; a negative count is taken as 0.
std::size_t count_or_zero(int count) { return count > 0 ? static_cast<std::size_t>(count) : 0; }

}  // namespace

// A block of at least one byte keeps every result NUL-terminated, even for a
// capacity of 0 or less. Only the first byte is set: the rest is written by
// each operation as far as its result goes.
XMLString::XMLString(int capacity) : m_buffer(nullptr), m_length(0), m_capacity(capacity) {
    m_buffer = static_cast<char*>(std::malloc(block_size()));
    if (m_buffer == nullptr) dvexpxml::detail::out_of_memory();
    m_buffer[0] = '\0';
}

XMLString::~XMLString() { std::free(m_buffer); }

std::size_t XMLString::block_size() const {
    return m_capacity > 0 ? static_cast<std::size_t>(m_capacity) : 1;
}

// Every operation records the length of its result, also those for which no
// caller reads it (fmtdecl, fmtcdata, both fmtchar, fmtint, fmtstring): one
// rule for all keeps length() meaningful. A length is below the capacity.
char* XMLString::result(std::size_t length) {
    m_length = static_cast<int>(length);
    return m_buffer;
}

char* XMLString::xmlformat(const char* text) {
    BoundedWriter out(m_buffer, block_size());
    write_visible(out, text, strnlen(text, out.room()));
    return result(out.finish());
}

char* XMLString::xmlformat(const char* text, int count) {
    BoundedWriter out(m_buffer, block_size());
    write_visible(out, text, count_or_zero(count));
    return result(out.finish());
}

char* XMLString::fmtstart(const char* name, const char** attribs) {
    BoundedWriter out(m_buffer, block_size());
    write_tag(out, "<", name, attribs, ">");
    return result(out.finish());
}

char* XMLString::fmtdecl(const char* name, const char** attribs) {
    BoundedWriter out(m_buffer, block_size());
    write_tag(out, "<?", name, attribs, "?>");
    return result(out.finish());
}

char* XMLString::fmtend(const char* name) {
    BoundedWriter out(m_buffer, block_size());
    out.append("</");
    out.append(name);
    out.append(">");
    return result(out.finish());
}

char* XMLString::fmtcdata(const char* text) {
    BoundedWriter out(m_buffer, block_size());
    out.append("<![CDATA[");
    out.append(text);
    out.append("]]>");
    return result(out.finish());
}

// A text longer than capacity - 4 keeps that many characters and gets "...",
// filling the block exactly. Below a capacity of 4 the cut-off point stays at
// 0 and a text that is not empty shows as much of "..." as fits.
char* XMLString::fmtchar(const char* text) {
    const std::size_t cut_at = m_capacity > 4 ? static_cast<std::size_t>(m_capacity) - 4 : 0;
    const std::size_t n = strnlen(text, cut_at + 1);
    BoundedWriter out(m_buffer, block_size());
    if (n > cut_at) {
        out.append(text, cut_at);
        out.append("...", 3);
    } else {
        out.append(text, n);
    }
    return result(out.finish());
}

// Like strncpy followed by a NUL at `count`: a shorter text is padded with
// NUL bytes. A count past the block is cut at its last byte.
char* XMLString::fmtchar(const char* text, int count) {
    const std::size_t limit = std::min(count_or_zero(count), block_size() - 1);
    const std::size_t n = strnlen(text, limit);
    std::memcpy(m_buffer, text, n);
    std::memset(m_buffer + n, '\0', limit - n + 1);
    return result(n);
}

char* XMLString::fmtint(char* format, int value) {
    return result(print_bounded(m_buffer, block_size(), format, value));
}

// The format needs a NUL-terminated argument. A text that ends within `count`
// characters is one already and is used as it is; otherwise its first `count`
// characters are copied to a local area, cut at its size.
char* XMLString::fmtstring(char* format, const char* text, int count) {
    const std::size_t wanted = count_or_zero(count);
    if (strnlen(text, wanted) < wanted || text[wanted] == '\0') return print_text(format, text);
    char scratch[kScratchSize];
    const std::size_t n = std::min(wanted, kScratchSize - 1);
    std::memcpy(scratch, text, n);
    scratch[n] = '\0';
    return print_text(format, scratch);
}

// The whole text is NUL-terminated already: no copy, whatever its length.
char* XMLString::fmtstring(char* format, const char* text) { return print_text(format, text); }

char* XMLString::print_text(const char* format, const char* text) {
    return result(print_bounded(m_buffer, block_size(), format, text));
}

// The trace hook is silent: it reads neither its format nor its arguments.
void XMLtrace(char*, ...) {}
