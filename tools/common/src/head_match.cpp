// SPDX-License-Identifier: MIT
#include "head_match.h"

#include <dvexpxml_tools/record_copy.h>

// Compares two event sequences while two readers are still producing them. Whichever reader calls
// hand_over() does the matching itself, under the lock, as far as both queues reach. A batch
// matched through moves from m_queue to m_kept, and once its last event has left the window it is
// emptied into m_spare for a reader to fill again. After m_done is set, the queues, cursors and
// windows no longer change, so the views made from them stay valid.
void EventBatch::add(std::string_view compared, std::string_view shown, long line, long column) {
    Event event{m_bytes.size(), compared.size(), 0, line, column};
    copy_record(m_bytes.extend(compared.size()), compared.data(), compared.size());
    if (shown.data() != compared.data()) {
        event.shown_length = shown.size();
        // Must directly follow the compared record, since shown() looks for it at offset +
        // compared_length.
        copy_record(m_bytes.extend(shown.size()), shown.data(), shown.size());
    }
    m_events.push_back(event);
}

void EventBatch::clear() {
    m_bytes.clear();
    m_events.clear();
    last = false;
}

std::string_view EventBatch::compared(std::size_t i) const {
    return std::string_view(m_bytes.data() + m_events[i].offset, m_events[i].compared_length);
}

std::string_view EventBatch::shown(std::size_t i) const {
    const Event& event = m_events[i];
    if (event.shown_length == 0) return compared(i);
    return std::string_view(m_bytes.data() + event.offset + event.compared_length,
                            event.shown_length);
}

// Both limits are at least 1. With `ahead` 0 the wait in hand_over() could end only when matching
// is over; with `window` 0 the newest event would leave at once, while its batch may still be in
// m_queue and not in m_kept.
HeadMatch::HeadMatch(std::size_t window, std::size_t ahead, const std::vector<PathKey>& keys)
    : m_ahead(ahead == 0 ? 1 : ahead), m_window(window == 0 ? 1 : window), m_open(keys) {}

bool HeadMatch::hand_over(int side, std::unique_ptr<EventBatch>& batch) {
    std::unique_lock<std::mutex> guard(m_lock);
    if (m_done) return false;
    // A side's last batch waits for the outcome: the side has nothing to read on.
    bool last = batch->last;
    m_queue[side].push_back(std::move(batch));
    match();
    // Matching may have shortened the other side's queue or settled the outcome, so the other
    // reader has to be woken before this one sleeps.
    m_changed.notify_all();
    m_changed.wait(guard, [&] { return m_done || (!last && m_queue[side].size() < m_ahead); });
    if (m_spare.empty()) {
        batch.reset(new EventBatch);
    } else {
        batch = std::move(m_spare.back());
        m_spare.pop_back();
    }
    // Documents that ended alike also give true here, because only parting counts.
    return !m_parted;
}

void HeadMatch::abandon() {
    std::lock_guard<std::mutex> guard(m_lock);
    part();
    m_changed.notify_all();
}

void HeadMatch::match() {
    while (!m_done && !m_queue[0].empty() && !m_queue[1].empty()) {
        if (!match_front()) return;
    }
}

bool HeadMatch::match_front() {
    const EventBatch& old_batch = *m_queue[0].front();
    const EventBatch& new_batch = *m_queue[1].front();
    std::size_t& i = m_cursor[0];
    std::size_t& j = m_cursor[1];
    // The indexes are references to the cursors, so a batch matched halfway is resumed there on
    // the next call, and on a difference they stay at the first unequal pair.
    for (; i < old_batch.size() && j < new_batch.size(); ++i, ++j) {
        if (old_batch.compared(i) != new_batch.compared(j)) {
            part();
            return false;
        }
        keep_equal();
    }
    bool old_through = i == old_batch.size(), new_through = j == new_batch.size();
    bool old_ended = old_through && old_batch.last, new_ended = new_through && new_batch.last;
    if (old_ended && new_ended) {
        m_done = true;  // both documents ended alike
        return false;
    }
    if ((old_ended && !new_through) || (new_ended && !old_through)) {
        part();  // one document ended while the other has more
        return false;
    }
    // When one document has ended and the other has merely used up its batch, the outcome is open:
    // the ended batch stays in front until the other side brings more events or its end.
    if (old_through && !old_ended) drop_front(0);
    if (new_through && !new_ended) drop_front(1);
    // At least one batch was dropped on the way here, so the loop in match() gets on.
    return true;
}

void HeadMatch::drop_front(int side) {
    m_kept[side].push_back(std::move(m_queue[side].front()));
    m_queue[side].pop_front();
    m_cursor[side] = 0;
}

void HeadMatch::keep_equal() {
    // With a window of 3, the fourth equal pair pushes out the first on both sides, which keeps
    // the two windows equally long.
    if (++m_equal <= m_window) return;
    leave_window(0);
    leave_window(1);
    ++m_dropped;
}

const EventBatch& HeadMatch::window_front(int side) const {
    return m_kept[side].empty() ? *m_queue[side].front() : *m_kept[side].front();
}

void HeadMatch::leave_window(int side) {
    const EventBatch& batch = window_front(side);
    std::size_t& first = m_window_first[side];
    if (side == 0) {
        // Paths name elements as written (the shown record).
        std::string_view shown = batch.shown(first);
        if (PathTracker::moves(static_cast<EventKind>(shown[0])))
            m_open.take(EventBytes{shown.data(), shown.size()});
    }
    // The newest event is in the window, so the batch that runs out is a
    // kept one.
    if (++first == batch.size()) {
        std::unique_ptr<EventBatch> used = std::move(m_kept[side].front());
        m_kept[side].pop_front();
        first = 0;
        used->clear();
        m_spare.push_back(std::move(used));
    }
}

EventWindow HeadMatch::window(int side) const {
    EventWindow window;
    if (m_equal == 0) return window;
    for (const auto& kept : m_kept[side]) window.batches.push_back(kept.get());
    window.end = window.batches.empty() ? 0 : window.batches.back()->size();
    // The front batch belongs to the window only up to its cursor. With a kept batch of 5,
    // m_window_first 3 and cursor 1, the window is events 3 and 4 of the kept batch and event 0 of
    // the front one.
    if (!m_queue[side].empty()) {
        window.batches.push_back(m_queue[side].front().get());
        window.end = m_cursor[side];
    }
    window.first = m_window_first[side];
    return window;
}

// Also reached through abandon(), so a reader that fails releases the waiting one just as a
// difference would.
void HeadMatch::part() {
    m_done = true;
    m_parted = true;
}
