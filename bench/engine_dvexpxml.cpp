// SPDX-License-Identifier: MIT
// dvexpxml: a derived parser whose handlers add up the bytes they receive,
// so every delivered text is touched once and nothing more.
#include <benchmark/benchmark.h>
#include <dvexpxml/xml_parser.h>

#include <cstring>

#include "engines.h"

namespace bench {

namespace {

class ByteCounter : public XMLParser {
public:
    ByteCounter() : XMLParser(0, 0) {}

    std::size_t bytes() const { return m_bytes; }

    void handle_start_element(void*, const char* name, const char** attribs) override {
        count(name);
        for (const char** item = attribs; *item != nullptr; ++item) count(*item);
    }
    void handle_end_element(void*, const char* name) override { count(name); }
    void handle_character_data(void*, const char* text) override { count(text); }
    void handle_cdata_section(void*, const char* text) override { count(text); }
    void handle_doctype(void*, const char* text) override { count(text); }
    void handle_comment(void*, const char* text) override { count(text); }
    void handle_xmldecl(void*, const char** tokens) override {
        for (const char** item = tokens; *item != nullptr; ++item) count(*item);
    }
    void handle_processing_instruction(void*, const char* target, const char* data) override {
        count(target);
        count(data);
    }

private:
    void count(const char* text) { m_bytes += std::strlen(text); }

    std::size_t m_bytes = 0;
};

}  // namespace

bool parse_dvexpxml(const std::string& doc) {
    ByteCounter parser;
    bool ok = feed_in_pieces(doc, [&parser](const char* data, int length, bool is_final) {
        return parser.parse(data, length, is_final ? 1 : 0) == 1;
    });
    std::size_t bytes = parser.bytes();
    benchmark::DoNotOptimize(bytes);
    return ok;
}

}  // namespace bench
