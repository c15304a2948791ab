// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/event_pipe.h>
#include <dvexpxml_tools/held_blanks.h>
#include <dvexpxml_tools/pod_array.h>
#include <dvexpxml_tools/record_copy.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// What the parsing side told its sink, call by call in order, the records
// one after the other in one block (gathered by the parsing side and taken
// in at the hand-over): the storing side makes the same calls.
class CallBatch {
public:
    // Adds an event whose compared record is `compared_length` bytes, and
    // shown one `shown_length` (0: shown as compared).
    void add_event(std::size_t compared_length, std::size_t shown_length, long line, long column) {
        m_calls.push_back(Call{compared_length, shown_length, line, column, Kind::event});
    }
    // Adds a blank of `length` bytes in the element at `depth`.
    void add_blank(std::size_t length, long line, long column, std::size_t depth) {
        m_calls.push_back(Call{length, depth, line, column, Kind::blank});
    }
    // Adds text_in (`text`) or ended for the element at `depth`.
    void add_depth(bool text, std::size_t depth) {
        m_calls.push_back(Call{0, depth, 0, 0, text ? Kind::text_in : Kind::ended});
    }
    // Adds the document's end.
    void add_finish() { m_calls.push_back(Call{0, 0, 0, 0, Kind::finish}); }
    // Takes in `records`, those of the calls added, and leaves its own
    // (empty) block there to be filled next.
    void take_records(PodArray<char>& records) { std::swap(m_bytes, records); }
    // Drops every call, keeping the room.
    void clear() {
        m_bytes.clear();
        m_calls.clear();
    }
    // How many calls it holds.
    std::size_t size() const { return m_calls.size(); }

    // Makes the calls again, in order, to `sink`.
    void replay(HeldBlanks& sink) const {
        const char* record = m_bytes.data();  // the next call's
        for (std::size_t i = 0; i < m_calls.size(); ++i) {
            const Call& call = m_calls[i];
            std::string_view compared(record, call.compared_length);
            switch (call.kind) {
                case Kind::event: {
                    std::string_view shown = compared;
                    if (call.shown_or_depth != 0)
                        shown =
                            std::string_view(record + call.compared_length, call.shown_or_depth);
                    record += call.compared_length + call.shown_or_depth;
                    sink.event(compared, shown, call.line, call.column);
                    break;
                }
                case Kind::blank:
                    record += call.compared_length;
                    sink.blank(compared, call.line, call.column, call.shown_or_depth);
                    break;
                case Kind::text_in:
                    sink.text_in(call.shown_or_depth);
                    break;
                case Kind::ended:
                    sink.ended(call.shown_or_depth);
                    break;
                case Kind::finish:
                    sink.finish();
                    break;
            }
        }
    }

private:
    enum class Kind : std::uint8_t { event, blank, text_in, ended, finish };
    // Its records follow those of the calls before it.
    struct Call {
        std::size_t compared_length;
        std::size_t shown_or_depth;  // an event's shown record's length (0: shown as
                                     // compared), or the depth of the element
        long line;
        long column;
        Kind kind;
    };

    PodArray<char> m_bytes;
    PodArray<Call> m_calls;
};

// The queue between the two stages. Batches the storing side is done with
// come back for the parsing side to fill again, so that the buffers are
// allocated once and what is held stays a few batches. The storing side,
// the faster one, waits for a full queue and then takes all of it: waking
// a thread costs tens of microseconds on a virtual machine, paid by the
// parsing side, which sets the pace, so it wakes the other once a queue.
class EventPipe {
public:
    explicit EventPipe(std::size_t waiting) : m_waiting(waiting == 0 ? 1 : waiting) {}

    // Parsing side: queues `batch`, replaced by an empty one, waiting while
    // the queue is full. False once the storing side takes no more (the
    // batch is then emptied).
    bool put(std::unique_ptr<CallBatch>& batch) {
        std::unique_lock<std::mutex> guard(m_lock);
        m_room.wait(guard, [&] { return m_closed || m_queue.size() < m_waiting; });
        if (m_closed) {
            batch->clear();
            return false;
        }
        m_queue.push_back(std::move(batch));
        batch = spare();
        bool full = m_queue.size() >= m_waiting;
        guard.unlock();
        if (full) m_ready.notify_one();
        return true;
    }

    // Parsing side: no batch follows (`failed`: the parsing side failed).
    void finish(bool failed) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_finished = true;
            m_failed = failed;
        }
        m_ready.notify_one();
    }

    // Storing side: gives back `used` (when not null) and takes the next
    // batch, waiting for a full queue when it is empty; null once no batch
    // follows, the parsing side failed or the pipe is closed.
    std::unique_ptr<CallBatch> take(std::unique_ptr<CallBatch> used) {
        std::unique_lock<std::mutex> guard(m_lock);
        if (used) {
            used->clear();
            m_spare.push_back(std::move(used));
        }
        if (m_queue.empty()) {
            m_ready.wait(guard,
                         [&] { return m_closed || m_finished || m_queue.size() >= m_waiting; });
        }
        if (m_closed || m_failed || m_queue.empty()) return nullptr;
        bool was_full = m_queue.size() >= m_waiting;  // the parsing side may wait for room
        std::unique_ptr<CallBatch> batch = std::move(m_queue.front());
        m_queue.pop_front();
        guard.unlock();
        if (was_full) m_room.notify_one();
        return batch;
    }

    // Either side: no more batches pass; the parsing side is told to stop.
    void close() {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_closed = true;
            m_stop.store(true, std::memory_order_relaxed);
        }
        m_room.notify_one();
        m_ready.notify_one();
    }

    // Set once the pipe is closed: the parser's stop.
    const std::atomic<bool>& stopped() const { return m_stop; }

private:
    // An empty batch, reused when one came back (called locked).
    std::unique_ptr<CallBatch> spare() {
        if (m_spare.empty()) return std::unique_ptr<CallBatch>(new CallBatch);
        std::unique_ptr<CallBatch> batch = std::move(m_spare.back());
        m_spare.pop_back();
        return batch;
    }

    std::mutex m_lock;
    std::condition_variable m_room;   // the parsing side waits for a place in the queue
    std::condition_variable m_ready;  // the storing side waits for a batch
    std::size_t m_waiting;
    std::deque<std::unique_ptr<CallBatch>> m_queue;
    std::vector<std::unique_ptr<CallBatch>> m_spare;
    bool m_finished = false;
    bool m_failed = false;
    bool m_closed = false;
    std::atomic<bool> m_stop{false};
};

// The parsing side's sink: calls gathered into batches and queued. Once the
// caller's stop is set the pipe is closed and the rest is dropped. The
// records are gathered in m_records, where the reader builds those it can
// (record_room), so that most are not copied on this side at all.
class BatchingSink final : public UndecidedSink {
public:
    BatchingSink(EventPipe& pipe, const PipeLimits& limits, const std::atomic<bool>* stop)
        : m_pipe(pipe), m_limits(limits), m_stop(stop) {}

    void event(std::string_view compared, std::string_view shown, long line, long column) override {
        std::size_t shown_length = 0;
        if (shown.data() == compared.data()) {
            keep(compared);
        } else {  // two records, built apart: both copied, in order
            copy(compared);
            copy(shown);
            shown_length = shown.size();
        }
        m_batch->add_event(compared.size(), shown_length, line, column);
        if (full()) hand_over();
    }
    void blank(std::string_view record, long line, long column, std::size_t depth) override {
        keep(record);
        m_batch->add_blank(record.size(), line, column, depth);
        if (full()) hand_over();
    }
    void text_in(std::size_t depth) override { m_batch->add_depth(true, depth); }
    void ended(std::size_t depth) override { m_batch->add_depth(false, depth); }
    // The document's end goes with the last batch.
    void finish() override {
        m_batch->add_finish();
        hand_over();
    }
    // Hands over what is gathered, for a source that ends without finish().
    void flush() {
        if (m_batch->size() > 0) hand_over();
    }
    // The reader builds records at the end of m_records.
    PodArray<char>* record_room() override { return &m_records; }

private:
    // Keeps `record`: built in place it is there already.
    void keep(std::string_view record) {
        bool in_place = record.size() <= m_records.size() &&
                        record.data() == m_records.data() + (m_records.size() - record.size());
        if (!in_place) copy(record);
    }
    void copy(std::string_view record) {
        copy_record(m_records.extend(record.size()), record.data(), record.size());
    }
    bool full() const {
        return m_batch->size() >= m_limits.batch_events || m_records.size() >= m_limits.batch_bytes;
    }
    void hand_over() {
        if (m_stop != nullptr && m_stop->load(std::memory_order_relaxed)) m_pipe.close();
        m_batch->take_records(m_records);
        m_pipe.put(m_batch);  // refused once closed: the batch is dropped
    }

    EventPipe& m_pipe;
    const PipeLimits& m_limits;
    const std::atomic<bool>* m_stop;
    std::unique_ptr<CallBatch> m_batch{new CallBatch};
    PodArray<char> m_records;  // the records of m_batch's calls
};

// The storing side: every batch's calls to `held`, until the pipe has no
// more or `stop` is set.
void store(EventPipe& pipe, HeldBlanks& held, const std::atomic<bool>* stop) {
    std::unique_ptr<CallBatch> batch;
    while ((batch = pipe.take(std::move(batch)))) {
        batch->replay(held);
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) pipe.close();
    }
}

}  // namespace

ReadResult pipe_events(const EventSource& source, EventSink& sink, const std::atomic<bool>* stop,
                       const PipeLimits& limits) {
    EventPipe pipe(limits.batches_waiting);
    HeldBlanks held(sink);  // the blanks are decided on this thread
    ReadResult result;
    std::exception_ptr failure;
    auto parse = [&] {
        try {
            BatchingSink batching(pipe, limits, stop);
            result = source(batching, &pipe.stopped());
            batching.flush();
            pipe.finish(false);
        } catch (...) {
            failure = std::current_exception();
            pipe.finish(true);
        }
    };
    std::thread parser;
    try {
        parser = std::thread(parse);
    } catch (const std::system_error&) {
        return source(held, stop);  // no thread to be had: one stage
    }
    try {
        store(pipe, held, stop);
    } catch (...) {
        pipe.close();
        parser.join();
        throw;
    }
    parser.join();
    if (failure) std::rethrow_exception(failure);
    return result;
}
