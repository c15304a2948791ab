// SPDX-License-Identifier: MIT
// ByteReader: takes numbers and strings off the front of a fuzz input.
//
// An exhausted reader keeps answering (zeros and empty strings), so a harness
// never has to test for the end between two reads.
#ifndef DVEXPXML_FUZZ_BYTE_READER_H
#define DVEXPXML_FUZZ_BYTE_READER_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // True when every byte has been taken.
    bool empty() const { return m_pos >= m_size; }

    // The next byte; 0 once exhausted.
    uint8_t byte() { return empty() ? 0 : m_data[m_pos++]; }

    // A number in [0, limit] made of the next two bytes.
    unsigned number(unsigned limit) {
        unsigned value = byte();
        value |= static_cast<unsigned>(byte()) << 8;
        return limit == 0 ? 0 : value % (limit + 1);
    }

    // Up to `count` of the next bytes.
    std::string bytes(size_t count) {
        size_t left = empty() ? 0 : m_size - m_pos;
        size_t taken = count < left ? count : left;
        std::string result(reinterpret_cast<const char*>(m_data + m_pos), taken);
        m_pos += taken;
        return result;
    }

    // A piece of at most `max_piece` bytes repeated up to `max_times` times:
    // lets a short input stand for a long text.
    std::string repeated_text(size_t max_piece, unsigned max_times) {
        std::string piece = bytes(byte() % (max_piece + 1));
        unsigned times = 1 + number(max_times - 1);
        std::string result;
        result.reserve(piece.size() * times);
        for (unsigned i = 0; i < times; ++i) result += piece;
        return result;
    }

    // Every byte not yet taken.
    std::string rest() { return bytes(m_size); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

}  // namespace fuzz

#endif  // DVEXPXML_FUZZ_BYTE_READER_H
