// SPDX-License-Identifier: MIT
// Reads one document through XMLParser into an EventStream, interning each
// event in the shared EventPool; or hands each event's record to a sink of
// the caller's.
#ifndef DVEXPXML_TOOLS_STREAM_READER_H
#define DVEXPXML_TOOLS_STREAM_READER_H

#include <dvexpxml_tools/event_pool.h>
#include <dvexpxml_tools/event_stream.h>
#include <dvexpxml_tools/intern_batch.h>
#include <dvexpxml_tools/path_tracker.h>
#include <dvexpxml_tools/pod_array.h>
#include <dvexpxml_tools/recent_events.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Where a reader's events go, one record each (kind byte, NUL-ended fields).
class EventSink {
public:
    virtual ~EventSink() = default;
    // One event at `line` and `column`: `compared` is what the diff compares,
    // `shown` what is written (the same bytes unless attribute order is
    // ignored). Both are valid only during the call.
    virtual void event(std::string_view compared, std::string_view shown, long line,
                       long column) = 0;
};

// A sink that is also told of the whitespace-only text whose worth the
// reader does not know yet, and of what decides it, to decide it as
// HeldBlanks does (held_blanks.h), or to hand all of it on to another
// thread that does.
class UndecidedSink : public EventSink {
public:
    // A blank's record, in the element open at `depth` (1: the root), which
    // has held no text yet.
    virtual void blank(std::string_view record, long line, long column, std::size_t depth) = 0;
    // The element open at `depth` has text.
    virtual void text_in(std::size_t depth) = 0;
    // The element open at `depth` ends.
    virtual void ended(std::size_t depth) = 0;
    // The document has ended (or failed).
    virtual void finish() = 0;
    // Where the reader may build each record in place, appended at its end,
    // for the sink to take without a copy when it is handed the record
    // there; null (the default): the sink copies what it keeps. Asked once,
    // before the first event; every record begun there is handed over.
    virtual PodArray<char>* record_room() { return nullptr; }
};

// The sink that interns every event in `pool` as document `side` and
// appends it to `stream`; the stream is complete after flush().
class StreamSink : public EventSink {
public:
    StreamSink(EventPool& pool, std::uint8_t side, EventStream& stream);
    void event(std::string_view compared, std::string_view shown, long line, long column) override;
    // Interns the events still waiting in the batch.
    void flush();
    // Numbers every start tag stored from now on among its siblings
    // (EventStream::append_ordinal), counting from the elements `open`
    // holds; call before the first event. The walk to the element paths
    // then runs here, on the reader's thread, with each record at hand.
    // A document that opens very many elements at once, or elements of very
    // many child names, is not numbered after all (its paths are walked
    // after the diff, as without numbering): the reader's count of them
    // would come on top of what its parser holds.
    void number_starts(const PathTracker& open);

private:
    // A short record waiting for its look-up in the reader's memory, whose
    // entry was asked for when the record came: by the time a few more
    // have come it is at hand.
    struct Looking {
        std::size_t offset;  // in m_looking_bytes
        std::size_t length;
        std::uint64_t hash;
        std::size_t index;  // its event in the stream
    };
    static const std::size_t kLookAhead = 16;
    // Open elements, and child names counted in PathTracker's table, past
    // which a document's start tags are not numbered (see number_starts).
    static const std::size_t kDeepestNumbered = 4096;
    static const std::size_t kMostNamesNumbered = 4096;

    // Whether the elements `open` holds are too many to go on numbering.
    static bool too_many_to_number(const PathTracker& open);
    // Numbers the tag when numbering and the record is a start tag's, or
    // closes the innermost element when it is an end tag's.
    void count_in(std::string_view shown);
    // Looks up the records waiting in m_looking: an id found is set, the
    // others go to the batch.
    void look_up();
    // Adds a record to the batch, interning the batch when it is full.
    void batch(const char* record, std::size_t length, std::uint64_t hash, std::size_t index);

    EventPool& m_pool;
    std::uint8_t m_side;
    RecentEvents m_recent;           // the reader's memory of recent short records
    InternBatch m_batch;             // records not remembered, waiting to be interned
    std::vector<Looking> m_looking;  // at most kLookAhead
    PodArray<char> m_looking_bytes;  // their records
    EventStream& m_stream;
    std::optional<PathTracker> m_open;  // when numbering: the elements open
};

// Reads the document in `path` ("-": standard input) and hands its events
// to `sink`. When `stop` is given and set, reading ends at the next piece
// (the result then says nothing of the rest of the document).
ReadResult read_events(const std::string& path, const ReadOptions& options, EventSink& sink,
                       const std::atomic<bool>* stop = nullptr);

// The same from the open descriptor `fd`, read to its end (or the stop) and
// left open.
ReadResult read_events_fd(int fd, const ReadOptions& options, EventSink& sink,
                          const std::atomic<bool>* stop = nullptr);

// The same as read_events and read_events_fd, with the blanks not decided
// but told to `sink` as they come.
ReadResult read_undecided(const std::string& path, const ReadOptions& options, UndecidedSink& sink,
                          const std::atomic<bool>* stop = nullptr);
ReadResult read_undecided_fd(int fd, const ReadOptions& options, UndecidedSink& sink,
                             const std::atomic<bool>* stop = nullptr);

// Reads the document in `path` ("-": standard input) as document `side`
// (kSideOld or kSideNew) into `stream`.
ReadResult read_event_stream(const std::string& path, const ReadOptions& options, EventPool& pool,
                             std::uint8_t side, EventStream& stream);

// The same from the open descriptor `fd`, read to its end and left open.
ReadResult read_event_stream_fd(int fd, const ReadOptions& options, EventPool& pool,
                                std::uint8_t side, EventStream& stream);

#endif  // DVEXPXML_TOOLS_STREAM_READER_H
