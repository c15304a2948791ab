// SPDX-License-Identifier: MIT
// Reads the two documents of a comparison at once, one thread each, and
// compares their heads as they are read: the events equal at the start of
// both are dropped once matched (the last few kept for context), so that
// two identical documents cost no memory for their events, and with
// `stop_at_difference` reading ends where they first differ. From the first
// difference on, every event is stored in the streams as
// read_event_stream() stores it.
#ifndef DVEXPXML_TOOLS_PAIRED_READER_H
#define DVEXPXML_TOOLS_PAIRED_READER_H

#include <dvexpxml_tools/event_pool.h>
#include <dvexpxml_tools/event_stream.h>
#include <dvexpxml_tools/path_tracker.h>
#include <dvexpxml_tools/stream_reader.h>

#include <cstddef>
#include <string>
#include <vector>

// One document to read.
struct PairedSide {
    std::string path;      // the file, or "-" for standard input
    bool absent = false;   // no document at all (a side git says does not exist): no events
    int fd = -1;           // when not -1, read from this descriptor instead of `path`
    std::string encoding;  // when not empty, this side's encoding (options.encoding otherwise)
};

// How each side is read: on one thread, or as two stages (parsing, and
// storing), each on a thread of its own (see event_pipe.h).
enum class ReaderStages {
    by_cpus,  // two where the process may run on at least 4 CPUs, else one
    one,      // one thread a side, parsing and storing
    two       // a parsing thread and a storing thread a side
};

// How the heads are compared.
struct HeadOptions {
    std::size_t window = 0;           // equal events kept before the first difference
    bool stop_at_difference = false;  // stop reading both where they first differ
    bool keep_all = false;            // store every event, no head left out (keyed matching)
    ReaderStages stages = ReaderStages::by_cpus;  // each side's reading
};

// What reading the pair found.
struct PairedRead {
    explicit PairedRead(const std::vector<PathKey>& keys) : open_elements(keys) {}

    ReadResult old_result;      // how reading FILE1 ended
    ReadResult new_result;      // how reading FILE2 ended
    bool differ = false;        // an event differs, or one document has more (known while reading)
    bool stopped = false;       // reading stopped at that difference
    std::size_t head = 0;       // equal events at the start of both that the streams leave out
    PathTracker open_elements;  // the elements open after those
};

// Reads `old_side` into `old_stream` and `new_side` into `new_stream`,
// interning in `pool`; paths of what is left out are named by `keys`, which
// must outlive the result. Without a second thread the documents are read
// one after the other and stored whole. The environment variable
// DVEXPXML_READER_STAGES ("1" or "2") decides `ReaderStages::by_cpus` in its
// stead, so that the tests can read either way on any machine.
PairedRead read_compared(const PairedSide& old_side, const PairedSide& new_side,
                         const ReadOptions& options, const HeadOptions& head,
                         const std::vector<PathKey>& keys, EventPool& pool, EventStream& old_stream,
                         EventStream& new_stream);

#endif  // DVEXPXML_TOOLS_PAIRED_READER_H
