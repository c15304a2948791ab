// SPDX-License-Identifier: MIT
// xmlevents: prints the lexical events of XML documents, one per line.
#include <dvexpxml/version.h>
#include <dvexpxml_tools/document_feed.h>
#include <dvexpxml_tools/file_bytes.h>
#include <dvexpxml_tools/output_buffer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "command_line.h"
#include "encoding_list.h"
#include "event_writer.h"
#include "span_check.h"

namespace {

// Exit statuses, worst last: a run exits with the worst one met.
const int kExitWellFormed = 0;
const int kExitMalformed = 1;
const int kExitTrouble = 2;  // bad usage, unreadable file, failed output

const char kStandardInput[] = "-";

// The library's version line: xmlevents is a window onto the library, so the
// library release (and build) is what a bug report needs.
void print_version() {
    char line[LIBDVEXPXML_VERID_BUFFER_SIZE];
    std::fputs(libdvexpxml_sprintf_verid(line), stdout);
}

// Status of a run that only wrote to standard output through stdio.
int stdout_status() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kExitWellFormed;
    std::fprintf(stderr, "xmlevents: standard output: %s\n", std::strerror(errno));
    return kExitTrouble;
}

// Everything one run shares across its documents.
struct Run {
    const CommandLine& line;
    OutputBuffer& out;
    DocumentFeeder& feeder;
};

// Each report first flushes the events printed before it, so that in a
// terminal the message follows them.
void report_unreadable(OutputBuffer& out, const std::string& name, int error_number) {
    out.flush();
    std::fprintf(stderr, "xmlevents: %s: %s\n", name.c_str(), std::strerror(error_number));
}

void report_parse_error(OutputBuffer& out, const std::string& name, EventWriter& parser) {
    out.flush();
    const char* message = parser.error_string(parser.get_error_code());
    std::fprintf(stderr, "%s:%d:%d: %s\n", name.c_str(), parser.get_current_line_number(),
                 parser.get_current_column_number(), message ? message : "parse error");
}

// Parses one document from `fd`; returns its exit status.
int print_document(const Run& run, const std::string& name, int fd) {
    const char* encoding = run.line.encoding ? run.line.encoding->c_str() : nullptr;
    EventWriter writer(run.out, run.line.writer, encoding, run.line.keep_whitespace ? 1 : 0);
    FeedResult result = run.feeder.feed(fd, writer);
    switch (result.status) {
        case FeedResult::Status::well_formed:
            return kExitWellFormed;
        case FeedResult::Status::malformed:
            report_parse_error(run.out, name, writer);
            return kExitMalformed;
        case FeedResult::Status::read_error:
            break;
    }
    report_unreadable(run.out, name, result.error_number);
    return kExitTrouble;
}

// --fallback=text: the document is read whole and its events are held back
// until it proves well-formed; otherwise its bytes are printed as they are,
// so that git's textconv never fails on a file that is not XML.
int print_document_or_bytes(const Run& run, const std::string& name, int fd) {
    std::string bytes;
    int error = read_fd_bytes(fd, bytes);
    if (error != 0) {
        report_unreadable(run.out, name, error);
        return kExitTrouble;
    }
    std::string events;
    StringSink sink(events);
    bool well_formed;
    {
        OutputBuffer held(sink);
        const char* encoding = run.line.encoding ? run.line.encoding->c_str() : nullptr;
        EventWriter writer(held, run.line.writer, encoding, run.line.keep_whitespace ? 1 : 0);
        well_formed = parse_in_pieces(writer, bytes, run.line.chunk_size);
        if (!well_formed) {
            const char* message = writer.error_string(writer.get_error_code());
            run.out.flush();
            std::fprintf(stderr, "xmlevents: %s:%d:%d: %s; printed as it is\n", name.c_str(),
                         writer.get_current_line_number(), writer.get_current_column_number(),
                         message ? message : "parse error");
        }
    }
    const std::string& shown = well_formed ? events : bytes;
    run.out.append(shown.data(), shown.size());
    return kExitWellFormed;
}

// Checks the spans of one document from `fd` (--check-spans) and writes one
// line saying what it found; returns its exit status.
int check_document(const Run& run, const std::string& name, int fd) {
    const char* encoding = run.line.encoding ? run.line.encoding->c_str() : nullptr;
    const SpanCheckResult result =
        check_spans(fd, encoding, run.line.keep_whitespace ? 1 : 0, run.line.chunk_size);
    if (result.status == SpanCheckResult::Status::read_error) {
        report_unreadable(run.out, name, result.error_number);
        return kExitTrouble;
    }
    if (result.malformed) {
        run.out.flush();
        std::fprintf(stderr, "%s:%d:%d: %s\n", name.c_str(), result.error_line, result.error_column,
                     result.error_message.c_str());
    }
    run.out.append(name.data(), name.size());
    if (result.status == SpanCheckResult::Status::differs) {
        run.out.append(": the document rebuilt from its spans differs at byte ");
        run.out.append_number(result.differs_at);
    } else {
        run.out.append(result.malformed ? ": malformed; the spans rebuild its first "
                                        : ": the spans rebuild all ");
        run.out.append_number(result.malformed ? result.covered
                                               : static_cast<long long>(result.bytes));
        run.out.append(result.malformed ? " bytes, up to its last event" : " bytes");
    }
    run.out.put('\n');
    return result.status == SpanCheckResult::Status::same && !result.malformed ? kExitWellFormed
                                                                               : kExitMalformed;
}

// Opens and parses one FILE ("-": standard input), printing its events or
// checking its spans; returns its exit status.
int print_file(const Run& run, const std::string& name) {
    auto handle = [&run, &name](int fd) {
        if (run.line.check_spans) return check_document(run, name, fd);
        return run.line.fallback_text ? print_document_or_bytes(run, name, fd)
                                      : print_document(run, name, fd);
    };
    if (name == kStandardInput) return handle(STDIN_FILENO);
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        report_unreadable(run.out, name, errno);
        return kExitTrouble;
    }
    int status = handle(fd);
    ::close(fd);
    return status;
}

int print_files(const CommandLine& line) {
    FileSink sink(stdout);
    OutputBuffer out(sink);
    DocumentFeeder feeder(line.chunk_size);
    Run run{line, out, feeder};

    std::vector<std::string> files = line.files;
    if (files.empty()) files.push_back(kStandardInput);
    // --check-spans names the file on each line it writes.
    bool with_headers = files.size() > 1 && !line.check_spans;

    int status = kExitWellFormed;
    for (const std::string& name : files) {
        if (with_headers) {
            out.append("== ", 3);
            out.append(name.data(), name.size());
            out.put('\n');
        }
        status = std::max(status, print_file(run, name));
        if (out.error() != 0) break;
    }
    out.flush();
    if (out.error() != 0) {
        std::fprintf(stderr, "xmlevents: standard output: %s\n", std::strerror(out.error()));
        return kExitTrouble;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line = parse_command_line(argc, argv);
    switch (line.action) {
        case CommandLine::Action::help:
            std::fputs(help_text(), stdout);
            return stdout_status();
        case CommandLine::Action::version:
            print_version();
            return stdout_status();
        case CommandLine::Action::list_encodings:
            print_encoding_list(stdout);
            return stdout_status();
        case CommandLine::Action::usage_error:
            std::fprintf(stderr, "xmlevents: %s\nTry 'xmlevents --help' for more information.\n",
                         line.error.c_str());
            return kExitTrouble;
        case CommandLine::Action::run:
            break;
    }
    return print_files(line);
}
