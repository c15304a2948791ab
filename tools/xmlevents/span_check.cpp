// SPDX-License-Identifier: MIT
#include "span_check.h"

#include <dvexpxml/xml_parser.h>
#include <dvexpxml_tools/span_rebuild.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// An owner that keeps the byte span of every event it receives; it asks for
// the spans alone, as owners that write documents back do.
class SpanRecorder : public XMLParser {
public:
    SpanRecorder(const char* encoding, int keep_white) : XMLParser(encoding, keep_white, 0) {
        // Turned on in the constructor, so it is in force before the first parse() and note() has
        // positions to read.
        track_spans();
    }

    const std::vector<ByteSpan>& spans() const { return m_spans; }

    // Content is dropped and only the position kept. An event kind without an override here would
    // leave no span, and its bytes would fall into a run between events.
    void handle_start_element(void*, const char*, const char**) override { note(); }
    void handle_end_element(void*, const char*) override { note(); }
    void handle_character_data(void*, const char*) override { note(); }
    void handle_cdata_section(void*, const char*) override { note(); }
    void handle_doctype(void*, const char*) override { note(); }
    void handle_comment(void*, const char*) override { note(); }
    void handle_xmldecl(void*, const char**) override { note(); }
    void handle_processing_instruction(void*, const char*, const char*) override { note(); }

private:
    // Called inside each handler, while the parser's begin and end still describe the event being
    // delivered, so spans are stored in delivery order.
    void note() { m_spans.push_back({event_begin(), event_end()}); }

    std::vector<ByteSpan> m_spans;
};

// Reads `fd` to its end into `bytes`; returns the errno value of a failed
// read, else 0.
int read_all(int fd, std::string& bytes) {
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got > 0) {
            bytes.append(block, static_cast<std::size_t>(got));
        } else if (got == 0) {
            return 0;
        } else if (errno != EINTR) {
            // An interrupted read (EINTR) goes round the loop again. After other errors, what was
            // already read stays in `bytes`.
            return errno;
        }
    }
}

// Feeds `bytes` in pieces of `chunk_size`, the last one final; returns
// whether every piece was accepted.
bool feed(XMLParser& parser, const std::string& bytes, std::size_t chunk_size) {
    std::size_t at = 0;
    // Runs at least once, so an empty document still reaches the parser as one final piece of
    // length 0.
    do {
        // Capped at INT_MAX because parse() takes an int length. Ten bytes with a chunk size of 4
        // go as 4, 4 and 2, and only the third is final.
        const std::size_t length =
            std::min({chunk_size, bytes.size() - at, static_cast<std::size_t>(INT_MAX)});
        const bool last = at + length == bytes.size();
        if (!parser.parse(bytes.data() + at, static_cast<int>(length), last ? 1 : 0)) return false;
        at += length;
    } while (at < bytes.size());
    return true;
}

}  // namespace

SpanCheckResult check_spans(int fd, const char* encoding, int keep_white, std::size_t chunk_size) {
    SpanCheckResult result;
    std::string bytes;
    result.error_number = read_all(fd, bytes);
    if (result.error_number != 0) {
        result.status = SpanCheckResult::Status::read_error;
        return result;
    }
    SpanRecorder recorder(encoding, keep_white);
    // A chunk size of 0 becomes 1, since feed() would never advance on pieces of no bytes.
    const bool accepted = feed(recorder, bytes, chunk_size == 0 ? 1 : chunk_size);
    if (!accepted) {
        // A refusal does not end the check or set `status`: the spans recorded so far are still
        // compared, so a malformed document can end as `same`.
        result.malformed = true;
        result.error_line = recorder.get_current_line_number();
        result.error_column = recorder.get_current_column_number();
        const char* message = recorder.error_string(recorder.get_error_code());
        result.error_message = message != nullptr ? message : "parse error";
    }
    result.bytes = bytes.size();
    result.events = recorder.spans().size();
    // The largest end is taken, whatever the order of the spans; with no events it stays 0.
    for (const ByteSpan& span : recorder.spans())
        result.covered = std::max(result.covered, span.end);
    const std::string rebuilt =
        rebuild_from_spans(bytes, recorder.spans(), accepted, char_width_of(bytes));
    result.differs_at = first_differing_byte(rebuilt, bytes);
    // A negative offset means no difference, and `status` keeps its initial `same`.
    if (result.differs_at >= 0) result.status = SpanCheckResult::Status::differs;
    return result;
}
