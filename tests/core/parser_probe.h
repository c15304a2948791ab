// SPDX-License-Identifier: MIT
// A parser whose buffer and scanner members are open to the tests.
#ifndef DVEXPXML_TESTS_PARSER_PROBE_H
#define DVEXPXML_TESTS_PARSER_PROBE_H

#include <dvexpxml/xml_parser.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

class Probe : public XMLParser {
public:
    explicit Probe(int keep_white = 0) : XMLParser(keep_white, 1) {}

    using XMLParser::buf_append;
    using XMLParser::buf_attrib_append;
    using XMLParser::buf_attrib_init;
    using XMLParser::buf_attributes;
    using XMLParser::buf_ensure_room;
    using XMLParser::buf_init;
    using XMLParser::buf_next_token;
    using XMLParser::buf_normalize;
    using XMLParser::buf_trim;
    using XMLParser::buf_trim_leading;
    using XMLParser::buf_trim_trailing;
    using XMLParser::is_cdata_begin;
    using XMLParser::is_comment_begin;
    using XMLParser::is_doctype_begin;
    using XMLParser::is_element_begin;
    using XMLParser::is_element_end;
    using XMLParser::is_whitespace;
    using XMLParser::is_xmldecl_begin;
    using XMLParser::tcsnstr;

    using XMLParser::m_attrib_count;
    using XMLParser::m_attrib_size;
    using XMLParser::m_attribs;
    using XMLParser::m_buf;
    using XMLParser::m_buf_len;
    using XMLParser::m_buf_size;
    using XMLParser::m_line_end;
    using XMLParser::m_scratch;
    using XMLParser::m_scratch_size;

    // Replaces the pending text with the bytes of `text` (NULs included).
    void set_text(const std::string& text) { buf_init(text.data(), static_cast<int>(text.size())); }
    // The same, but the bytes after a NUL are kept too (as pieces appended
    // after a NUL-holding one would leave them).
    void set_raw(const std::string& text) {
        set_text(text);
        std::memcpy(m_buf, text.data(), text.size());
    }
    // The pending text as its length says, NULs included.
    std::string text() const { return std::string(m_buf, static_cast<std::size_t>(m_buf_len)); }
    // The tokens of the last split, read up to the null entry.
    std::vector<std::string> tokens() const {
        std::vector<std::string> out;
        for (const char** t = m_attribs; *t != nullptr; ++t) out.emplace_back(*t);
        return out;
    }
    // Drops the pending-text block, as if construction had failed to obtain it.
    void lose_text_block() {
        std::free(m_buf);
        m_buf = nullptr;
        m_buf_size = 0;
        m_buf_len = 0;
    }
    // Drops the token array, as if construction had failed to obtain it.
    void lose_token_array() {
        std::free(m_attribs);
        m_attribs = nullptr;
        m_attrib_size = 0;
        m_attrib_count = 0;
    }
    // Drops the scratch block, as if construction had failed to obtain it.
    void lose_scratch_block() {
        std::free(m_scratch);
        m_scratch = nullptr;
        m_scratch_size = 0;
    }
};

#endif  // DVEXPXML_TESTS_PARSER_PROBE_H
