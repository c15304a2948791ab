// SPDX-License-Identifier: MIT
// The rebuild property of byte spans: a document laid out again from the
// spans its events stand for (XMLParser::event_begin() and event_end()), in
// the order delivered, and from the runs between them that deliver no event
// (a byte-order mark at the start, whitespace) must be the document itself.
// A run between spans that is not such a run is left out of the rebuilt
// document, and spans that overlap or go backwards lay bytes twice, so every
// fault shows as a difference. Header-only: the library's own tests and the
// fuzz harnesses use it too, without the tools.
#ifndef DVEXPXML_TOOLS_SPAN_REBUILD_H
#define DVEXPXML_TOOLS_SPAN_REBUILD_H

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

// The bytes [begin, end) of a document that one event stands for.
struct ByteSpan {
    long long begin = 0;
    long long end = 0;
};

// How a document writes its whitespace characters: one byte each, two in
// either byte order (UTF-16), four in either byte order (UTF-32), or one
// EBCDIC byte.
enum class CharWidth { one, two_le, two_be, four_le, four_be, ebcdic };

namespace span_rebuild_detail {

// Whether `c` is one of XML's four whitespace characters.
inline bool is_white(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether the character at `at` (of `width`) is whitespace.
inline bool white_at(const std::string& document, std::size_t at, CharWidth width) {
    switch (width) {
        case CharWidth::one:
            return is_white(document[at]);
        case CharWidth::two_le:
            return is_white(document[at]) && document[at + 1] == '\0';
        case CharWidth::two_be:
            return document[at] == '\0' && is_white(document[at + 1]);
        case CharWidth::four_le:
            return is_white(document[at]) && document.compare(at + 1, 3, std::string(3, '\0')) == 0;
        case CharWidth::four_be:
            return document.compare(at, 3, std::string(3, '\0')) == 0 && is_white(document[at + 3]);
        case CharWidth::ebcdic:
            // Space, TAB, CR, LF and NL.
            return std::string("\x40\x05\x0D\x25\x15").find(document[at]) != std::string::npos;
    }
    return false;
}

// How many bytes a character of `width` takes (a whitespace one).
inline std::size_t width_bytes(CharWidth width) {
    switch (width) {
        case CharWidth::two_le:
        case CharWidth::two_be:
            return 2;
        case CharWidth::four_le:
        case CharWidth::four_be:
            return 4;
        case CharWidth::one:
        case CharWidth::ebcdic:
            break;
    }
    return 1;
}

// `at` brought into [0, size].
inline std::size_t clamped(long long at, std::size_t size) {
    if (at < 0) return 0;
    return static_cast<unsigned long long>(at) > size ? size : static_cast<std::size_t>(at);
}

}  // namespace span_rebuild_detail

// The width a document's first bytes show (a UTF-32 or UTF-16 byte-order
// mark, NULs beside the first character, or an EBCDIC declaration's "<?xm");
// one byte otherwise.
inline CharWidth char_width_of(const std::string& document) {
    if (document.size() >= 4) {
        const std::string head = document.substr(0, 4);
        if (head == std::string("\x00\x00\xFE\xFF", 4) || head == std::string("\x00\x00\x00<", 4))
            return CharWidth::four_be;
        if (head == std::string("\xFF\xFE\x00\x00", 4) || head == std::string("<\x00\x00\x00", 4))
            return CharWidth::four_le;
        if (head == "\x4C\x6F\xA7\x94") return CharWidth::ebcdic;
    }
    if (document.size() < 2) return CharWidth::one;
    const unsigned char first = static_cast<unsigned char>(document[0]);
    const unsigned char second = static_cast<unsigned char>(document[1]);
    if ((first == 0xFF && second == 0xFE) || (first != 0 && second == 0)) return CharWidth::two_le;
    if ((first == 0xFE && second == 0xFF) || (first == 0 && second != 0)) return CharWidth::two_be;
    return CharWidth::one;
}

// The length of the byte-order mark the document begins with, 0 without one.
inline std::size_t mark_length(const std::string& document, CharWidth width) {
    // UTF-8's, or gb18030's (U+FEFF in its four-byte form).
    if (width == CharWidth::one) {
        if (document.compare(0, 3, "\xEF\xBB\xBF") == 0) return 3;
        return document.compare(0, 4, "\x84\x31\x95\x33") == 0 ? 4 : 0;
    }
    if (width == CharWidth::ebcdic) return 0;
    if (width == CharWidth::four_le || width == CharWidth::four_be) {
        const std::string mark = width == CharWidth::four_le ? std::string("\xFF\xFE\x00\x00", 4)
                                                             : std::string("\x00\x00\xFE\xFF", 4);
        return document.compare(0, 4, mark) == 0 ? 4 : 0;
    }
    const char* mark = width == CharWidth::two_le ? "\xFF\xFE" : "\xFE\xFF";
    return document.compare(0, 2, mark) == 0 ? 2 : 0;
}

// Whether the bytes [begin, end) of `document` are a run that delivers no
// event: a byte-order mark where the document begins, then whitespace.
inline bool is_eventless_run(const std::string& document, std::size_t begin, std::size_t end,
                             CharWidth width) {
    if (begin == 0) begin = std::min(end, mark_length(document, width));
    const std::size_t step = span_rebuild_detail::width_bytes(width);
    if (end < begin || (end - begin) % step != 0) return false;
    for (std::size_t at = begin; at < end; at += step) {
        if (!span_rebuild_detail::white_at(document, at, width)) return false;
    }
    return true;
}

// The document rebuilt from its events' spans and the eventless runs between
// them. With `complete` false (the document failed part way) the bytes after
// the last span are taken as they stand.
inline std::string rebuild_from_spans(const std::string& document,
                                      const std::vector<ByteSpan>& spans, bool complete,
                                      CharWidth width) {
    const std::size_t size = document.size();
    std::string out;
    std::size_t covered = 0;
    auto copy = [&](std::size_t begin, std::size_t end) {
        if (begin < end) out.append(document, begin, end - begin);
    };
    for (const ByteSpan& span : spans) {
        const std::size_t begin = span_rebuild_detail::clamped(span.begin, size);
        const std::size_t end = span_rebuild_detail::clamped(span.end, size);
        if (covered < begin && is_eventless_run(document, covered, begin, width))
            copy(covered, begin);
        copy(begin, end);
        covered = std::max(covered, end);
    }
    if (!complete || is_eventless_run(document, covered, size, width)) copy(covered, size);
    return out;
}

// The offset of the first byte where `rebuilt` differs from `document`
// (where the shorter one ends, if one is the other's beginning), or -1 when
// they are the same.
inline long long first_differing_byte(const std::string& rebuilt, const std::string& document) {
    const auto mismatch =
        std::mismatch(rebuilt.begin(), rebuilt.end(), document.begin(), document.end());
    if (mismatch.first == rebuilt.end() && mismatch.second == document.end()) return -1;
    return static_cast<long long>(mismatch.first - rebuilt.begin());
}

#endif  // DVEXPXML_TOOLS_SPAN_REBUILD_H
