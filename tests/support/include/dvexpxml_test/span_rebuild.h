// The rebuild property of byte spans: a document laid out again from the
// spans its events stand for, and from the runs between them that deliver no
// event (a byte-order mark, whitespace), must be the document itself.
#ifndef DVEXPXML_TEST_SPAN_REBUILD_H
#define DVEXPXML_TEST_SPAN_REBUILD_H

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace dvexpxml_test {

// The bytes [begin, end) of a document that one event stands for.
struct ByteSpan {
    long long begin = 0;
    long long end = 0;
};

// How a document writes its whitespace characters: one byte each, or two in
// either byte order (UTF-16).
enum class CharWidth { one, two_le, two_be };

// The width a document's first bytes show (a UTF-16 byte-order mark, or "<"
// beside a NUL); one byte otherwise.
inline CharWidth char_width_of(const std::string& document) {
    if (document.size() < 2) return CharWidth::one;
    const unsigned char first = static_cast<unsigned char>(document[0]);
    const unsigned char second = static_cast<unsigned char>(document[1]);
    if ((first == 0xFF && second == 0xFE) || (first != 0 && second == 0)) return CharWidth::two_le;
    if ((first == 0xFE && second == 0xFF) || (first == 0 && second != 0)) return CharWidth::two_be;
    return CharWidth::one;
}

// The length of the byte-order mark the document begins with, 0 without one.
inline std::size_t mark_length(const std::string& document, CharWidth width) {
    if (width == CharWidth::one) return document.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const char* mark = width == CharWidth::two_le ? "\xFF\xFE" : "\xFE\xFF";
    return document.compare(0, 2, mark) == 0 ? 2 : 0;
}

// Whether the bytes [begin, end) are whitespace characters of `width`.
inline bool is_whitespace_run(const std::string& document, std::size_t begin, std::size_t end,
                              CharWidth width) {
    auto white = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const std::size_t step = width == CharWidth::one ? 1 : 2;
    if ((end - begin) % step != 0) return false;
    for (std::size_t at = begin; at < end; at += step) {
        if (width == CharWidth::one && !white(document[at])) return false;
        if (width == CharWidth::two_le && (!white(document[at]) || document[at + 1] != '\0'))
            return false;
        if (width == CharWidth::two_be && (document[at] != '\0' || !white(document[at + 1])))
            return false;
    }
    return true;
}

// Whether the run [begin, end) between two spans is one that delivers no
// event: a byte-order mark at the document's start, then whitespace.
inline bool is_eventless_run(const std::string& document, std::size_t begin, std::size_t end,
                             CharWidth width) {
    if (begin == 0) begin = std::min(end, mark_length(document, width));
    return is_whitespace_run(document, begin, end, width);
}

// The document rebuilt from its events' spans, in the order delivered, and
// the eventless runs between them (a run that is not one is left out, so it
// shows as a difference). With `complete` false (the document failed) the
// bytes after the last span are taken as they stand.
inline std::string rebuild_from_spans(const std::string& document,
                                      const std::vector<ByteSpan>& spans, bool complete,
                                      CharWidth width) {
    const long long size = static_cast<long long>(document.size());
    auto clamp = [size](long long at) { return at < 0 ? 0 : at > size ? size : at; };
    std::string out;
    long long covered = 0;
    auto copy = [&](long long begin, long long end) {
        if (begin < end)
            out.append(document, static_cast<std::size_t>(begin),
                       static_cast<std::size_t>(end - begin));
    };
    for (const ByteSpan& span : spans) {
        const long long begin = clamp(span.begin);
        const long long end = clamp(span.end);
        if (covered < begin && is_eventless_run(document, static_cast<std::size_t>(covered),
                                                static_cast<std::size_t>(begin), width))
            copy(covered, begin);
        copy(begin, end);
        if (end > covered) covered = end;
    }
    if (!complete ||
        is_eventless_run(document, static_cast<std::size_t>(covered), document.size(), width))
        copy(covered, size);
    return out;
}

// The offset of the first byte where `rebuilt` differs from `document`, or
// -1 when they are the same.
inline long long first_differing_byte(const std::string& rebuilt, const std::string& document) {
    const std::size_t common = std::min(rebuilt.size(), document.size());
    for (std::size_t at = 0; at < common; ++at) {
        if (rebuilt[at] != document[at]) return static_cast<long long>(at);
    }
    if (rebuilt.size() == document.size()) return -1;
    return static_cast<long long>(common);
}

}  // namespace dvexpxml_test

#endif  // DVEXPXML_TEST_SPAN_REBUILD_H
