// SPDX-License-Identifier: MIT
// PodArray: a growable array of plain values in one block from realloc.
//
// Large blocks are grown by the C library's realloc, which for blocks of
// this size moves pages rather than bytes, so an array of millions of
// entries never holds two copies of itself. Running out of memory ends the
// process with status 1.
#ifndef DVEXPXML_TOOLS_POD_ARRAY_H
#define DVEXPXML_TOOLS_POD_ARRAY_H

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

template <typename T>
class PodArray {
    static_assert(std::is_trivially_copyable<T>::value, "PodArray holds plain values only");

public:
    PodArray() = default;
    ~PodArray() { std::free(m_data); }
    PodArray(const PodArray&) = delete;
    PodArray& operator=(const PodArray&) = delete;
    PodArray(PodArray&& other) noexcept { swap(other); }
    PodArray& operator=(PodArray&& other) noexcept {
        swap(other);
        return *this;
    }

    // Appends one value.
    void push_back(const T& value) {
        if (m_size == m_capacity) grow(m_size + 1);
        m_data[m_size++] = value;
    }
    // Appends `count` values, returning where they begin.
    T* extend(std::size_t count) {
        if (m_capacity - m_size < count) grow(m_size + count);
        T* start = m_data + m_size;
        m_size += count;
        return start;
    }
    // Sets the size to `count` values, each new one `fill`.
    void assign(std::size_t count, const T& fill) {
        m_size = 0;
        T* start = extend(count);
        for (std::size_t i = 0; i < count; ++i) start[i] = fill;
    }
    // Drops every value, keeping the block.
    void clear() { m_size = 0; }
    // Keeps the first `count` values (at most size()), dropping the rest.
    void shrink(std::size_t count) {
        if (count < m_size) m_size = count;
    }

    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    // The values, contiguous; null while empty and never grown.
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    // How many values it holds.
    std::size_t size() const { return m_size; }
    // Whether it holds none.
    bool empty() const { return m_size == 0; }

private:
    void swap(PodArray& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    // Half again as much room: little slack at the end of a large array.
    void grow(std::size_t needed) {
        std::size_t capacity = m_capacity + m_capacity / 2;
        if (capacity < 16) capacity = 16;
        if (capacity < needed) capacity = needed;
        void* block = capacity > static_cast<std::size_t>(-1) / sizeof(T)
                          ? nullptr
                          : std::realloc(m_data, capacity * sizeof(T));
        if (block == nullptr) {
            std::fputs("xmlevdiff: out of memory\n", stderr);
            std::exit(1);
        }
        m_data = static_cast<T*>(block);
        m_capacity = capacity;
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

#endif  // DVEXPXML_TOOLS_POD_ARRAY_H
