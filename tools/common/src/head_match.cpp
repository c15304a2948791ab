#include "head_match.h"

void EventBatch::add(std::string_view compared, std::string_view shown, long line, long column) {
    Event event{m_bytes.size(), compared.size(), 0, line, column};
    m_bytes.append(compared.data(), compared.size());
    if (shown.data() != compared.data()) {
        event.shown_length = shown.size();
        m_bytes.append(shown.data(), shown.size());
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

EventWindow::EventWindow(std::size_t capacity) : m_held(capacity == 0 ? 1 : capacity) {}

bool EventWindow::push(const EventBatch& batch, std::size_t i, std::string* left) {
    bool full = m_count == m_held.size();
    Held& slot = m_held[(m_first + m_count) % m_held.size()];  // the oldest when full
    if (full) {
        EventKind kind = static_cast<EventKind>(slot.compared[0]);
        if (left != nullptr && PathTracker::moves(kind)) left->assign(slot.compared);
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

HeadMatch::HeadMatch(std::size_t window, const std::vector<PathKey>& keys)
    : m_windows{EventWindow(window), EventWindow(window)}, m_open(keys) {}

bool HeadMatch::hand_over(int side, const EventBatch& batch, std::size_t& rest) {
    std::unique_lock<std::mutex> guard(m_lock);
    rest = 0;
    if (m_done) return false;
    m_pending[side] = &batch;
    m_cursor[side] = 0;
    match();
    m_changed.notify_all();
    m_changed.wait(guard, [&] { return m_done || m_pending[side] == nullptr; });
    if (m_pending[side] == nullptr) return true;
    rest = m_cursor[side];
    m_pending[side] = nullptr;
    return false;
}

void HeadMatch::abandon() {
    std::lock_guard<std::mutex> guard(m_lock);
    part();
    m_changed.notify_all();
}

void HeadMatch::match() {
    const EventBatch* old_batch = m_pending[0];
    const EventBatch* new_batch = m_pending[1];
    if (m_done || old_batch == nullptr || new_batch == nullptr) return;
    std::size_t& i = m_cursor[0];
    std::size_t& j = m_cursor[1];
    for (; i < old_batch->size() && j < new_batch->size(); ++i, ++j) {
        if (old_batch->compared(i) != new_batch->compared(j)) return part();
        keep_equal(i, j);
    }
    bool old_through = i == old_batch->size(), new_through = j == new_batch->size();
    bool old_ended = old_through && old_batch->last, new_ended = new_through && new_batch->last;
    if (old_ended && new_ended) {
        // Both documents ended alike.
        m_done = true;
        m_pending[0] = m_pending[1] = nullptr;
        return;
    }
    // One document ended while the other has more.
    if ((old_ended && !new_through) || (new_ended && !old_through)) return part();
    if (old_through && !old_ended) m_pending[0] = nullptr;
    if (new_through && !new_ended) m_pending[1] = nullptr;
}

void HeadMatch::keep_equal(std::size_t old_at, std::size_t new_at) {
    bool left = m_windows[0].push(*m_pending[0], old_at, &m_left);
    m_windows[1].push(*m_pending[1], new_at, nullptr);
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
