// SPDX-License-Identifier: MIT
#include "hunk_header.h"

namespace {

const char kGap[] = "/...";
const std::size_t kGapBytes = sizeof kGap - 1;

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The longest head of `path` of at most `budget` bytes: up to the last step
// boundary within it, or (for one long step) up to a character boundary.
std::size_t head_length(const std::string& path, std::size_t budget) {
    std::size_t slash = path.rfind('/', budget);
    if (slash != std::string::npos && slash > 0) return slash;
    std::size_t length = budget;
    while (length > 0 && is_continuation(path[length])) --length;
    return length;
}

// The start of the longest tail of `path` of at most `budget` bytes that
// begins at a step boundary, or (for one long step) at a character boundary.
std::size_t tail_start(const std::string& path, std::size_t budget) {
    std::size_t earliest = path.size() - budget;
    std::size_t slash = path.find('/', earliest);
    if (slash != std::string::npos && slash < path.size() - 1) return slash;
    std::size_t start = earliest;
    while (start < path.size() && is_continuation(path[start])) ++start;
    return start;
}

}  // namespace

void write_hunk_range(OutputBuffer& out, std::size_t begin, std::size_t end) {
    std::size_t count = end - begin;
    out.append_number(static_cast<long>(count == 0 ? begin : begin + 1));
    if (count == 1) return;
    out.put(',');
    out.append_number(static_cast<long>(count));
}

std::string shortened_path(const std::string& path, std::size_t limit) {
    if (path.size() <= limit || limit <= kGapBytes + 2) return path;
    std::size_t room = limit - kGapBytes;
    std::size_t head = head_length(path, room / 3);
    std::size_t tail = tail_start(path, room - head);
    return path.substr(0, head) + kGap + path.substr(tail);
}
