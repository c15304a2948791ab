// SPDX-License-Identifier: MIT
// ZeroedTable: a fixed number of plain slots, all bytes zero at first, for
// hash tables far larger than the cache.
//
// The slots are mapped straight from the kernel, which hands them over
// zeroed (no pass writing zeros), and in huge pages where it has them: a
// table probed at random then misses the TLB about once per probe less,
// and the prefetches of a batch of probes are not held up walking page
// tables. Running out of memory throws std::bad_alloc.
#ifndef XMLEVMERGE_ZEROED_TABLE_H
#define XMLEVMERGE_ZEROED_TABLE_H

#include <cstddef>
#include <type_traits>
#include <utility>

// `bytes` zeroed bytes mapped for a table; throws std::bad_alloc when none are had.
void* map_zeroed(std::size_t bytes);
// Gives back what map_zeroed gave (nothing for null).
void unmap_zeroed(void* block, std::size_t bytes);

template <typename T>
class ZeroedTable {
    static_assert(std::is_trivially_copyable<T>::value, "ZeroedTable holds plain values only");

public:
    ZeroedTable() = default;
    // `size` slots, every byte of them zero.
    explicit ZeroedTable(std::size_t size)
        : m_data(static_cast<T*>(map_zeroed(size * sizeof(T)))), m_size(size) {}
    // Gives the slots back.
    ~ZeroedTable() { unmap_zeroed(m_data, m_size * sizeof(T)); }
    // Not copied: a table is as large as the events.
    ZeroedTable(const ZeroedTable&) = delete;
    // Not assigned by copy either.
    ZeroedTable& operator=(const ZeroedTable&) = delete;
    // Takes `other`'s slots, leaving it empty.
    ZeroedTable(ZeroedTable&& other) noexcept { swap(other); }
    // Exchanges the slots with `other`'s.
    ZeroedTable& operator=(ZeroedTable&& other) noexcept {
        swap(other);
        return *this;
    }

    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    // Number of slots.
    std::size_t size() const { return m_size; }
    // Whether it has none.
    bool empty() const { return m_size == 0; }
    // The slots in order.
    const T* begin() const { return m_data; }
    // After the last slot.
    const T* end() const { return m_data + m_size; }

    // Exchanges the slots of the two tables.
    void swap(ZeroedTable& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
    }

private:
    T* m_data = nullptr;
    std::size_t m_size = 0;
};

#endif  // XMLEVMERGE_ZEROED_TABLE_H
