// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/event_pipe.h>
#include <sched.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "head_match.h"

namespace {

// The queue between the two stages. Batches the storing side is done with
// come back for the parsing side to fill again, so that the buffers are
// allocated once and what is held stays a few batches.
class EventPipe {
public:
    explicit EventPipe(std::size_t waiting) : m_waiting(waiting == 0 ? 1 : waiting) {}

    // Parsing side: queues `batch`, replaced by an empty one, waiting while
    // the queue is full. False once the storing side takes no more (the
    // batch is then emptied).
    bool put(std::unique_ptr<EventBatch>& batch) {
        std::unique_lock<std::mutex> guard(m_lock);
        m_room.wait(guard, [&] { return m_closed || m_queue.size() < m_waiting; });
        if (m_closed) {
            batch->clear();
            return false;
        }
        m_queue.push_back(std::move(batch));
        batch = spare();
        guard.unlock();
        m_ready.notify_one();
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

    // Storing side: gives back `used` (when not null) and waits for the next
    // batch; null once no batch follows, the parsing side failed or the
    // pipe is closed.
    std::unique_ptr<EventBatch> take(std::unique_ptr<EventBatch> used) {
        std::unique_lock<std::mutex> guard(m_lock);
        if (used) {
            used->clear();
            m_spare.push_back(std::move(used));
        }
        m_ready.wait(guard, [&] { return m_closed || m_finished || !m_queue.empty(); });
        if (m_closed || m_failed || m_queue.empty()) return nullptr;
        std::unique_ptr<EventBatch> batch = std::move(m_queue.front());
        m_queue.pop_front();
        guard.unlock();
        m_room.notify_one();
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
    std::unique_ptr<EventBatch> spare() {
        if (m_spare.empty()) return std::unique_ptr<EventBatch>(new EventBatch);
        std::unique_ptr<EventBatch> batch = std::move(m_spare.back());
        m_spare.pop_back();
        return batch;
    }

    std::mutex m_lock;
    std::condition_variable m_room;   // the parsing side waits for a place in the queue
    std::condition_variable m_ready;  // the storing side waits for a batch
    std::size_t m_waiting;
    std::deque<std::unique_ptr<EventBatch>> m_queue;
    std::vector<std::unique_ptr<EventBatch>> m_spare;
    bool m_finished = false;
    bool m_failed = false;
    bool m_closed = false;
    std::atomic<bool> m_stop{false};
};

// The parsing side's sink: events gathered into batches and queued. Once the
// caller's stop is set the pipe is closed and the rest is dropped.
class BatchingSink : public EventSink {
public:
    BatchingSink(EventPipe& pipe, const PipeLimits& limits, const std::atomic<bool>* stop)
        : m_pipe(pipe), m_limits(limits), m_stop(stop) {}

    void event(std::string_view compared, std::string_view shown, long line, long column) override {
        if (m_dropping) return;
        m_batch->add(compared, shown, line, column);
        if (m_batch->size() >= m_limits.batch_events || m_batch->bytes() >= m_limits.batch_bytes)
            hand_over();
    }

    // The document has no more events: the last batch goes.
    void finish() {
        if (!m_dropping && m_batch->size() > 0) hand_over();
    }

private:
    void hand_over() {
        if (m_stop != nullptr && m_stop->load(std::memory_order_relaxed)) m_pipe.close();
        if (!m_pipe.put(m_batch)) m_dropping = true;
    }

    EventPipe& m_pipe;
    const PipeLimits& m_limits;
    const std::atomic<bool>* m_stop;
    bool m_dropping = false;
    std::unique_ptr<EventBatch> m_batch{new EventBatch};
};

// The storing side: every batch's events to `sink`, until the pipe has no
// more or `stop` is set.
void store(EventPipe& pipe, EventSink& sink, const std::atomic<bool>* stop) {
    std::unique_ptr<EventBatch> batch;
    while ((batch = pipe.take(std::move(batch)))) {
        for (std::size_t i = 0; i < batch->size(); ++i)
            sink.event(batch->compared(i), batch->shown(i), batch->line(i), batch->column(i));
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) pipe.close();
    }
}

}  // namespace

ReadResult pipe_events(const EventSource& source, EventSink& sink, const std::atomic<bool>* stop,
                       const PipeLimits& limits) {
    EventPipe pipe(limits.batches_waiting);
    ReadResult result;
    std::exception_ptr failure;
    auto parse = [&] {
        try {
            BatchingSink batching(pipe, limits, stop);
            result = source(batching, &pipe.stopped());
            batching.finish();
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
        return source(sink, stop);  // no thread to be had: one stage
    }
    try {
        store(pipe, sink, stop);
    } catch (...) {
        pipe.close();
        parser.join();
        throw;
    }
    parser.join();
    if (failure) std::rethrow_exception(failure);
    return result;
}

std::size_t usable_cpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<std::size_t>(count) : 1;
}
