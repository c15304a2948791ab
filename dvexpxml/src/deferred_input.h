// SPDX-License-Identifier: MIT
// Input kept back from the engine while it holds a long unfinished token.
//
// The engine reads an unfinished token (a comment, a tag with a long attribute
// value, a processing instruction, a literal in the DOCTYPE) again from its
// start at every call, so a long token fed in small pieces would cost time in
// the square of its length. While the engine holds more bytes of such a token
// than the next piece brings, the pieces are kept here and handed over
// together once they at least match what the engine holds: the engine then
// reads a token a logarithmic number of times, whatever the pieces.
#ifndef DVEXPXML_DEFERRED_INPUT_H
#define DVEXPXML_DEFERRED_INPUT_H

#include <cstddef>

namespace dvexpxml::detail {

class DeferredInput {
public:
    DeferredInput() = default;
    ~DeferredInput();
    DeferredInput(const DeferredInput&) = delete;
    DeferredInput& operator=(const DeferredInput&) = delete;

    // Keeps a non-final `piece` (appending it) when it and the bytes already
    // kept are fewer than the bytes the engine holds unparsed; `engine_index`
    // is the engine's byte index of its current position, negative before it
    // has seen any input. Every piece, kept or not, must pass through here.
    bool keeps(const char* piece, int length, bool is_final, long long engine_index);
    // Whether no byte is kept.
    bool empty() const { return m_length == 0; }
    // Whether `length` bytes of a piece may join the kept ones in one engine call.
    bool joins(int length) const;
    // Appends `length` bytes of `piece`; the block doubles when short of room.
    void append(const char* piece, int length);
    // The kept bytes, contiguous.
    const char* data() const { return m_block; }
    // Their number; at most INT_MAX (see joins).
    int length() const { return static_cast<int>(m_length); }
    // Forgets the kept bytes once they were handed to the engine.
    void clear();
    // Whether `end` is where the kept bytes end (none kept: never).
    bool ends_at(const char* end) const { return m_length > 0 && end == m_block + m_length; }

private:
    char* m_block = nullptr;
    std::size_t m_length = 0;
    std::size_t m_capacity = 0;
    // Bytes of every piece seen so far, kept ones included.
    long long m_received = 0;
};

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_DEFERRED_INPUT_H
