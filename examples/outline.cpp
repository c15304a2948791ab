// SPDX-License-Identifier: MIT
// outline: prints the element tree of an XML document, one line per element,
// indented two blanks per level, with the element's attributes as written
// back into XML:
//
//     catalog updated="2026-12-22"
//       book id="b1"
//         title
//
// usage: outline [FILE]   (no FILE or "-": standard input)
// Exit status: 0 well-formed, 1 malformed (the outline up to the error is
// printed), 2 bad usage or an unreadable file.
#include <dvexpxml/xml_parser.h>

#include <cstdio>
#include <string>

#include "read_document.h"

namespace {

class Outline : public XMLParser {
public:
    Outline() : XMLParser(0, 0) {}

    void handle_start_element(void*, const char* name, const char** attribs) override {
        std::string line(2 * m_depth, ' ');
        line += name;
        for (const char** attr = attribs; attr[0] && attr[1]; attr += 2) {
            line += ' ';
            line += attr[0];
            line += "=\"";
            append_escaped(line, attr[1]);
            line += '"';
        }
        std::puts(line.c_str());
        ++m_depth;
    }

    void handle_end_element(void*, const char*) override { --m_depth; }

private:
    // Attribute values arrive with references expanded; written back, the
    // characters that would end or break the quoted value become references again.
    static void append_escaped(std::string& out, const char* value) {
        for (const char* c = value; *c; ++c) {
            switch (*c) {
                case '&':
                    out += "&amp;";
                    break;
                case '<':
                    out += "&lt;";
                    break;
                case '"':
                    out += "&quot;";
                    break;
                default:
                    out += *c;
            }
        }
    }

    unsigned m_depth = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Outline outline;
    return parse_document_argument(outline, argc, argv, "outline");
}
