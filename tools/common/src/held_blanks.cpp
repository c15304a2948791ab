// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/held_blanks.h>
#include <dvexpxml_tools/record_copy.h>

#include <cstddef>
#include <cstring>
#include <utility>

namespace {

// Bytes released at the front of the held records that make it worth moving
// the rest down (when they are also half of them): a wait that never ends
// keeps no more than twice what it holds.
const std::size_t kCompactBytes = std::size_t{1} << 16;

// The smallest power of two above `window`.
std::size_t ring_size(std::size_t window) {
    std::size_t size = 2;
    while (size <= window) size *= 2;
    return size;
}

}  // namespace

HeldBlanks::HeldBlanks(EventSink& sink, std::size_t window)
    : m_sink(sink), m_window(window), m_ring(ring_size(window)), m_mask(m_ring.size() - 1) {}

HeldBlanks::Held& HeldBlanks::push(std::string_view compared, std::string_view shown) {
    if (m_count == 0) {
        m_bytes.clear();
    } else if (front().offset >= kCompactBytes && 2 * front().offset >= m_bytes.size()) {
        compact();
    }
    Held& held = m_ring[(m_head + m_count++) & m_mask];
    held.offset = m_bytes.size();
    held.compared_length = compared.size();
    held.same = shown.data() == compared.data();
    held.shown_length = held.same ? 0 : shown.size();
    char* at = m_bytes.extend(compared.size() + held.shown_length);
    copy_record(at, compared.data(), compared.size());
    if (!held.same) copy_record(at + compared.size(), shown.data(), shown.size());
    return held;
}

void HeldBlanks::compact() {
    std::size_t gone = front().offset;
    std::memmove(m_bytes.data(), m_bytes.data() + gone, m_bytes.size() - gone);
    m_bytes.shrink(m_bytes.size() - gone);
    for (std::size_t k = 0; k < m_count; ++k) m_ring[(m_head + k) & m_mask].offset -= gone;
}

void HeldBlanks::pop_front() {
    m_head = (m_head + 1) & m_mask;
    --m_count;
    ++m_first;
}

void HeldBlanks::event(std::string_view compared, std::string_view shown, long line, long column) {
    if (m_count == 0) {
        m_sink.event(compared, shown, line, column);
        ++m_first;
        return;
    }
    Held& held = push(compared, shown);
    held.line = line;
    held.column = column;
    held.state = State::counts;
    bound_the_wait();
}

void HeldBlanks::bound_the_wait() {
    if (m_count <= m_window) return;
    // Too long a wait: the outermost element's pending blanks are taken for
    // indentation (what they are unless that element still gets text). The
    // front entry is one of them, so at least one entry goes.
    std::size_t outermost = m_pending[m_pending_head].depth;
    while (has_pending() && m_pending[m_pending_head].depth == outermost) {
        at(m_pending[m_pending_head].index).state = State::dropped;
        pop_pending_front();
    }
    release();
}

void HeldBlanks::blank(std::string_view record, long line, long column, std::size_t depth) {
    m_pending.push_back(Pending{depth, m_first + m_count});
    Held& held = push(record, record);
    held.line = line;
    held.column = column;
    held.state = State::pending;
    bound_the_wait();
}

void HeldBlanks::decide_innermost(std::size_t depth, State state) {
    bool decided = false;
    while (has_pending() && m_pending.back().depth == depth) {
        at(m_pending.back().index).state = state;
        pop_pending_back();
        decided = true;
    }
    if (decided) release();
}

// Blanks of deeper elements are decided already (those elements have
// ended), so the blanks of `depth` are the last pending ones.
void HeldBlanks::text_in(std::size_t depth) { decide_innermost(depth, State::counts); }

void HeldBlanks::ended(std::size_t depth) { decide_innermost(depth, State::dropped); }

void HeldBlanks::finish() {
    while (has_pending()) {
        at(m_pending.back().index).state = State::dropped;
        pop_pending_back();
    }
    release();
}

void HeldBlanks::pop_pending_front() {
    if (++m_pending_head == m_pending.size()) {
        m_pending.clear();
        m_pending_head = 0;
    } else if (m_pending_head > m_window && 2 * m_pending_head > m_pending.size()) {
        // The room before the head is reused, so the list stays within the window.
        m_pending.erase(m_pending.begin(),
                        m_pending.begin() + static_cast<std::ptrdiff_t>(m_pending_head));
        m_pending_head = 0;
    }
}

void HeldBlanks::pop_pending_back() {
    m_pending.pop_back();
    if (m_pending_head == m_pending.size()) {
        m_pending.clear();
        m_pending_head = 0;
    }
}

void HeldBlanks::release() {
    while (m_count != 0 && front().state != State::pending) {
        const Held& held = front();
        if (held.state == State::counts) {
            std::string_view compared(m_bytes.data() + held.offset, held.compared_length);
            std::string_view shown =
                held.same ? compared
                          : std::string_view(compared.data() + compared.size(), held.shown_length);
            m_sink.event(compared, shown, held.line, held.column);
        }
        pop_front();
    }
}
