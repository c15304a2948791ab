// SPDX-License-Identifier: MIT
// Checks for the pending-text operations and the XML-declaration scanner.
#include "scanner_probe.h"

#include <climits>
#include <cstring>
#include <string_view>

#include "fuzz_check.h"

namespace fuzz {
namespace {

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The bytes at which buf_attributes may end a token: whitespace or '=' after
// a name, the closing quote after a value.
bool is_token_end(char c) { return is_white(c) || c == '=' || c == '\'' || c == '"'; }

// A marker or pattern: up to 8 bytes, at least one, without NUL.
std::string marker_from(ByteReader& input) {
    std::string marker = input.bytes(1 + input.byte() % 8);
    marker = marker.substr(0, std::strlen(marker.c_str()));
    return marker.empty() ? std::string("<") : marker;
}

// A piece as buf_init and buf_append store it: a NUL inside ends the copy
// and the rest of its length is NUL bytes.
std::string as_copied(const std::string& piece) {
    std::string copied = piece;
    size_t nul = copied.find('\0');
    if (nul != std::string::npos) copied.replace(nul, std::string::npos, copied.size() - nul, '\0');
    return copied;
}

}  // namespace

std::string ScannerProbe::pending() const { return std::string(m_buf, m_buf_len); }

void ScannerProbe::check_pending() const {
    FUZZ_CHECK(m_buf != nullptr);
    FUZZ_CHECK(m_buf_len >= 0);
    FUZZ_CHECK(static_cast<unsigned>(m_buf_len) < m_buf_size);
    FUZZ_CHECK(m_buf[m_buf_len] == '\0');
}

void ScannerProbe::scan(const std::string& text, size_t cut) {
    if (text.size() > INT_MAX / 2) return;
    if (cut > text.size()) cut = text.size();
    buf_init(text.data(), static_cast<int>(cut));
    buf_append(text.data() + cut, static_cast<int>(text.size() - cut));
    check_pending();
    std::string stored = as_copied(text.substr(0, cut)) + as_copied(text.substr(cut));
    FUZZ_CHECK(pending() == stored);

    int count = buf_attributes();
    check_pending();
    check_tokens(stored, count);
    check_token_classes();
}

// Every token starts after the five skipped bytes, in text order, ends at a
// NUL written over a delimiter, and the text changed nowhere else.
void ScannerProbe::check_tokens(const std::string& original, int count) const {
    FUZZ_CHECK(count >= 0);
    FUZZ_CHECK(static_cast<unsigned>(count) == m_attrib_count);
    FUZZ_CHECK(m_attrib_size >= m_attrib_count + 1);
    FUZZ_CHECK(m_attribs[m_attrib_count] == nullptr);
    FUZZ_CHECK(static_cast<size_t>(m_buf_len) == original.size());

    size_t next_free = 5;
    for (unsigned i = 0; i < m_attrib_count; ++i) {
        const char* token = m_attribs[i];
        FUZZ_CHECK(token >= m_buf + next_free && token <= m_buf + m_buf_len);
        size_t start = static_cast<size_t>(token - m_buf);
        size_t end = start + std::strlen(token);
        FUZZ_CHECK(end < static_cast<size_t>(m_buf_len));
        next_free = end + 1;
    }

    int changed = 0;
    for (size_t i = 0; i < original.size(); ++i) {
        if (m_buf[i] == original[i]) continue;
        FUZZ_CHECK(m_buf[i] == '\0' && is_token_end(original[i]));
        ++changed;
    }
    FUZZ_CHECK(changed == count);
}

void ScannerProbe::check_token_classes() {
    unsigned length = static_cast<unsigned>(m_buf_len);
    for (unsigned position : {0u, length / 2, length - 1, length, length + 1, UINT_MAX}) {
        unsigned asked = position;
        eTokenAttrib token_class = buf_next_token(asked);
        FUZZ_CHECK(asked == position);
        FUZZ_CHECK((token_class == TOKEN_END) == (position >= length));
    }
}

void ScannerProbe::edit(ByteReader& input) {
    for (int step = 0; step < 32 && !input.empty(); ++step) {
        switch (input.byte() % 7) {
            case 0: {
                std::string text = input.repeated_text(64, 512);
                std::string expected = pending() + as_copied(text);
                buf_append(text.data(), static_cast<int>(text.size()));
                FUZZ_CHECK(pending() == expected);
                break;
            }
            case 1:
                trim_leading();
                break;
            case 2:
                trim_trailing();
                break;
            case 3:
                trim_marker(input);
                break;
            case 4:
                normalize();
                break;
            case 5:
                search(input);
                break;
            default: {
                std::string text = input.repeated_text(64, 512);
                buf_init(text.data(), static_cast<int>(text.size()));
                FUZZ_CHECK(pending() == as_copied(text));
                break;
            }
        }
        check_pending();
    }
}

void ScannerProbe::trim_leading() {
    std::string before = pending();
    int left = buf_trim_leading();
    FUZZ_CHECK(left == m_buf_len);
    std::string after = pending();
    size_t removed = before.size() - after.size();
    FUZZ_CHECK(before.compare(removed, std::string::npos, after) == 0);
    if (m_preserve_white) {
        FUZZ_CHECK(removed == 0);
        return;
    }
    for (size_t i = 0; i < removed; ++i) FUZZ_CHECK(is_white(before[i]));
    FUZZ_CHECK(after.empty() || !is_white(after.front()));
}

void ScannerProbe::trim_trailing() {
    std::string before = pending();
    int left = buf_trim_trailing();
    FUZZ_CHECK(left == m_buf_len);
    std::string after = pending();
    FUZZ_CHECK(before.compare(0, after.size(), after) == 0);
    if (m_preserve_white) {
        FUZZ_CHECK(after.size() == before.size());
        return;
    }
    for (size_t i = after.size(); i < before.size(); ++i) FUZZ_CHECK(is_white(before[i]));
    FUZZ_CHECK(after.empty() || !is_white(after.back()));
}

void ScannerProbe::trim_marker(ByteReader& input) {
    std::string marker = marker_from(input);
    std::string before = pending();
    int removed = buf_trim(marker.c_str());
    std::string after = pending();
    FUZZ_CHECK(removed == 0 || removed == 1);
    if (removed == 0) {
        FUZZ_CHECK(after == before);
        return;
    }
    // The text is taken up to its first NUL, as a handler would see it.
    std::string expected = before.substr(0, std::strlen(before.c_str()));
    expected.erase(expected.find(marker), marker.size());
    FUZZ_CHECK(after == expected);
}

void ScannerProbe::normalize() {
    std::string before = pending();
    int had_cr = buf_normalize();
    std::string after = pending();
    std::string expected;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] != '\r') {
            expected += before[i];
            continue;
        }
        expected += '\n';
        if (i + 1 < before.size() && before[i + 1] == '\n') ++i;
    }
    FUZZ_CHECK(after == expected);
    FUZZ_CHECK(had_cr == (before.find('\r') != std::string::npos ? 1 : 0));
}

// tcsnstr finds the first occurrence within the first `length` bytes, a NUL
// among them ending the searched text, and answers with a pointer into its copy
// in the scratch block; the detectors give the same answers for their markers.
void ScannerProbe::search(ByteReader& input) {
    std::string pattern = marker_from(input);
    std::string text = input.repeated_text(64, 256);
    int length = static_cast<int>(input.number(static_cast<unsigned>(text.size())));
    std::string_view searched(text.data(), ::strnlen(text.data(), static_cast<size_t>(length)));
    auto holds = [&](const char* marker) {
        return searched.find(marker) != std::string_view::npos;
    };

    const char* found = tcsnstr(text.data(), pattern.c_str(), length);
    size_t at = searched.find(pattern);
    if (at == std::string_view::npos) {
        FUZZ_CHECK(found == nullptr);
    } else {
        FUZZ_CHECK(found == m_scratch + at);
    }

    FUZZ_CHECK(is_cdata_begin(text.data(), length) == (holds("<![CDATA[") ? 1 : 0));
    FUZZ_CHECK(is_comment_begin(text.data(), length) == (holds("<!--") ? 1 : 0));
    FUZZ_CHECK(is_doctype_begin(text.data(), length) == (holds("<!DOCTYPE") ? 1 : 0));
    FUZZ_CHECK(is_xmldecl_begin(text.data(), length) == (holds("<?xml") ? 1 : 0));
    const char* head = text.c_str();
    FUZZ_CHECK(is_element_begin(head) == (head[0] == '<' && head[1] != '!' ? 1 : 0));
    FUZZ_CHECK(is_element_end(head) == (head[0] == '<' && head[1] == '/' ? 1 : 0));
}

}  // namespace fuzz
