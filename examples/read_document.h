// SPDX-License-Identifier: MIT
// Feeding a whole file to an XMLParser, shared by the example owners.
#ifndef DVEXPXML_EXAMPLES_READ_DOCUMENT_H
#define DVEXPXML_EXAMPLES_READ_DOCUMENT_H

#include <dvexpxml/xml_parser.h>

// Parses the file at `path` ("-" for standard input) with `parser`, in pieces.
// On a malformed document writes "PATH:LINE:COLUMN: MESSAGE" to standard error
// and returns 1; on a file that cannot be read writes "PROGRAM: PATH: REASON"
// and returns 2; otherwise returns 0. Usable as the program's exit status.
int parse_document_file(XMLParser& parser, const char* path, const char* program);

// The whole main() of an example: "PROGRAM [FILE]" (no FILE: standard input).
// More arguments print the usage and return 2; otherwise parse_document_file.
int parse_document_argument(XMLParser& parser, int argc, char** argv, const char* program);

#endif  // DVEXPXML_EXAMPLES_READ_DOCUMENT_H
