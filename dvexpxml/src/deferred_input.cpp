// SPDX-License-Identifier: MIT
// DeferredInput: when pieces wait, and the block they wait in.
#include "deferred_input.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "xml_block.h"

namespace dvexpxml::detail {

namespace {

// A block no larger than this stays for the next kept pieces; a larger one
// (kept for a long token) is given back once handed over, so it does not sit
// beside the engine's copy of the token for the rest of the document.
const std::size_t kKeptCapacity = 64 * 1024;

}  // namespace

DeferredInput::~DeferredInput() { std::free(m_block); }

bool DeferredInput::keeps(const char* piece, int length, bool is_final, long long engine_index) {
    if (length <= 0) return false;
    const long long handed = m_received - static_cast<long long>(m_length);
    const long long engine_holds = engine_index < 0 ? 0 : handed - engine_index;
    m_received += length;
    const long long waiting = static_cast<long long>(m_length) + length;
    if (is_final || waiting >= engine_holds || !joins(length)) return false;
    append(piece, length);
    return true;
}

bool DeferredInput::joins(int length) const {
    return length >= 0 && m_length + static_cast<std::size_t>(length) <= INT_MAX;
}

void DeferredInput::append(const char* piece, int length) {
    if (length <= 0) return;
    const std::size_t needed = m_length + static_cast<std::size_t>(length);
    if (needed > m_capacity) {
        std::size_t room = m_capacity * 2;
        if (room < needed) room = needed;
        m_block = static_cast<char*>(grow_or_exit(m_block, room));
        m_capacity = room;
    }
    std::memcpy(m_block + m_length, piece, static_cast<std::size_t>(length));
    m_length = needed;
}

void DeferredInput::clear() {
    m_length = 0;
    if (m_capacity <= kKeptCapacity) return;
    std::free(m_block);
    m_block = nullptr;
    m_capacity = 0;
}

}  // namespace dvexpxml::detail
