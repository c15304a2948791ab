// SPDX-License-Identifier: MIT
#include "segment_ids.h"

#include <dvexpxml_tools/event_hash.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "start_tag.h"

namespace {

// What an event is compared by: its segment; for the end of an empty-element
// tag, whose segment is empty, the element's name, so that it only matches
// the end of an element of that name.
std::string_view compared_bytes(const MergeInput& input, std::size_t i) {
    std::string_view segment = input.segment(i);
    if (!segment.empty() || input.kinds[i] != EventKind::end || i == 0) return segment;
    return start_tag_name(input.segment(i - 1));
}

// The whole lines event i's segment stands on; empty when they are longer
// than kLongestContext.
std::string_view lines_of(const MergeInput& input, std::size_t i) {
    std::string_view bytes(input.bytes);
    std::size_t begin = input.begins[i], end = input.begins[i + 1];
    std::size_t floor = begin > kLongestContext ? begin - kLongestContext : 0;
    while (begin > floor && bytes[begin - 1] != '\n') --begin;
    if (begin > 0 && bytes[begin - 1] != '\n') return std::string_view();
    std::size_t ceiling = std::min(bytes.size(), end + kLongestContext);
    // A segment that ends with its line end stands on no later line.
    if (end == input.begins[i] || bytes[end - 1] != '\n') {
        while (end < ceiling && bytes[end] != '\n') ++end;
        if (end < bytes.size() && bytes[end] != '\n') return std::string_view();
    }
    if (end - begin > kLongestContext) return std::string_view();
    return bytes.substr(begin, end - begin);
}

// Spreads every bit of `h` over all bits, so that the table's low bits place well.
std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDu;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53u;
    h ^= h >> 33;
    return h;
}

}  // namespace

SegmentIds::SegmentIds(const MergeInput& input, Table table, const SegmentIds* base)
    : m_input(input), m_table(table) {
    m_ids.reserve(input.size());
    if (base == nullptr) reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        Key key = key_of(i);
        std::uint64_t hash = mix(hash_event_bytes(key.bytes.data(), key.bytes.size()) ^
                                 mix(hash_event_bytes(key.lines.data(), key.lines.size()) ^
                                     static_cast<std::uint64_t>(key.kind)));
        EventId id;
        if (base == nullptr || !base->find(key, hash, id)) id = add(key, hash, i);
        m_ids.push_back(id);
    }
}

bool SegmentIds::find(const Key& key, std::uint64_t hash, EventId& id) const {
    if (m_slots.empty()) return false;
    std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = (hash >> 32) & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.id_plus_one == 0) return false;
        id = slot.id_plus_one - 1;
        if (slot.hash == static_cast<std::uint32_t>(hash >> 32) &&
            key_of(m_keys[id & ((1u << kIndexBits) - 1)]) == key)
            return true;
    }
}

EventId SegmentIds::add(const Key& key, std::uint64_t hash, std::size_t event) {
    if ((m_keys.size() + 1) * 2 > m_slots.size()) grow();
    std::size_t mask = m_slots.size() - 1;
    std::size_t at = (hash >> 32) & mask;
    for (; m_slots[at].id_plus_one != 0; at = (at + 1) & mask) {
        EventId id = m_slots[at].id_plus_one - 1;
        if (m_slots[at].hash == static_cast<std::uint32_t>(hash >> 32) &&
            key_of(m_keys[id & ((1u << kIndexBits) - 1)]) == key)
            return id;
    }
    if (m_keys.size() >= (std::size_t{1} << kIndexBits)) {
        std::fputs("xmlevmerge: too many distinct events to merge\n", stderr);
        std::exit(1);
    }
    EventId id = static_cast<EventId>(static_cast<unsigned>(key.kind) << kKindShift |
                                      static_cast<unsigned>(m_table) << kIndexBits | m_keys.size());
    m_keys.push_back(static_cast<std::uint32_t>(event));
    m_slots[at] = Slot{static_cast<std::uint32_t>(hash >> 32), id + 1};
    return id;
}

void SegmentIds::reserve(std::size_t keys) {
    std::size_t size = 1024;
    while (size < keys * 2) size *= 2;
    m_slots.assign(size, Slot{0, 0});
    m_keys.reserve(keys);
}

void SegmentIds::grow() {
    std::vector<Slot> bigger(m_slots.empty() ? 1024 : m_slots.size() * 2, Slot{0, 0});
    std::size_t mask = bigger.size() - 1;
    for (const Slot& slot : m_slots) {
        if (slot.id_plus_one == 0) continue;
        std::size_t at = slot.hash & mask;
        while (bigger[at].id_plus_one != 0) at = (at + 1) & mask;
        bigger[at] = slot;
    }
    m_slots.swap(bigger);
}

SegmentIds::Key SegmentIds::key_of(std::size_t i) const {
    return Key{m_input.kinds[i], compared_bytes(m_input, i), lines_of(m_input, i)};
}
