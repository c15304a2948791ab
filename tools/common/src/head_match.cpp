// SPDX-License-Identifier: MIT
#include "head_match.h"

void EventBatch::clear() {
    m_bytes.clear();
    m_events.clear();
    last = false;
}

EventWindow::EventWindow(std::size_t capacity) : m_capacity(capacity == 0 ? 1 : capacity) {}

bool EventWindow::push(const EventBatch& batch, std::size_t i, std::string* left) {
    // The room grows as events come, so a large context costs only what it holds.
    if (m_held.size() < m_capacity) m_held.emplace_back();
    bool full = m_count == m_held.size();
    Held& slot = m_held[(m_first + m_count) % m_held.size()];  // the oldest when full
    if (full) {
        EventKind kind = static_cast<EventKind>(slot.compared[0]);
        // Paths name elements as written (the shown record).
        if (left != nullptr && PathTracker::moves(kind))
            left->assign(slot.same ? slot.compared : slot.shown);
        m_first = (m_first + 1) % m_held.size();
    } else {
        ++m_count;
    }
    std::string_view compared = batch.compared(i), shown = batch.shown(i);
    slot.compared.assign(compared.data(), compared.size());
    slot.same = shown.data() == compared.data();
    if (!slot.same) slot.shown.assign(shown.data(), shown.size());
    slot.line = batch.line(i);
    slot.column = batch.column(i);
    return full;
}

HeadMatch::HeadMatch(std::size_t window, std::size_t ahead, const std::vector<PathKey>& keys)
    : m_ahead(ahead == 0 ? 1 : ahead),
      m_windows{EventWindow(window), EventWindow(window)},
      m_open(keys) {}

bool HeadMatch::hand_over(int side, std::unique_ptr<EventBatch>& batch) {
    std::unique_lock<std::mutex> guard(m_lock);
    if (m_done) return false;
    // A side's last batch waits for the outcome: the side has nothing to read on.
    bool last = batch->last;
    m_queue[side].push_back(std::move(batch));
    match();
    m_changed.notify_all();
    m_changed.wait(guard, [&] { return m_done || (!last && m_queue[side].size() < m_ahead); });
    if (m_spare.empty()) {
        batch.reset(new EventBatch);
    } else {
        batch = std::move(m_spare.back());
        m_spare.pop_back();
    }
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
    for (; i < old_batch.size() && j < new_batch.size(); ++i, ++j) {
        if (old_batch.compared(i) != new_batch.compared(j)) {
            part();
            return false;
        }
        keep_equal(old_batch, i, new_batch, j);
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
    if (old_through && !old_ended) drop_front(0);
    if (new_through && !new_ended) drop_front(1);
    return true;
}

void HeadMatch::drop_front(int side) {
    std::unique_ptr<EventBatch> used = std::move(m_queue[side].front());
    m_queue[side].pop_front();
    m_cursor[side] = 0;
    used->clear();
    m_spare.push_back(std::move(used));
}

void HeadMatch::keep_equal(const EventBatch& old_batch, std::size_t old_at,
                           const EventBatch& new_batch, std::size_t new_at) {
    bool left = m_windows[0].push(old_batch, old_at, &m_left);
    m_windows[1].push(new_batch, new_at, nullptr);
    if (!left) return;
    ++m_dropped;
    if (!m_left.empty()) {
        m_open.take(EventBytes{m_left.data(), m_left.size()});
        m_left.clear();
    }
}

void HeadMatch::part() {
    m_done = true;
    m_parted = true;
}
