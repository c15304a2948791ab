// SPDX-License-Identifier: MIT
// Reads one document through XMLParser into an EventStream, interning each
// event in the shared EventPool.
#ifndef DVEXPXML_TOOLS_STREAM_READER_H
#define DVEXPXML_TOOLS_STREAM_READER_H

#include <dvexpxml_tools/event_pool.h>
#include <dvexpxml_tools/event_stream.h>

#include <cstdint>
#include <string>

// Kinds of event left out of the comparison (bits of ReadOptions::ignored).
enum IgnoredKind : unsigned {
    kIgnoreComment = 1,
    kIgnorePi = 2,
    kIgnoreDoctype = 4,
    kIgnoreXmldecl = 8,
    kIgnoreWhitespace = 16  // character data that is all whitespace
};

// How whitespace in text is compared.
enum class WhitespaceRule {
    parsed,    // as the parser delivers text: `keep_whitespace` decides, as in xmlevents
    content,   // text as written; whitespace-only text only where it is content
               // (see whitespace_scopes.h), never as indentation
    collapsed  // text compared trimmed with inner runs as one space (shown as
               // written); whitespace-only text left out
};

// How the documents are read and what is compared.
struct ReadOptions {
    bool keep_whitespace = false;         // -w: as xmlevents -w
    std::string encoding;                 // -e NAME; empty: detect
    unsigned ignored = 0;                 // IgnoredKind bits
    bool ignore_attribute_order = false;  // attributes compared as a set
    bool namespaces = false;              // names compared by namespace URI and local name
    // What whitespace in text counts (xmlevdiff: content unless -w or --ignore=whitespace).
    WhitespaceRule whitespace = WhitespaceRule::parsed;
};

// How reading one document ended.
struct ReadResult {
    // The outcome.
    enum class Status { ok, malformed, unreadable };
    Status status = Status::ok;  // the outcome
    std::string message;         // malformed: "LINE:COLUMN: MESSAGE"; unreadable: strerror
};

// Reads the document in `path` ("-": standard input) as document `side`
// (kSideOld or kSideNew) into `stream`.
ReadResult read_event_stream(const std::string& path, const ReadOptions& options, EventPool& pool,
                             std::uint8_t side, EventStream& stream);

// The same from the open descriptor `fd`, read to its end and left open.
ReadResult read_event_stream_fd(int fd, const ReadOptions& options, EventPool& pool,
                                std::uint8_t side, EventStream& stream);

#endif  // DVEXPXML_TOOLS_STREAM_READER_H
