// SPDX-License-Identifier: MIT
// One document's reading as two stages on two threads: a thread of its own
// parses and builds the records, and hands them, with the blanks not yet
// decided, in batches through a short queue to the caller's thread, which
// decides the blanks (HeldBlanks) and gives the events to the sink. Where
// cores are to spare, parsing and what the sink does with the records
// (matching, hashing, interning) then overlap instead of adding up.
#ifndef DVEXPXML_TOOLS_EVENT_PIPE_H
#define DVEXPXML_TOOLS_EVENT_PIPE_H

#include <dvexpxml_tools/stream_reader.h>

#include <atomic>
#include <cstddef>
#include <functional>

// How the events are handed over.
struct PipeLimits {
    std::size_t batch_events = 2048;                 // a batch goes at this many calls
    std::size_t batch_bytes = std::size_t{1} << 17;  // or at this many bytes of records
    std::size_t batches_waiting = 6;                 // batches queued before the parser waits
};

// A reading of one document into `sink`, which ends at its next piece once
// `stop` is set, and calls finish() at the end (read_undecided with its
// operands bound).
using EventSource = std::function<ReadResult(UndecidedSink& sink, const std::atomic<bool>* stop)>;

// Runs `source` on a thread of its own and hands its events, in order and
// with the blanks decided, to `sink` on this thread. Once `stop` (when given)
// is set, by the sink or by another thread, the batch at hand is the last
// one delivered and `source` ends at its next piece. A failure on either
// thread ends both and is raised here. Without a thread to be had, `source`
// runs here, into `sink` behind the blanks.
ReadResult pipe_events(const EventSource& source, EventSink& sink, const std::atomic<bool>* stop,
                       const PipeLimits& limits = PipeLimits());

#endif  // DVEXPXML_TOOLS_EVENT_PIPE_H
