// SPDX-License-Identifier: MIT
// The pending-text buffer (replace, append, trims, marker removal, line-end
// normalisation), the substring search on the scratch block and the markup
// detectors. Block growth is xml_block.h's, the byte classes xml_bytes.h's.
#include <dvexpxml/xml_parser.h>

#include <climits>
#include <cstring>

#include "xml_block.h"
#include "xml_bytes.h"
#include "xml_markers.h"

using dvexpxml::detail::ensure_room;
using dvexpxml::detail::ensure_room_doubling;
using dvexpxml::detail::out_of_memory;

namespace {

// Whether `c` is one of the first `max_bytes` bytes of lex_xml_whiteset
// (read at each use; the set may be shorter). NUL is never whitespace.
// While the variable still points to the library's own set, which nothing
// can rewrite, the byte table answers without walking the set.
bool in_whiteset(char c, int max_bytes) {
    const char* set = lex_xml_whiteset;
    if (dvexpxml::detail::own_whiteset() && max_bytes >= 4)
        return dvexpxml::detail::is_own_white(c);
    for (int i = 0; i < max_bytes && set[i] != '\0'; ++i) {
        if (set[i] == c) return true;
    }
    return false;
}

// The trailing trim and is_whitespace compare the set's first four bytes;
// the leading trim takes the whole set.
const int kWhiteBytes = 4;
const int kWholeSet = INT_MAX;

// The whitespace bytes at the start of `text` (at most `length`); the set is
// looked up once, not at every byte.
int leading_white(const char* text, int length, int max_bytes) {
    int n = 0;
    if (dvexpxml::detail::own_whiteset()) {
        while (n < length && dvexpxml::detail::is_own_white(text[n])) ++n;
    } else {
        while (n < length && in_whiteset(text[n], max_bytes)) ++n;
    }
    return n;
}

// The length of `text` (of `length` bytes) without its trailing whitespace.
int end_without_white(const char* text, int length, int max_bytes) {
    int end = length > 0 ? length : 0;
    if (dvexpxml::detail::own_whiteset()) {
        while (end > 0 && dvexpxml::detail::is_own_white(text[end - 1])) --end;
    } else {
        while (end > 0 && in_whiteset(text[end - 1], max_bytes)) --end;
    }
    return end;
}

// A length below zero describes no bytes at all; treating it as empty keeps
// every copy and search inside the caller's text.
unsigned byte_count(int length) { return length > 0 ? static_cast<unsigned>(length) : 0; }

// Copies the first `n` bytes of `src` to `dst`; a NUL among them ends the
// copy and the rest of the `n` destination bytes become NUL.
void copy_bounded(char* dst, const char* src, unsigned n) {
    if (n == 0) return;
    const void* nul = std::memchr(src, '\0', n);
    if (nul == nullptr) {
        std::memcpy(dst, src, n);
        return;
    }
    unsigned copied = static_cast<unsigned>(static_cast<const char*>(nul) - src);
    std::memcpy(dst, src, copied);
    std::memset(dst + copied, '\0', n - copied);
}

// The in-place edits below write a terminator without growing. If the text
// block could not be obtained at construction (null, capacity 0), it is
// obtained here, empty, as any growth would do; a refusal ends the process.
void obtain_if_missing(char*& block, unsigned& capacity) {
    if (capacity != 0) return;
    block = ensure_room(block, capacity, 0);
    block[0] = '\0';
}

// Gives a text of `length` bytes in `block` room for `n` bytes more and its
// NUL; returns the length it will then have. That length must still fit an
// int; a longer construct cannot be measured and is treated like running
// out of memory.
unsigned room_to_append(char*& block, unsigned& capacity, int length, unsigned n) {
    if (static_cast<long long>(length) + n > INT_MAX) out_of_memory();
    const unsigned new_len = static_cast<unsigned>(length) + n;
    block = ensure_room_doubling(block, capacity, new_len);
    return new_len;
}

// The first two bytes of `text` (fewer before a NUL), NUL-terminated, in the
// scratch block; the element detectors look at nothing more.
const char* two_byte_window(char*& scratch, unsigned& capacity, const char* text) {
    const unsigned kWindow = 2;
    scratch = ensure_room(scratch, capacity, kWindow);
    copy_bounded(scratch, text, kWindow);
    scratch[kWindow] = '\0';
    return scratch;
}

}  // namespace

void* XMLParser::buf_ensure_room(void* block, unsigned& capacity, unsigned element_size,
                                 unsigned needed) {
    return dvexpxml::detail::ensure_room(block, capacity, element_size, needed);
}

void XMLParser::buf_init(const char* text, int length) {
    const unsigned n = byte_count(length);
    m_buf = ensure_room(m_buf, m_buf_size, n);
    copy_bounded(m_buf, text, n);
    m_buf[n] = '\0';
    m_buf_len = static_cast<int>(n);
}

void XMLParser::buf_append(const char* text, int length) {
    const unsigned n = byte_count(length);
    const unsigned new_len = room_to_append(m_buf, m_buf_size, m_buf_len, n);
    copy_bounded(m_buf + m_buf_len, text, n);
    m_buf_len = static_cast<int>(new_len);
    m_buf[m_buf_len] = '\0';
}

// XML has no NUL character: the engine rejects one, raw or as a reference,
// in every encoding, so its chunks need no search for one before the copy.
void XMLParser::buf_append_engine_text(const char* text, int length) {
    const unsigned n = byte_count(length);
    const unsigned new_len = room_to_append(m_buf, m_buf_size, m_buf_len, n);
    if (n != 0) std::memcpy(m_buf + m_buf_len, text, n);
    m_buf_len = static_cast<int>(new_len);
    m_buf[m_buf_len] = '\0';
}

int XMLParser::buf_trim_leading() {
    if (m_preserve_white) return m_buf_len;
    obtain_if_missing(m_buf, m_buf_size);
    // The span stops at the first NUL (never whitespace) and never passes the
    // length, so it cannot count stale bytes beyond the text.
    int n = leading_white(m_buf, m_buf_len, kWholeSet);
    if (n == 0) return m_buf_len;
    m_buf_len -= n;
    if (m_buf_len > 0) std::memmove(m_buf, m_buf + n, static_cast<std::size_t>(m_buf_len));
    m_buf[m_buf_len] = '\0';
    return m_buf_len;
}

int XMLParser::buf_init_trim_leading(const char* text, int length) {
    if (m_preserve_white) {
        buf_init(text, length);
        return m_buf_len;
    }
    // The block grows as buf_init would make it grow; only the copy of the
    // dropped bytes is spared, and the search for a NUL (engine text has none).
    const unsigned n = byte_count(length);
    m_buf = ensure_room(m_buf, m_buf_size, n);
    const int white = leading_white(text, static_cast<int>(n), kWholeSet);
    const unsigned kept = n - static_cast<unsigned>(white);
    if (kept != 0) std::memcpy(m_buf, text + white, kept);
    m_buf[kept] = '\0';
    m_buf_len = static_cast<int>(kept);
    return m_buf_len;
}

int XMLParser::buf_trim_trailing() {
    if (m_preserve_white) return m_buf_len;
    obtain_if_missing(m_buf, m_buf_size);
    int end = end_without_white(m_buf, m_buf_len, kWhiteBytes);
    m_buf_len = end;
    m_buf[end] = '\0';
    return m_buf_len;
}

int XMLParser::buf_trim(const char* marker) {
    obtain_if_missing(m_buf, m_buf_size);
    // Measured up to the first NUL, not by m_buf_len: the marker is searched
    // in the string a handler would see.
    const std::size_t text_len = std::strlen(m_buf);
    char* found = std::strstr(m_buf, marker);
    if (found == nullptr) return 0;
    const std::size_t marker_len = std::strlen(marker);
    char* rest = found + marker_len;
    std::memmove(found, rest, text_len - static_cast<std::size_t>(rest - m_buf) + 1);
    m_buf_len = static_cast<int>(text_len - marker_len);
    m_buf[m_buf_len] = '\0';
    return 1;
}

int XMLParser::buf_normalize() {
    if (m_buf_len <= 0) return 0;
    const char cr = lex_cr[0];
    const char lf = lex_lf[0];
    const std::size_t len = static_cast<std::size_t>(m_buf_len);
    // One pass: runs without CR are moved down in one piece behind the write
    // index; each CR becomes one LF, and the LF of a CR LF pair is consumed
    // with it.
    std::size_t read = 0;
    std::size_t write = 0;
    int met_cr = 0;
    for (;;) {
        const void* hit = std::memchr(m_buf + read, cr, len - read);
        const std::size_t run_end =
            hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - m_buf) : len;
        if (write != read) std::memmove(m_buf + write, m_buf + read, run_end - read);
        write += run_end - read;
        if (hit == nullptr) break;
        met_cr = 1;
        m_buf[write++] = lf;
        if (run_end + 1 < len && m_buf[run_end + 1] == lf) {
            m_line_end = 0;
            read = run_end + 2;
        } else {
            m_line_end = 2;
            read = run_end + 1;
        }
    }
    m_buf_len = static_cast<int>(write);
    m_buf[write] = '\0';
    return met_cr;
}

char* XMLParser::tcsnstr(const char* text, const char* pattern, int length) {
    const unsigned n = byte_count(length);
    m_scratch = ensure_room(m_scratch, m_scratch_size, n);
    copy_bounded(m_scratch, text, n);
    m_scratch[n] = '\0';
    return std::strstr(m_scratch, pattern);
}

int XMLParser::is_whitespace(char c) { return in_whiteset(c, kWhiteBytes) ? 1 : 0; }

int XMLParser::is_cdata_begin(const char* text, int length) {
    return tcsnstr(text, lex_cdata_begin, length) != nullptr;
}

int XMLParser::is_comment_begin(const char* text, int length) {
    return tcsnstr(text, lex_comment_begin, length) != nullptr;
}

int XMLParser::is_doctype_begin(const char* text, int length) {
    return tcsnstr(text, lex_doctype_begin, length) != nullptr;
}

int XMLParser::is_xmldecl_begin(const char* text, int length) {
    return tcsnstr(text, lex_xmldecl_begin, length) != nullptr;
}

int XMLParser::is_element_begin(const char* text) {
    if (std::strstr(two_byte_window(m_scratch, m_scratch_size, text),
                    dvexpxml::detail::kDocElemBegin))
        return 0;
    return tcsnstr(text, dvexpxml::detail::kElementBegin, 1) != nullptr;
}

int XMLParser::is_element_end(const char* text) {
    return std::strstr(two_byte_window(m_scratch, m_scratch_size, text),
                       dvexpxml::detail::kElementEnd) != nullptr;
}
