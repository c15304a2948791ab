// SPDX-License-Identifier: MIT
#include "read_document.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Big enough that a large document needs few parse() calls, small enough for the stack.
constexpr int kPieceSize = 64 * 1024;

// Reads code and position from the parser's own state, so call it after the failed parse() and
// before the parser is used again.
int report_parse_error(XMLParser& parser, const char* path) {
    const char* message = parser.error_string(parser.get_error_code());
    std::fprintf(stderr, "%s:%d:%d: %s\n", path, parser.get_current_line_number(),
                 parser.get_current_column_number(), message ? message : "parse error");
    return 1;
}

// Takes errno by value, so the library calls made here cannot change the reason printed.
int report_read_error(const char* program, const char* path, int error) {
    std::fprintf(stderr, "%s: %s: %s\n", program, path, std::strerror(error));
    return 2;
}

}  // namespace

int parse_document_file(XMLParser& parser, const char* path, const char* program) {
    const bool from_stdin = std::strcmp(path, "-") == 0;
    std::FILE* file = from_stdin ? stdin : std::fopen(path, "rb");
    if (!file) return report_read_error(program, path, errno);

    char piece[kPieceSize];
    int status = 0;
    for (;;) {
        const std::size_t got = std::fread(piece, 1, sizeof piece, file);
        // Tested before parsing: a short count can mean error or end of file, and bytes from a
        // failed read are dropped.
        if (std::ferror(file)) {
            status = report_read_error(program, path, errno);
            break;
        }
        // The piece that reaches the end of the file is flagged final.
        const int is_final = std::feof(file) ? 1 : 0;
        // A file of exactly 65536 bytes fills the first piece without reaching the end; the next
        // read returns 0 bytes, and that empty piece carries the final flag.
        if (!parser.parse(piece, static_cast<int>(got), is_final)) {
            status = report_parse_error(parser, path);
            break;
        }
        if (is_final) break;
    }
    // Every way out of the loop passes here; stdin was not opened here, so it stays open.
    if (!from_stdin) std::fclose(file);
    return status;
}

int parse_document_argument(XMLParser& parser, int argc, char** argv, const char* program) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [FILE]\n", program);
        return 2;
    }
    return parse_document_file(parser, argc == 2 ? argv[1] : "-", program);
}
