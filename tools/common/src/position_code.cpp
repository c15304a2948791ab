// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/position_code.h>

namespace position_code {

namespace {

// Packs a sequence of line and column positions into bytes, each step relative to the position
// before it. append_step() uses a single byte for short moves, otherwise a marker byte followed by
// variable-length numbers. read_step() tells the forms apart by the first byte and updates the
// position in place, so steps must be read in order from the position the writer began with.
const unsigned char kNextLine = 0x40;
const unsigned char kSmallMask = 0x3F;
const unsigned char kLongSameLine = 0x80;
const unsigned char kLongOtherLine = 0x81;

// Moves the sign to the lowest bit, so small negatives stay short: 0, -1, 1, -2 become 0, 1, 2, 3.
std::uint64_t zigzag(long value) {
    std::uint64_t bits = static_cast<std::uint64_t>(value);
    return value < 0 ? ~(bits << 1) : bits << 1;
}

long unzigzag(std::uint64_t bits) {
    std::uint64_t magnitude = bits >> 1;
    return static_cast<long>((bits & 1) != 0 ? ~magnitude : magnitude);
}

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC 0x02.
void append_number(PodArray<unsigned char>& steps, std::uint64_t value) {
    while (value >= 0x80) {
        steps.push_back(static_cast<unsigned char>(value | 0x80));
        value >>= 7;
    }
    steps.push_back(static_cast<unsigned char>(value));
}

// Takes no end pointer, so `at` must be at the start of a complete number.
const unsigned char* read_number(const unsigned char* at, std::uint64_t& value) {
    value = 0;
    for (unsigned shift = 0;; shift += 7) {
        unsigned char byte = *at++;
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if (byte < 0x80) return at;
    }
}

}  // namespace

void append_step(PodArray<unsigned char>& steps, long line, long column, long next_line,
                 long next_column) {
    // Differences taken as unsigned, so that no pair of longs overflows.
    long advance =
        static_cast<long>(static_cast<unsigned long>(next_line) - static_cast<unsigned long>(line));
    long moved = static_cast<long>(static_cast<unsigned long>(next_column) -
                                   static_cast<unsigned long>(column));
    // Column 5 to 20 on the same line is the single byte 0x0F; column 9 of the next line is 0x49.
    if (advance == 0 && moved >= 0 && moved <= kSmallMask) {
        steps.push_back(static_cast<unsigned char>(moved));
    } else if (advance == 1 && next_column >= 0 && next_column <= kSmallMask) {
        steps.push_back(static_cast<unsigned char>(kNextLine | next_column));
    } else if (advance == 0) {
        steps.push_back(kLongSameLine);
        append_number(steps, zigzag(moved));
    } else {
        steps.push_back(kLongOtherLine);
        append_number(steps, zigzag(advance));
        // The column itself is stored, not the move: three lines on at column 4 gives 0x81 0x06
        // 0x08.
        append_number(steps, zigzag(next_column));
    }
}

const unsigned char* read_step(const unsigned char* at, long& line, long& column) {
    unsigned char first = *at++;
    std::uint64_t value = 0;
    if (first < kNextLine) {
        column += first;
    } else if (first < kLongSameLine) {
        ++line;
        column = first & kSmallMask;
    } else if (first == kLongSameLine) {
        at = read_number(at, value);
        // Added as unsigned to mirror the subtraction in append_step(), so a wrapped difference
        // wraps back.
        column = static_cast<long>(static_cast<unsigned long>(column) +
                                   static_cast<unsigned long>(unzigzag(value)));
    } else {
        at = read_number(at, value);
        line = static_cast<long>(static_cast<unsigned long>(line) +
                                 static_cast<unsigned long>(unzigzag(value)));
        at = read_number(at, value);
        column = unzigzag(value);
    }
    return at;
}

}  // namespace position_code
