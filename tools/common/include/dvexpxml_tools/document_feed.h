// SPDX-License-Identifier: MIT
// DocumentFeeder: reads one document from a file descriptor and feeds it to a
// parser in pieces of a fixed size, the last piece flagged final.
//
// Memory stays at one piece (plus one byte of look-ahead, which tells whether
// a full piece is the last one), whatever the size of the document.
#ifndef DVEXPXML_TOOLS_DOCUMENT_FEED_H
#define DVEXPXML_TOOLS_DOCUMENT_FEED_H

#include <atomic>
#include <cstddef>
#include <memory>

class XMLParser;

// How reading and parsing one document ended.
struct FeedResult {
    // The outcome.
    enum class Status {
        well_formed,  // every piece was accepted
        malformed,    // parse() returned 0; the parser tells why and where
        read_error    // read() failed; `error_number` tells why
    };
    Status status = Status::well_formed;  // the outcome
    int error_number = 0;                 // read_error: the errno value
};

class DocumentFeeder {
public:
    // Feeds pieces of `chunk_size` bytes (1 to INT_MAX). Ends the process with
    // status 1 when the piece buffer cannot be obtained. The buffer is left
    // uninitialised, so a large piece size costs only the pages a document fills.
    // `program` names the tool in that message.
    explicit DocumentFeeder(std::size_t chunk_size, const char* program = "xmlevents");

    // Reads `fd` to its end, feeding `parser`; stops at the first parse error,
    // and before a piece when `stop` is given and set (the result is then
    // well_formed, of the pieces fed). An empty input is fed as one empty final piece.
    FeedResult feed(int fd, XMLParser& parser, const std::atomic<bool>* stop = nullptr);

private:
    // Reads until the buffer holds a piece and its look-ahead byte, or the
    // input ends; returns the errno value of a failed read, else 0.
    int fill(int fd, bool& at_end);

    std::size_t m_chunk_size;
    std::unique_ptr<char[]> m_buffer;  // one piece + one byte of look-ahead
    std::size_t m_capacity;            // chunk_size + 1
    std::size_t m_filled = 0;
};

#endif  // DVEXPXML_TOOLS_DOCUMENT_FEED_H
