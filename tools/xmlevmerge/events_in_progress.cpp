// SPDX-License-Identifier: MIT
#include "events_in_progress.h"

// Progress counts and vector growth are guarded by separate mutexes, so a thread blocked waiting
// for a count does not hold up a reallocation.
void EventsInProgress::make_room(MergeInput& input) {
    std::unique_lock<std::shared_mutex> lock(m_vectors);
    // The 16 lets growth start from nothing: capacity 0 asks for 16, 16 asks for 48.
    std::size_t room = 2 * input.kinds.capacity() + 16;
    input.kinds.reserve(room);
    input.depths.reserve(room);
    input.begins.reserve(room + 1);
}

void EventsInProgress::tell(std::size_t count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_noted.count = count;
    m_told.notify_all();
}

void EventsInProgress::end(std::size_t count, bool complete) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set in one step under the mutex, so a waiter that sees the end also sees the final count.
    m_noted = Noted{count, true, complete};
    m_told.notify_all();
}

EventsInProgress::Noted EventsInProgress::wait_for(std::size_t count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The end also satisfies the wait, so the returned count can be below the one asked for.
    m_told.wait(lock, [&] { return m_noted.count >= count || m_noted.ended; });
    return m_noted;
}
