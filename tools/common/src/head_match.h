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

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Events read by one side and not yet matched: records in one block.
class EventBatch {
public:
    // Adds an event (see EventSink::event).
    void add(std::string_view compared, std::string_view shown, long line, long column);
    // Drops every event, keeping the room.
    void clear();
    // How many events it holds.
    std::size_t size() const { return m_events.size(); }
    // Bytes its records take.
    std::size_t bytes() const { return m_bytes.size(); }
    // Event `i`'s compared record, shown record and position.
    std::string_view compared(std::size_t i) const;
    std::string_view shown(std::size_t i) const;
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

// The last equal events of a side, where its batches hold them: from
// event `first` of the first batch to event `end` of the last (a view, valid
// while the matching that made it is over).
class EventWindow {
public:
    // Hands every event, oldest first, to `add(compared, shown, line, column)`.
    template <typename Add>
    void each(Add add) const {
        std::size_t from = first;
        for (std::size_t b = 0; b < batches.size(); ++b) {
            const EventBatch& batch = *batches[b];
            std::size_t to = b + 1 == batches.size() ? end : batch.size();
            for (std::size_t i = from; i < to; ++i)
                add(batch.compared(i), batch.shown(i), batch.line(i), batch.column(i));
            from = 0;
        }
    }

    std::vector<const EventBatch*> batches;  // oldest first
    std::size_t first = 0;                   // in the first batch
    std::size_t end = 0;                     // in the last batch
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
    EventWindow window(int side) const;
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
    // One more pair of events is equal: past the window, the oldest leaves.
    void keep_equal();
    // The oldest event of side `side`'s window leaves it (the old side's
    // tags go to the open elements), and its batch when it was the last there.
    void leave_window(int side);
    // The side's front batch is matched through: it still holds the window.
    void drop_front(int side);
    // The batch of the oldest event in side `side`'s window.
    const EventBatch& window_front(int side) const;
    void part();

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::size_t m_ahead;
    std::deque<std::unique_ptr<EventBatch>> m_queue[2];  // handed over, not matched through
    std::size_t m_cursor[2] = {0, 0};                    // first unmatched event of each front
    std::vector<std::unique_ptr<EventBatch>> m_spare;    // matched batches, for reuse
    bool m_done = false;    // matching is over (parted, or both ended alike)
    bool m_parted = false;  // the documents differ
    // The window: the last m_window equal events of each side stay in the
    // batches that hold them, matched through ones in m_kept before the front
    // one; the oldest is event m_window_first of the first of those.
    std::size_t m_window;
    std::size_t m_equal = 0;                            // equal events so far
    std::deque<std::unique_ptr<EventBatch>> m_kept[2];  // matched through, still in the window
    std::size_t m_window_first[2] = {0, 0};
    std::size_t m_dropped = 0;
    PathTracker m_open;
};

#endif  // DVEXPXML_TOOLS_HEAD_MATCH_H
