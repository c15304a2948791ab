// SPDX-License-Identifier: MIT
// A program built against libdvexpxml the way its users build one: it derives
// an owner from XMLParser, parses a small document and renders what arrives
// with XMLString. Exit status 0 only when the tags came back as expected.
#include <dvexpxml/xml_parser.h>
#include <dvexpxml/xml_string.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

class TagCollector : public XMLParser {
public:
    TagCollector() : XMLParser(0, 0) {}

    void handle_start_element(void*, const char* name, const char** attribs) override {
        m_tags += m_render.fmtstart(name, attribs);
    }
    void handle_end_element(void*, const char* name) override { m_tags += m_render.fmtend(name); }

    const std::string& tags() const { return m_tags; }

private:
    XMLString m_render{256};
    std::string m_tags;
};

}  // namespace

int main() {
    const char document[] = "<r a=\"1\"><x/></r>";
    const std::string expected = "<r a=\"1\"><x></x></r>";

    TagCollector collector;
    if (!collector.parse(document, static_cast<int>(std::strlen(document)), 1)) {
        std::fprintf(stderr, "consumer: parse failed: %s\n",
                     collector.error_string(collector.get_error_code()));
        return 1;
    }
    std::printf("%s\n", collector.tags().c_str());
    if (collector.tags() != expected) {
        std::fprintf(stderr, "consumer: expected %s\n", expected.c_str());
        return 1;
    }
    return 0;
}
