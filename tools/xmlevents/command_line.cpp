// SPDX-License-Identifier: MIT
#include "command_line.h"

#include <dvexpxml_tools/option_reader.h>

#include <climits>
#include <cstring>

namespace {

// Turns argv into a CommandLine. parse_command_line hands kOptions and a callback to
// read_arguments; the callback casts the id from the table back to this enum and lets apply() set
// the matching field. Errors travel as strings, where empty means none, and one left at the end
// overrides whatever action was set. A new option needs an enumerator, a table row, a case in
// apply() and its entry in the help text.
enum class OptionId {
    keep_whitespace,
    encoding,
    chunk_size,
    format,
    positions,
    spans,
    fallback,
    check_spans,
    help,
    version,
    list_encodings
};

// Each row gives the short letter ('\0' where there is only a long form), the long name, whether a
// value is taken, and the id. The id is a plain int here, so a row with the wrong enumerator still
// compiles and sets another option's field.
const std::vector<OptionSpec> kOptions = {
    {'w', "keep-whitespace", OptionValue::none, int(OptionId::keep_whitespace)},
    {'e', "encoding", OptionValue::required, int(OptionId::encoding)},
    {'c', "chunk-size", OptionValue::required, int(OptionId::chunk_size)},
    {'\0', "format", OptionValue::required, int(OptionId::format)},
    {'\0', "positions", OptionValue::none, int(OptionId::positions)},
    {'\0', "spans", OptionValue::none, int(OptionId::spans)},
    {'\0', "check-spans", OptionValue::none, int(OptionId::check_spans)},
    {'\0', "fallback", OptionValue::required, int(OptionId::fallback)},
    {'h', "help", OptionValue::none, int(OptionId::help)},
    {'\0', "version", OptionValue::none, int(OptionId::version)},
    {'\0', "list-encodings", OptionValue::none, int(OptionId::list_encodings)},
};

// A whole decimal number from 1 to INT_MAX (the largest piece parse() takes);
// 0 for anything else.
std::size_t parse_chunk_size(const char* text) {
    if (*text == '\0') return 0;
    std::size_t value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        // Signs, blanks and suffixes are refused here, so "+5" and "64k" both give 0.
        if (*p < '0' || *p > '9') return 0;
        value = value * 10 + static_cast<std::size_t>(*p - '0');
        // Tested after each digit, so the value is at most INT_MAX before the next multiplication
        // and a 64-bit std::size_t cannot wrap, however long the text. With an INT_MAX of
        // 2147483647, "2147483648" gets to 214748364, then to 2147483648, and is refused.
        if (value > static_cast<std::size_t>(INT_MAX)) return 0;
    }
    // "0" and "000" end here with 0 as well, which the caller takes for a refusal; "007" gives 7.
    return value;
}

// Applies one option; returns the usage error, empty when it was fine.
std::string apply(CommandLine& line, OptionId id, const char* value) {
    switch (id) {
        case OptionId::keep_whitespace:
            line.keep_whitespace = true;
            break;
        case OptionId::encoding:
            line.encoding = value;
            break;
        case OptionId::chunk_size:
            line.chunk_size = parse_chunk_size(value);
            if (line.chunk_size == 0) {
                return "invalid chunk size '" + std::string(value) +
                       "' (a whole number from 1 to " + std::to_string(INT_MAX) + ")";
            }
            break;
        case OptionId::format:
            // The match is exact and case-sensitive, so "JSONL" is an error.
            if (std::strcmp(value, "text") == 0) {
                line.writer.format = EventFormat::text;
            } else if (std::strcmp(value, "jsonl") == 0) {
                line.writer.format = EventFormat::jsonl;
            } else {
                return "invalid format '" + std::string(value) + "' (text or jsonl)";
            }
            break;
        case OptionId::positions:
            line.writer.positions = true;
            break;
        case OptionId::fallback:
            // The result goes out as this option's error, so it has to keep the same rule: empty
            // when the value was fine.
            return read_fallback_value(value, line.fallback_text);
        case OptionId::spans:
            line.writer.spans = true;
            break;
        case OptionId::check_spans:
            line.check_spans = true;
            break;
        case OptionId::help:
            // Help is set unconditionally, version yields to help, and list_encodings yields to
            // anything but run. That makes the outcome independent of order: --version --help and
            // --help --version both end as help.
            line.action = CommandLine::Action::help;
            break;
        case OptionId::version:
            if (line.action != CommandLine::Action::help)
                line.action = CommandLine::Action::version;
            break;
        case OptionId::list_encodings:
            if (line.action == CommandLine::Action::run)
                line.action = CommandLine::Action::list_encodings;
            break;
    }
    return std::string();
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine line;
    // read_arguments fills line.files while the callback fills the other fields of the same
    // object.
    line.error = read_arguments(
        argc, argv, kOptions,
        [&line](int id, const char* value) {
            return apply(line, static_cast<OptionId>(id), value);
        },
        line.files);
    // Done after all options are read, so that a wrong argument beats a --help given before it.
    if (!line.error.empty()) line.action = CommandLine::Action::usage_error;
    return line;
}

// The text spells out values defined elsewhere: 65536 is CommandLine::kDefaultChunkSize, and the
// exit statuses are the constants in main.cpp. Nothing ties them together, so a change there has
// to be repeated here.
const char* help_text() {
    return "Usage: xmlevents [OPTION]... [FILE]...\n"
           "Print the lexical events of each XML FILE, one per line.\n"
           "With no FILE, or when FILE is -, read standard input. With more than one\n"
           "FILE, each file's events follow a line '== FILE'.\n"
           "\n"
           "Options:\n"
           "  -w, --keep-whitespace  keep whitespace-only text and do not trim text\n"
           "  -e, --encoding=NAME    decode the input as NAME, whatever it declares:\n"
           "                         UTF-8, UTF-16, ISO-8859-1, US-ASCII, UTF-32, every\n"
           "                         label of the WHATWG Encoding Standard (Shift_JIS,\n"
           "                         EUC-JP, ISO-2022-JP, EUC-KR, GBK, gb18030, Big5,\n"
           "                         windows-125x, ...; see --list-encodings) and what\n"
           "                         iconv reads (IBM850, EBCDIC pages, ...)\n"
           "  -c, --chunk-size=N     feed the parser pieces of N bytes (default 65536)\n"
           "      --format=FORMAT    write events as 'text' (default) or 'jsonl'\n"
           "      --positions        start each event with the LINE:COLUMN where it began\n"
           "      --spans            and with BEGIN-END, the byte offsets in the input of\n"
           "                         the first byte the event stands for and of the byte\n"
           "                         after its last (jsonl: \"begin\" and \"end\")\n"
           "      --check-spans      print no events: check that each FILE is rebuilt byte\n"
           "                         for byte from its events' spans and the whitespace\n"
           "                         between them, and report the first byte that differs\n"
           "      --fallback=text    print a file that is not well-formed as it is, with\n"
           "                         a notice, instead of its events up to the error\n"
           "                         (for git's textconv); the exit status stays 0\n"
           "  -h, --help             print this help and exit\n"
           "      --version          print the version line and exit\n"
           "      --list-encodings   print every encoding name read, what it is read as\n"
           "                         and by what, and exit\n"
           "\n"
           "Exit status:\n"
           "  0  every document is well-formed\n"
           "  1  a document is malformed or (--check-spans) not rebuilt from its spans\n"
           "  2  bad usage, or a file could not be read\n";
}
