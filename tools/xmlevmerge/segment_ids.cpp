// SPDX-License-Identifier: MIT
#include "segment_ids.h"

#include <dvexpxml_tools/event_hash.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <shared_mutex>

#include "start_tag.h"

namespace {

// The whole lines event i's segment stands on; empty when they are longer
// than kLongestContext. The line ends are found with memrchr and memchr,
// which read a word at a time: every event of a line looks for them.
std::string_view lines_of(const MergeInput& input, std::size_t i) {
    const char* bytes = input.bytes.data();
    std::size_t size = input.bytes.size();
    std::size_t begin = input.begins[i], end = input.begins[i + 1];
    std::size_t floor = begin > kLongestContext ? begin - kLongestContext : 0;
    const void* before = ::memrchr(bytes + floor, '\n', begin - floor);
    if (before != nullptr) {
        begin = static_cast<std::size_t>(static_cast<const char*>(before) - bytes) + 1;
    } else if (floor > 0 && bytes[floor - 1] != '\n') {
        return std::string_view();
    } else {
        begin = floor;
    }
    // A segment that ends with its line end stands on no later line.
    if (end == input.begins[i] || bytes[end - 1] != '\n') {
        std::size_t ceiling = std::min(size, end + kLongestContext);
        const void* after = std::memchr(bytes + end, '\n', ceiling - end);
        if (after != nullptr) {
            end = static_cast<std::size_t>(static_cast<const char*>(after) - bytes);
        } else if (ceiling < size && bytes[ceiling] != '\n') {
            return std::string_view();
        } else {
            end = ceiling;
        }
    }
    if (end - begin > kLongestContext) return std::string_view();
    return std::string_view(bytes + begin, end - begin);
}

// The bytes before event i that the keys of it and the events after it
// never read: before the lines it stands on and the start tag before it.
std::size_t bytes_behind(const MergeInput& input, std::size_t i) {
    std::size_t begin = i > 0 ? input.begins[i - 1] : 0;
    return begin > kLongestContext ? begin - kLongestContext : 0;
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

// Which of base's events a side's event is known to compare equal to, key
// and all, without looking at either: one it took over from base whose key
// reads only bytes taken over with it (its lines reach at most
// kLongestContext and a byte further either way). Asked in order.
class TakenOverIds {
public:
    TakenOverIds(const MergeInput& side, const MergeInput& base)
        : m_side(side),
          m_at(side.taken_from == &base ? side.taken_over.begin() : side.taken_over.end()),
          m_end(side.taken_over.end()) {}

    // Base's event equal to the side's event i; past base's events when none is known.
    std::size_t base_event(std::size_t i) {
        while (m_at != m_end && i >= std::size_t{m_at->first} + m_at->count) ++m_at;
        const std::size_t kNone = ~std::size_t{0};
        if (m_at == m_end || i < m_at->first) return kNone;
        std::size_t begin = m_side.begins[m_at->first];
        std::size_t end = m_side.begins[std::size_t{m_at->first} + m_at->count];
        const std::size_t kMargin = kLongestContext + 2;
        if (m_side.begins[i] < begin + kMargin || m_side.begins[i + 1] + kMargin > end)
            return kNone;
        return m_at->base_first + (i - m_at->first);
    }

private:
    const MergeInput& m_side;
    std::vector<TakenOver>::const_iterator m_at, m_end;
};

}  // namespace

// The name makes the end of an empty element match only the end of one of that name.
std::string_view compared_bytes(const MergeInput& input, std::size_t i) {
    std::string_view segment = input.segment(i);
    if (!segment.empty() || input.kinds[i] != EventKind::end || i == 0) return segment;
    return start_tag_name(input.segment(i - 1));
}

SegmentIds::SegmentIds(const MergeInput& input, Table table, const SegmentIds* base,
                       Comparison comparison)
    : m_input(input), m_table(table), m_comparison(base ? base->m_comparison : comparison) {
    if (base == nullptr) {
        number_alone();
    } else {
        number_against(*base);
    }
}

SegmentIds::SegmentIds(const MergeInput& input, EventsInProgress& progress)
    : m_input(input), m_table(kBaseTable), m_comparison(Comparison::hashed) {
    number_alone(&progress);
}

std::size_t SegmentIds::numberable(EventsInProgress* progress, std::size_t first,
                                   std::size_t most) {
    if (progress == nullptr) return std::min(most, m_input.size() - first);
    // An event's segment is closed once the next event is noted, or the last
    // one's once the reading ended complete.
    EventsInProgress::Noted noted = progress->wait_for(first + most + 1);
    if (noted.ended && !noted.complete) m_complete = false;
    if (noted.ended && noted.complete) return std::min(most, noted.count - first);
    return noted.ended || noted.count <= first + 1 ? 0 : std::min(most, noted.count - 1 - first);
}

void SegmentIds::number_alone(EventsInProgress* progress) {
    // The table has room for a batch of keys before the batch is hashed, so
    // that it never grows inside one and the slots of the batch can be
    // fetched into the cache before they are probed: the table is far larger
    // than the cache and each key lands in it at random. Sized at first for
    // half the events (half of a document's events recur with their lines),
    // it grows when more are distinct; while they are read, for half the
    // room they were given, a third of it.
    std::size_t events = m_input.size();
    if (progress != nullptr) {
        // The reader has made room for the events once it tells of the first.
        progress->wait_for(1);
        std::shared_lock<std::shared_mutex> lock(progress->vectors());
        events = m_input.kinds.capacity() * 2 / 3;
    }
    reserve(events / 2);
    m_ids.reserve(events);
    const std::size_t kBatch = 16;
    Key keys[kBatch];
    std::uint64_t hashes[kBatch];
    KeyHasher hasher;
    InputPass pass(m_input);
    for (std::size_t first = 0;;) {
        std::size_t count = numberable(progress, first, kBatch);
        if (count == 0) break;
        make_room(count);
        std::size_t mask = m_slots.size() - 1;
        {
            // The reader grows the vectors only under this lock (events_in_progress.h).
            std::shared_lock<std::shared_mutex> lock;
            if (progress != nullptr)
                lock = std::shared_lock<std::shared_mutex>(progress->vectors());
            pass.passed(bytes_behind(m_input, first));
            for (std::size_t k = 0; k < count; ++k) {
                keys[k] = key_of(first + k);
                hashes[k] = hasher.hash(keys[k]);
                __builtin_prefetch(&m_slots[(hashes[k] >> 32) & mask]);
            }
        }
        for (std::size_t k = 0; k < count; ++k) m_ids.push_back(add(keys[k], hashes[k], first + k));
        first += count;
    }
}

void SegmentIds::number_against(const SegmentIds& base) {
    m_ids.reserve(m_input.size());
    KeyHasher hasher;
    // The base event a side's next event most likely equals: a side mostly
    // holds base's events in base's order, and an event equal to base's
    // expected one has its id without a look-up in the table.
    std::size_t expected = 0;
    InputPass own_pass(m_input), base_pass(base.m_input);
    TakenOverIds taken(m_input, base.m_input);
    for (std::size_t i = 0; i < m_input.size(); ++i) {
        std::size_t in_base = taken.base_event(i);
        if (in_base < base.m_ids.size()) {
            m_ids.push_back(base.m_ids[in_base]);
            expected = in_base + 1;
            continue;
        }
        own_pass.passed(bytes_behind(m_input, i));
        base_pass.passed(bytes_behind(base.m_input, expected));
        Key key = key_of(i);
        if (expected < base.m_ids.size() && base.key_of(expected) == key) {
            m_ids.push_back(base.m_ids[expected++]);
            continue;
        }
        std::uint64_t hash = hasher.hash(key);
        EventId id;
        if (base.find(key, hash, id)) {
            // Found elsewhere in base: expect what follows its first event there.
            expected = base.m_keys[id & kIndexMask] + std::size_t{1};
        } else {
            id = add(key, hash, i);
        }
        m_ids.push_back(id);
    }
    // A look-up may have read base's first event of a key far behind.
    let_go_of(base.m_input);
    let_go_of(m_input);
}

std::uint64_t SegmentIds::KeyHasher::hash(const Key& key) {
    // Events of one line share its hash: each line is hashed once.
    if (key.lines.data() != m_lines.data() || key.lines.size() != m_lines.size()) {
        m_lines = key.lines;
        m_lines_hash = hash_event_bytes(key.lines.data(), key.lines.size());
    }
    return mix(hash_event_bytes(key.bytes.data(), key.bytes.size()) ^
               mix(m_lines_hash ^ static_cast<std::uint64_t>(key.kind)));
}

bool SegmentIds::holds(const Slot& slot, const Key& key, std::uint64_t hash) const {
    if (slot.hash() != hash) return false;
    // Hashed: equal hashes are taken as equal keys, to be confirmed where
    // the result rests on them; exact: the key held is compared, wherever
    // in the input its event is.
    return m_comparison == Comparison::hashed ||
           key_of(m_keys[(slot.id_plus_one - 1) & kIndexMask]) == key;
}

bool SegmentIds::find(const Key& key, std::uint64_t hash, EventId& id) const {
    if (m_slots.empty()) return false;
    std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = (hash >> 32) & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.id_plus_one == 0) return false;
        id = slot.id_plus_one - 1;
        if (holds(slot, key, hash)) return true;
    }
}

EventId SegmentIds::add(const Key& key, std::uint64_t hash, std::size_t event) {
    make_room(1);
    std::size_t mask = m_slots.size() - 1;
    std::size_t at = (hash >> 32) & mask;
    for (; m_slots[at].id_plus_one != 0; at = (at + 1) & mask) {
        if (holds(m_slots[at], key, hash)) return m_slots[at].id_plus_one - 1;
    }
    if (m_keys.size() >= (std::size_t{1} << kIndexBits)) {
        std::fputs("xmlevmerge: too many distinct events to merge\n", stderr);
        std::exit(1);
    }
    EventId id = static_cast<EventId>(static_cast<unsigned>(key.kind) << kKindShift |
                                      static_cast<unsigned>(m_table) << kIndexBits | m_keys.size());
    m_keys.push_back(static_cast<std::uint32_t>(event));
    m_slots[at] =
        Slot{static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(hash >> 32), id + 1};
    return id;
}

void SegmentIds::forget_table() {
    ZeroedTable<Slot>().swap(m_slots);
    std::vector<std::uint32_t>().swap(m_keys);
}

void SegmentIds::reserve(std::size_t keys) {
    std::size_t size = 1024;
    while (size * 3 < keys * 4) size *= 2;
    ZeroedTable<Slot>(size).swap(m_slots);
    m_keys.reserve(keys);
}

void SegmentIds::make_room(std::size_t more) {
    if ((m_keys.size() + more) * 4 > m_slots.size() * 3) grow();
}

void SegmentIds::grow() {
    ZeroedTable<Slot> bigger(m_slots.empty() ? 1024 : m_slots.size() * 2);
    std::size_t mask = bigger.size() - 1;
    for (const Slot& slot : m_slots) {
        if (slot.id_plus_one == 0) continue;
        std::size_t at = slot.hash_high & mask;
        while (bigger[at].id_plus_one != 0) at = (at + 1) & mask;
        bigger[at] = slot;
    }
    m_slots.swap(bigger);
}

SegmentIds::Key SegmentIds::key_of(std::size_t i) const {
    return Key{m_input.kinds[i], compared_bytes(m_input, i), lines_of(m_input, i)};
}
