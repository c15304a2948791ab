// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/event_hash.h>
#include <dvexpxml_tools/event_pool.h>
#include <dvexpxml_tools/record_copy.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Shards: 64, chosen by the hash's top bits; an id holds kind, shard, index.
const unsigned kShardBits = 6;
const unsigned kShardCount = 1u << kShardBits;
const unsigned kIndexBits = kKindShift - kShardBits;
const std::uint32_t kIndexLimit = 1u << kIndexBits;

// One slot of a shard's open-addressing table: where the record lies in
// the shard's arena + 1 (0: empty) and 32 bits of its hash, which place it
// and reject most mismatches. A lookup then reads the slot and the record,
// nothing else.
struct Slot {
    std::uint32_t at_plus_one;
    std::uint32_t hash;
};

// A record in a shard's arena: a head of four bytes (its index in the low
// 24 bits, the sides that hold it above), its length, its bytes.
const std::size_t kHeadBytes = 4;
const unsigned kSidesShift = 24;
static_assert(kIndexBits <= kSidesShift, "a record's index fits below its sides");

// A record's length before its bytes in a shard's arena: seven bits a byte,
// the low ones first, the top bit set on all but the last, so that the
// common records (under 128 bytes) take one byte for it.
const std::size_t kLongestPrefix = 5;

// Writes `length` (at most UINT32_MAX) at `at`; returns the bytes written.
std::size_t put_length(char* at, std::size_t length) {
    std::size_t used = 0;
    for (; length >= 0x80; length >>= 7) at[used++] = static_cast<char>(length | 0x80);
    at[used++] = static_cast<char>(length);
    return used;
}

// The record at `at`: its bytes and length.
EventBytes record_at(const char* at) {
    std::size_t length = 0;
    for (unsigned shift = 0;; shift += 7) {
        unsigned char byte = static_cast<unsigned char>(*at++);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (byte < 0x80) return EventBytes{at, length};
    }
}

// A shard's lock: held for one lookup at a time and seldom wanted by the
// other reader at once, so it spins; a holder that was descheduled is
// waited for by yielding the processor.
class SpinLock {
public:
    void lock() {
        for (unsigned tries = 0; m_held.exchange(true, std::memory_order_acquire); ++tries) {
            while (m_held.load(std::memory_order_relaxed)) {
                if (++tries > 64) std::this_thread::yield();
            }
        }
    }
    void unlock() { m_held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_held{false};
};

}  // namespace

// Each shard on cache lines of its own, so that readers working in two
// shards never pass a line between them.
struct alignas(64) EventPool::Shard {
    SpinLock lock;
    PodArray<Slot> slots;  // power of two, at most three quarters full
    // Record index -> where the record lies in arena: 32 bits, as a shard's
    // records come to 4 GiB only in a pool of some 256 GiB.
    PodArray<std::uint32_t> offsets;
    PodArray<char> arena;  // head, length and bytes of every record

    std::uint32_t head(std::size_t at) const {
        std::uint32_t value;
        std::memcpy(&value, arena.data() + at, sizeof value);
        return value;
    }
    EventBytes record(std::size_t at) const { return record_at(arena.data() + at + kHeadBytes); }
    bool same_record(std::size_t at, const char* bytes, std::size_t length) const {
        EventBytes stored = record(at);
        return stored.length == length && std::memcmp(stored.data, bytes, length) == 0;
    }

    // Doubles the table, placing every record again by its stored hash bits.
    void grow_slots() {
        std::size_t size = slots.empty() ? 1024 : slots.size() * 2;
        PodArray<Slot> bigger;
        bigger.assign(size, Slot{0, 0});
        std::size_t mask = size - 1;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].at_plus_one == 0) continue;
            std::size_t at = slots[i].hash & mask;
            while (bigger[at].at_plus_one != 0) at = (at + 1) & mask;
            bigger[at] = slots[i];
        }
        slots = std::move(bigger);
    }

    // Adds the record held by `side`; returns where it lies in arena.
    std::uint32_t add(const char* bytes, std::size_t length, std::uint8_t side) {
        if (offsets.size() >= kIndexLimit || length > UINT32_MAX || arena.size() >= UINT32_MAX) {
            std::fputs("xmlevdiff: too many distinct events to compare\n", stderr);
            std::exit(1);
        }
        std::uint32_t at = static_cast<std::uint32_t>(arena.size());
        std::uint32_t index = static_cast<std::uint32_t>(offsets.size());
        offsets.push_back(at);
        char prefix[kHeadBytes + kLongestPrefix];
        std::uint32_t value = index | static_cast<std::uint32_t>(side) << kSidesShift;
        std::memcpy(prefix, &value, sizeof value);
        std::size_t used = kHeadBytes + put_length(prefix + kHeadBytes, length);
        char* to = arena.extend(used + length);
        std::memcpy(to, prefix, used);
        copy_record(to + used, bytes, length);
        return at;
    }

    // Asks for what finding `count` records (indexes into `records`) will
    // read: first their table slots, then for a slot that seems to hold the
    // record the record itself, so that the fetches of many records overlap
    // instead of coming one after the other. Inlined by force: a function
    // that only prefetches is taken by GCC for one without effect, and its
    // calls dropped.
    [[gnu::always_inline]] void prefetch(const PendingRecord* records, const std::uint32_t* which,
                                         std::size_t count) const {
        if (slots.empty()) return;
        std::size_t mask = slots.size() - 1;
        for (std::size_t k = 0; k < count; ++k)
            __builtin_prefetch(slots.data() + (home_of(records[which[k]]) & mask));
        for (std::size_t k = 0; k < count; ++k) {
            const Slot& slot = slots[home_of(records[which[k]]) & mask];
            if (slot.at_plus_one != 0 && slot.hash == home_of(records[which[k]]))
                __builtin_prefetch(arena.data() + slot.at_plus_one - 1);
        }
    }
    static std::uint32_t home_of(const PendingRecord& record) {
        return static_cast<std::uint32_t>(record.hash);
    }

    // The record's index, added when new; `repeated` tells whether document
    // `side` held it before. The caller holds the lock.
    std::uint32_t find_or_add(const char* bytes, std::size_t length, std::uint32_t hash,
                              std::uint8_t side, bool& repeated) {
        repeated = false;
        if ((offsets.size() + 1) * 4 > slots.size() * 3) grow_slots();
        std::size_t mask = slots.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = slots[at];
            if (slot.at_plus_one == 0) {
                std::uint32_t added = add(bytes, length, side);
                slot = Slot{added + 1, hash};
                return static_cast<std::uint32_t>(offsets.size() - 1);
            }
            if (slot.hash == hash && same_record(slot.at_plus_one - 1, bytes, length)) {
                std::size_t found = slot.at_plus_one - 1;
                std::uint32_t value = head(found);
                repeated = (value >> kSidesShift & side) != 0;
                // Written only when new: a line the other reader reads stays clean.
                if (!repeated) {
                    value |= static_cast<std::uint32_t>(side) << kSidesShift;
                    std::memcpy(arena.data() + found, &value, sizeof value);
                }
                return value & ((1u << kSidesShift) - 1);
            }
        }
    }
};

namespace {

unsigned shard_of(std::uint64_t hash) { return static_cast<unsigned>(hash >> (64 - kShardBits)); }

EventId id_of(const char* record, unsigned shard, std::uint32_t index) {
    std::uint32_t kind = static_cast<unsigned char>(record[0]);
    return (kind << kKindShift) | (shard << kIndexBits) | index;
}

}  // namespace

EventPool::EventPool() : m_shards(new Shard[kShardCount]) {}

EventPool::~EventPool() = default;

EventId EventPool::intern(const char* record, std::size_t length, std::uint8_t side) {
    return intern(record, length, hash_event_bytes(record, length), side);
}

EventId EventPool::intern(const char* record, std::size_t length, std::uint64_t hash,
                          std::uint8_t side) {
    unsigned shard = shard_of(hash);
    Shard& held = m_shards[shard];
    std::lock_guard<SpinLock> guard(held.lock);
    bool repeated;
    return id_of(
        record, shard,
        held.find_or_add(record, length, static_cast<std::uint32_t>(hash), side, repeated));
}

void EventPool::intern_batch(PendingRecord* records, std::size_t count, std::uint8_t side) {
    // The records in order of their shards, so that each shard's lock is
    // taken once and its table probed while its lines are at hand.
    std::size_t begins[kShardCount + 1] = {};
    for (std::size_t i = 0; i < count; ++i) ++begins[shard_of(records[i].hash) + 1];
    for (unsigned s = 0; s < kShardCount; ++s) begins[s + 1] += begins[s];
    std::vector<std::uint32_t> order(count);
    std::size_t next[kShardCount];
    std::copy(begins, begins + kShardCount, next);
    for (std::size_t i = 0; i < count; ++i)
        order[next[shard_of(records[i].hash)]++] = static_cast<std::uint32_t>(i);

    for (unsigned s = 0; s < kShardCount; ++s) {
        if (begins[s] == begins[s + 1]) continue;
        Shard& shard = m_shards[s];
        std::lock_guard<SpinLock> guard(shard.lock);
        shard.prefetch(records, order.data() + begins[s], begins[s + 1] - begins[s]);
        for (std::size_t k = begins[s]; k < begins[s + 1]; ++k) {
            PendingRecord& pending = records[order[k]];
            std::uint32_t index =
                shard.find_or_add(pending.data, pending.length,
                                  static_cast<std::uint32_t>(pending.hash), side, pending.repeated);
            pending.id = id_of(pending.data, s, index);
        }
    }
}

EventBytes EventPool::bytes(EventId id) const {
    const Shard& shard = m_shards[(id >> kIndexBits) & (kShardCount - 1)];
    return shard.record(shard.offsets[id & (kIndexLimit - 1)]);
}

void EventPool::prefetch_place(EventId id) const {
    const Shard& shard = m_shards[(id >> kIndexBits) & (kShardCount - 1)];
    __builtin_prefetch(shard.offsets.data() + (id & (kIndexLimit - 1)));
}

void EventPool::prefetch(EventId id) const {
    const Shard& shard = m_shards[(id >> kIndexBits) & (kShardCount - 1)];
    __builtin_prefetch(shard.arena.data() + shard.offsets[id & (kIndexLimit - 1)]);
}

std::uint8_t EventPool::sides(EventId id) const {
    const Shard& shard = m_shards[(id >> kIndexBits) & (kShardCount - 1)];
    return static_cast<std::uint8_t>(shard.head(shard.offsets[id & (kIndexLimit - 1)]) >>
                                     kSidesShift);
}
