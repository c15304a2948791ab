// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/event_pipe.h>
#include <dvexpxml_tools/paired_reader.h>
#include <dvexpxml_tools/usable_cpus.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include "head_match.h"

namespace {

// A batch is handed over at this many events or bytes of records, and a
// reader may be this many batches ahead of the other before it waits: so
// that the two seldom wait for each other, while what is held stays a few
// megabytes.
const std::size_t kBatchEvents = 8192;
const std::size_t kBatchBytes = std::size_t{1} << 19;
const std::size_t kBatchesAhead = 4;

// Two stages a side take four threads: with fewer CPUs they would only
// take turns, and pay for the hand-over on top.
const std::size_t kCpusForTwoStages = 4;

// One side's events: batched for matching while the heads are equal, then
// stored.
class HeadSink : public EventSink {
public:
    HeadSink(HeadMatch& match, int side, EventPool& pool, EventStream& stream,
             std::atomic<bool>& stop, bool stop_at_difference)
        : m_match(match),
          m_side(side),
          m_store(pool, side == 0 ? kSideOld : kSideNew, stream),
          m_stop(stop),
          m_stop_at_difference(stop_at_difference) {}

    void event(std::string_view compared, std::string_view shown, long line, long column) override {
        if (m_state == State::storing) return m_store.event(compared, shown, line, column);
        if (m_state == State::stopped) return;
        m_batch->add(compared, shown, line, column);
        if (m_batch->size() >= kBatchEvents || m_batch->bytes() >= kBatchBytes) hand_over();
    }

    // The document has no more events.
    void finish() {
        if (m_state == State::matching) {
            m_batch->last = true;
            hand_over();
        }
        m_store.flush();
    }

    // Stores everything from the start, without matching.
    void store_all() {
        m_store.number_starts(m_match.open_elements());
        m_state = State::storing;
    }

private:
    enum class State { matching, storing, stopped };

    void hand_over() {
        if (m_match.hand_over(m_side, m_batch)) return;
        if (m_stop_at_difference) {
            m_stop.store(true, std::memory_order_relaxed);
            m_state = State::stopped;
            return;
        }
        // Parted: the window of equal events, what was not matched, and what
        // was not handed over go to the stream, in that order, numbered
        // from the elements open before the window (no side changes them now).
        m_store.number_starts(m_match.open_elements());
        auto store = [this](std::string_view compared, std::string_view shown, long line,
                            long column) { m_store.event(compared, shown, line, column); };
        m_match.window(m_side).each(store);
        m_match.each_unmatched(m_side, store);
        for (std::size_t i = 0; i < m_batch->size(); ++i)
            store(m_batch->compared(i), m_batch->shown(i), m_batch->line(i), m_batch->column(i));
        m_batch->clear();
        m_state = State::storing;
    }

    HeadMatch& m_match;
    int m_side;
    StreamSink m_store;
    std::atomic<bool>& m_stop;
    bool m_stop_at_difference;
    State m_state = State::matching;
    std::unique_ptr<EventBatch> m_batch{new EventBatch};
};

// Whether each side is read in two stages.
bool two_stages(ReaderStages stages) {
    if (stages == ReaderStages::by_cpus) {
        const char* forced = std::getenv("DVEXPXML_READER_STAGES");
        if (forced != nullptr && std::strcmp(forced, "1") == 0) return false;
        if (forced != nullptr && std::strcmp(forced, "2") == 0) return true;
        return usable_cpus() >= kCpusForTwoStages;
    }
    return stages == ReaderStages::two;
}

ReadResult read_side(const PairedSide& side, const ReadOptions& shared, bool staged, HeadSink& sink,
                     const std::atomic<bool>& stop) {
    ReadResult result;
    ReadOptions options = shared;
    if (!side.encoding.empty()) options.encoding = side.encoding;
    if (!side.absent) {
        if (staged) {
            EventSource source = [&](UndecidedSink& into, const std::atomic<bool>* until) {
                return side.fd >= 0 ? read_undecided_fd(side.fd, options, into, until)
                                    : read_undecided(side.path, options, into, until);
            };
            result = pipe_events(source, sink, &stop);
        } else {
            result = side.fd >= 0 ? read_events_fd(side.fd, options, sink, &stop)
                                  : read_events(side.path, options, sink, &stop);
        }
    }
    sink.finish();
    return result;
}

}  // namespace

PairedRead read_compared(const PairedSide& old_side, const PairedSide& new_side,
                         const ReadOptions& options, const HeadOptions& head,
                         const std::vector<PathKey>& keys, EventPool& pool, EventStream& old_stream,
                         EventStream& new_stream) {
    PairedRead read(keys);
    bool staged = two_stages(head.stages);
    HeadMatch match(head.window, kBatchesAhead, keys);
    std::atomic<bool> stop{false};
    HeadSink old_sink(match, 0, pool, old_stream, stop, head.stop_at_difference);
    HeadSink new_sink(match, 1, pool, new_stream, stop, head.stop_at_difference);
    if (head.keep_all) {
        // Nothing is matched as it is read: both are stored whole, still at once.
        old_sink.store_all();
        new_sink.store_all();
    }

    // The new document on a thread of its own; a failure there ends the
    // matching, so that this side never waits for it, and is raised here.
    std::exception_ptr new_failure;
    auto read_new = [&] {
        try {
            read.new_result = read_side(new_side, options, staged, new_sink, stop);
        } catch (...) {
            new_failure = std::current_exception();
            match.abandon();
        }
    };
    std::thread new_reader;
    try {
        new_reader = std::thread(read_new);
    } catch (const std::system_error&) {
        // No thread to be had: one after the other, each stored whole.
        old_sink.store_all();
        new_sink.store_all();
        read_new();
    }
    try {
        read.old_result = read_side(old_side, options, staged, old_sink, stop);
    } catch (...) {
        match.abandon();
        if (new_reader.joinable()) new_reader.join();
        throw;
    }
    if (new_reader.joinable()) new_reader.join();
    if (new_failure) std::rethrow_exception(new_failure);

    read.differ = match.parted();
    read.stopped = stop.load(std::memory_order_relaxed);
    read.head = match.dropped();
    read.open_elements = match.take_open_elements();
    return read;
}
