// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/event_hash.h>
#include <dvexpxml_tools/event_pool.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Shards: 64, chosen by the hash's top bits; an id holds kind, shard, index.
const unsigned kShardBits = 6;
const unsigned kShardCount = 1u << kShardBits;
const unsigned kIndexBits = kKindShift - kShardBits;
const std::uint32_t kIndexLimit = 1u << kIndexBits;

// One slot of a shard's open-addressing table: the record's index + 1 (0:
// empty) and 32 bits of its hash, which place it and reject most mismatches.
struct Slot {
    std::uint32_t index_plus_one;
    std::uint32_t hash;
};

// The length prefix of a record in a shard's arena.
using RecordLength = std::uint32_t;

}  // namespace

// Each shard on cache lines of its own, so that readers working in two
// shards never pass a line between them.
struct alignas(64) EventPool::Shard {
    std::mutex lock;
    PodArray<Slot> slots;             // power of two, at most three quarters full
    PodArray<std::uint64_t> offsets;  // record index -> where its length prefix lies in arena
    PodArray<std::uint8_t> sides;     // record index -> kSideOld | kSideNew
    PodArray<char> arena;             // length prefix and bytes of every record

    bool same_record(std::uint32_t index, const char* record, std::size_t length) const {
        RecordLength stored;
        std::memcpy(&stored, arena.data() + offsets[index], sizeof stored);
        return stored == length &&
               std::memcmp(arena.data() + offsets[index] + sizeof stored, record, length) == 0;
    }

    // Doubles the table, placing every record again by its stored hash bits.
    void grow_slots() {
        std::size_t size = slots.empty() ? 1024 : slots.size() * 2;
        PodArray<Slot> bigger;
        bigger.assign(size, Slot{0, 0});
        std::size_t mask = size - 1;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].index_plus_one == 0) continue;
            std::size_t at = slots[i].hash & mask;
            while (bigger[at].index_plus_one != 0) at = (at + 1) & mask;
            bigger[at] = slots[i];
        }
        slots = std::move(bigger);
    }

    std::uint32_t add(const char* record, std::size_t length, std::uint8_t side) {
        if (offsets.size() >= kIndexLimit || length > UINT32_MAX) {
            std::fputs("xmlevdiff: too many distinct events to compare\n", stderr);
            std::exit(1);
        }
        std::uint32_t index = static_cast<std::uint32_t>(offsets.size());
        offsets.push_back(arena.size());
        sides.push_back(side);
        RecordLength stored = static_cast<RecordLength>(length);
        char* at = arena.extend(sizeof stored + length);
        std::memcpy(at, &stored, sizeof stored);
        std::memcpy(at + sizeof stored, record, length);
        return index;
    }

    std::uint32_t intern(const char* record, std::size_t length, std::uint32_t hash,
                         std::uint8_t side) {
        std::lock_guard<std::mutex> guard(lock);
        if ((offsets.size() + 1) * 4 > slots.size() * 3) grow_slots();
        std::size_t mask = slots.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = slots[at];
            if (slot.index_plus_one == 0) {
                std::uint32_t index = add(record, length, side);
                slot = Slot{index + 1, hash};
                return index;
            }
            if (slot.hash == hash && same_record(slot.index_plus_one - 1, record, length)) {
                // Written only when new: a line the other reader reads stays clean.
                std::uint8_t& held = sides[slot.index_plus_one - 1];
                if ((held & side) == 0) held |= side;
                return slot.index_plus_one - 1;
            }
        }
    }
};

EventPool::EventPool() : m_shards(new Shard[kShardCount]) {}

EventPool::~EventPool() = default;

EventId EventPool::intern(const char* record, std::size_t length, std::uint8_t side) {
    return intern(record, length, hash_event_bytes(record, length), side);
}

EventId EventPool::intern(const char* record, std::size_t length, std::uint64_t hash,
                          std::uint8_t side) {
    unsigned shard = static_cast<unsigned>(hash >> (64 - kShardBits));
    std::uint32_t index =
        m_shards[shard].intern(record, length, static_cast<std::uint32_t>(hash), side);
    std::uint32_t kind = static_cast<unsigned char>(record[0]);
    return (kind << kKindShift) | (shard << kIndexBits) | index;
}

EventBytes EventPool::bytes(EventId id) const {
    const Shard& shard = m_shards[(id >> kIndexBits) & (kShardCount - 1)];
    std::uint64_t offset = shard.offsets[id & (kIndexLimit - 1)];
    RecordLength length;
    std::memcpy(&length, shard.arena.data() + offset, sizeof length);
    return EventBytes{shard.arena.data() + offset + sizeof length, length};
}

std::uint8_t EventPool::sides(EventId id) const {
    const Shard& shard = m_shards[(id >> kIndexBits) & (kShardCount - 1)];
    return shard.sides[id & (kIndexLimit - 1)];
}
