// SPDX-License-Identifier: MIT
// The parser's heap blocks: how they are obtained and how they grow.
//
// One convention for every block: a capacity counts elements, and a block
// that must hold `needed` elements is given room for needed + 1, the one
// after them being the text's NUL or the token list's null entry. Callers
// pass what they will store; none adds the terminator's room itself.
//
// Every growth path ends in grow_or_exit, so the out-of-memory policy lives
// in one place: the process ends with status 1 and prints nothing (the host
// tools have no channel for such a message).
#ifndef DVEXPXML_XML_BLOCK_H
#define DVEXPXML_XML_BLOCK_H

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace dvexpxml::detail {

// Ends the process as on a refused allocation: status 1, no message.
[[noreturn]] inline void out_of_memory() { std::exit(1); }

// Reallocates `block` (null: allocates) to `bytes` bytes, keeping its content.
// Never returns null: a refusal ends the process.
inline void* grow_or_exit(void* block, std::size_t bytes) {
    void* grown = std::realloc(block, bytes);
    if (grown == nullptr) out_of_memory();
    return grown;
}

// A zero-filled first block of `count` elements of `element_size` bytes, or
// null with capacity 0 when the heap refuses: the growth below obtains a
// missing block later, so construction itself never fails on it.
inline void* obtain_zeroed(unsigned count, unsigned element_size, unsigned& capacity) {
    void* block = std::calloc(count, element_size);
    capacity = block ? count : 0;
    return block;
}

// The exact-fit rule: room for needed + 1 elements, reallocated only when the
// block has less. Inline, so that the common case (room enough) costs one
// comparison and no call.
inline void* ensure_room(void* block, unsigned& capacity, unsigned element_size, unsigned needed) {
    // A room that no capacity or byte size can count would wrap into a small
    // block; it is treated like a refused allocation instead.
    if (needed == UINT_MAX) out_of_memory();
    const unsigned room = needed + 1;
    // Unsigned comparison: a capacity of 0 (block never obtained) is below any need.
    if (capacity >= room) return block;
    if (element_size != 0 && room > SIZE_MAX / element_size) out_of_memory();
    block = grow_or_exit(block, static_cast<std::size_t>(room) * element_size);
    capacity = room;
    return block;
}

// ensure_room for a typed block.
template <typename T>
T* ensure_room(T* block, unsigned& capacity, unsigned needed) {
    return static_cast<T*>(ensure_room(const_cast<void*>(static_cast<const void*>(block)), capacity,
                                       sizeof(T), needed));
}

// The rule for a text that is appended to: room for needed + 1 bytes, and a
// block short of it at least doubles. A long text arrives as one append per
// line or per piece; growing to exactly the room needed would reallocate (and
// with a plain allocator copy) the whole text at each of them, so the cost per
// byte would grow with the text. Only when the doubled block is refused does
// the exact room decide whether memory has run out. A `needed` of at most
// INT_MAX (the longest text) always fits the unsigned capacity.
inline char* ensure_room_doubling(char* block, unsigned& capacity, unsigned needed) {
    const unsigned room = needed + 1;
    if (capacity >= room) return block;
    const unsigned most = static_cast<unsigned>(INT_MAX) + 1u;
    const unsigned doubled = capacity < most / 2 ? capacity * 2 : most;
    if (doubled > room) {
        if (void* grown = std::realloc(block, doubled)) {
            capacity = doubled;
            return static_cast<char*>(grown);
        }
    }
    block = static_cast<char*>(grow_or_exit(block, room));
    capacity = room;
    return block;
}

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_XML_BLOCK_H
