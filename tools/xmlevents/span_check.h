// SPDX-License-Identifier: MIT
// The self-check of xmlevents --check-spans: one document is read whole,
// parsed with byte spans tracked, and rebuilt from its events' spans and the
// runs between them that deliver no event (see dvexpxml_tools/span_rebuild.h);
// the first byte where the rebuilt document differs from the input is a
// fault of the spans.
#ifndef XMLEVENTS_SPAN_CHECK_H
#define XMLEVENTS_SPAN_CHECK_H

#include <cstddef>
#include <string>

// What checking one document found.
struct SpanCheckResult {
    // The outcome.
    enum class Status {
        same,       // the spans rebuild the document
        differs,    // the rebuilt document differs at `differs_at`
        read_error  // read() failed; `error_number` tells why
    };
    Status status = Status::same;  // the outcome
    bool malformed = false;        // the parser refused the document (checked up to there)
    long long differs_at = -1;     // differs: the offset of the first differing byte
    std::size_t bytes = 0;         // the document's length
    long long covered = 0;         // where the last span ends
    std::size_t events = 0;        // how many events were delivered
    int error_number = 0;          // read_error: the errno value
    int error_line = 0;            // malformed: where and why, as the parser says
    int error_column = 0;
    std::string error_message;
};

// Reads `fd` to its end and checks its spans, feeding the parser pieces of
// `chunk_size` bytes; `encoding` (null: detected) and `keep_white` as for
// XMLParser's constructor.
SpanCheckResult check_spans(int fd, const char* encoding, int keep_white, std::size_t chunk_size);

#endif  // XMLEVENTS_SPAN_CHECK_H
