// SPDX-License-Identifier: MIT
// comments: prints the comments and processing instructions of an XML
// document, one line each, prefixed by the line and column where they begin:
//
//     7:2 comment " Two books "
//     16:4 pi render "mode=\"compact\""
//
// Texts are quoted with backslash, double quote, LF, CR and TAB escaped (\\,
// \", \n, \r, \t), so that every item stays on one line. Comments inside the
// DOCTYPE declaration belong to its text and are not listed.
//
// usage: comments [FILE]   (no FILE or "-": standard input)
// Exit status: 0 well-formed, 1 malformed (the items up to the error are
// printed), 2 bad usage or an unreadable file.
#include <dvexpxml/xml_parser.h>

#include <cstdio>
#include <string>

#include "read_document.h"

namespace {

class CommentExtractor : public XMLParser {
public:
    CommentExtractor() : XMLParser(0, 0) { track_positions(); }

    void handle_comment(void*, const char* text) override {
        std::printf("%d:%d comment %s\n", event_line(), event_column(), quoted(text).c_str());
    }

    void handle_processing_instruction(void*, const char* target, const char* data) override {
        std::printf("%d:%d pi %s %s\n", event_line(), event_column(), target, quoted(data).c_str());
    }

private:
    static std::string quoted(const char* text) {
        std::string out = "\"";
        for (const char* c = text; *c; ++c) {
            switch (*c) {
                case '\\':
                    out += "\\\\";
                    break;
                case '"':
                    out += "\\\"";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    out += *c;
            }
        }
        return out + '"';
    }
};

}  // namespace

int main(int argc, char** argv) {
    CommentExtractor extractor;
    return parse_document_argument(extractor, argc, argv, "comments");
}
