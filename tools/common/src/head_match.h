// SPDX-License-Identifier: MIT
// HeadMatch: the two readers' meeting point while their documents are still
// equal. Each reader hands over batches of events; the events equal in both
// are kept only in a short window (for context and for sliding a change to
// an element's bounds) and then dropped, the element path taking them in, so
// that a common head costs no memory however long it is. Once the documents
// part (an event differs, or one ends before the other), each reader takes
// back its window and the rest of its batch and stores from there on.
// Internal to read_compared().
#ifndef DVEXPXML_TOOLS_HEAD_MATCH_H
#define DVEXPXML_TOOLS_HEAD_MATCH_H

#include <dvexpxml_tools/path_tracker.h>
#include <dvexpxml_tools/pod_array.h>
#include <dvexpxml_tools/record_copy.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Events read by one side and not yet matched, or on their way from a
// reader's parsing thread to its storing one: records in one block.
class EventBatch {
public:
    // Adds an event (see EventSink::event). Inline: it runs once an event.
    void add(std::string_view compared, std::string_view shown, long line, long column) {
        Event event{m_bytes.size(), compared.size(), 0, line, column};
        copy_record(m_bytes.extend(compared.size()), compared.data(), compared.size());
        if (shown.data() != compared.data()) {
            event.shown_length = shown.size();
            copy_record(m_bytes.extend(shown.size()), shown.data(), shown.size());
        }
        m_events.push_back(event);
    }
    // Drops every event, keeping the room.
    void clear();
    // How many events it holds.
    std::size_t size() const { return m_events.size(); }
    // Bytes its records take.
    std::size_t bytes() const { return m_bytes.size(); }
    // Event `i`'s compared record, shown record and position.
    std::string_view compared(std::size_t i) const {
        return std::string_view(m_bytes.data() + m_events[i].offset, m_events[i].compared_length);
    }
    std::string_view shown(std::size_t i) const {
        const Event& event = m_events[i];
        if (event.shown_length == 0) return compared(i);
        return std::string_view(m_bytes.data() + event.offset + event.compared_length,
                                event.shown_length);
    }
    long line(std::size_t i) const { return m_events[i].line; }
    long column(std::size_t i) const { return m_events[i].column; }

    bool last = false;  // the side's document has no events after these

private:
    struct Event {
        std::size_t offset;  // compared record, then the shown one unless the same
        std::size_t compared_length;
        std::size_t shown_length;  // 0: shown as compared
        long line;
        long column;
    };
    PodArray<char> m_bytes;
    PodArray<Event> m_events;
};

// The last equal events, as each side holds them.
class EventWindow {
public:
    explicit EventWindow(std::size_t capacity);
    // Adds event `i` of `batch`; when full, the oldest leaves and true is
    // returned, its compared record copied to `left` (when given) if it is a
    // start or end tag.
    bool push(const EventBatch& batch, std::size_t i, std::string* left);
    // Hands every event, oldest first, to `add(compared, shown, line, column)`.
    template <typename Add>
    void each(Add add) const {
        for (std::size_t k = 0; k < m_count; ++k) {
            const Held& held = m_held[(m_first + k) % m_held.size()];
            add(std::string_view(held.compared),
                held.same ? std::string_view(held.compared) : std::string_view(held.shown),
                held.line, held.column);
        }
    }

private:
    struct Held {
        std::string compared;
        std::string shown;
        bool same = true;
        long line = 0;
        long column = 0;
    };
    std::size_t m_capacity;
    std::vector<Held> m_held;  // grows to m_capacity, then used round
    std::size_t m_first = 0;
    std::size_t m_count = 0;
};

class HeadMatch {
public:
    // Keeps the last `window` equal events; paths named by `keys`. A side
    // may run `ahead` batches in front of the other before it waits.
    HeadMatch(std::size_t window, std::size_t ahead, const std::vector<PathKey>& keys);

    // Hands over `batch` of side `side` (0 old, 1 new), which is replaced by
    // an empty one, and waits while that side is too far ahead (after its
    // last batch, until the outcome is known). True: keep
    // reading. False: the documents parted (or matching is over); the
    // side's window, its unmatched events (each_unmatched) and then what
    // `batch` holds are its events from there on.
    bool hand_over(int side, std::unique_ptr<EventBatch>& batch);
    // Ends matching for a side that cannot go on (its reader failed).
    void abandon();

    // After parting: side `side`'s window of equal events.
    const EventWindow& window(int side) const { return m_windows[side]; }
    // After parting: side `side`'s events handed over and not matched, in
    // order, to `add(compared, shown, line, column)`.
    template <typename Add>
    void each_unmatched(int side, Add add) const {
        std::size_t from = m_cursor[side];
        for (const auto& batch : m_queue[side]) {
            for (std::size_t i = from; i < batch->size(); ++i)
                add(batch->compared(i), batch->shown(i), batch->line(i), batch->column(i));
            from = 0;
        }
    }
    // After parting: the equal events dropped, and the elements open after them.
    std::size_t dropped() const { return m_dropped; }
    const PathTracker& open_elements() const { return m_open; }
    // The same, handed over once matching is over.
    PathTracker take_open_elements() { return std::move(m_open); }
    // Whether the documents parted before both ended.
    bool parted() const { return m_parted; }

private:
    // Matches the two sides' oldest batches as far as both go.
    void match();
    // Matches the two front batches from the cursors; false when that ends the matching.
    bool match_front();
    void keep_equal(const EventBatch& old_batch, std::size_t old_at, const EventBatch& new_batch,
                    std::size_t new_at);
    void drop_front(int side);
    void part();

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::size_t m_ahead;
    std::deque<std::unique_ptr<EventBatch>> m_queue[2];  // handed over, not matched through
    std::size_t m_cursor[2] = {0, 0};                    // first unmatched event of each front
    std::vector<std::unique_ptr<EventBatch>> m_spare;    // matched batches, for reuse
    bool m_done = false;    // matching is over (parted, or both ended alike)
    bool m_parted = false;  // the documents differ
    EventWindow m_windows[2];
    std::size_t m_dropped = 0;
    PathTracker m_open;
    std::string m_left;  // the tag leaving the window, reused
};

#endif  // DVEXPXML_TOOLS_HEAD_MATCH_H
