// SPDX-License-Identifier: MIT
// Copying a record's bytes: most records are a few dozen bytes, for which a
// call to memcpy costs more than the copy itself, so those are copied inline
// by a pair of loads that overlap when the length is not a power of two.
#ifndef DVEXPXML_TOOLS_RECORD_COPY_H
#define DVEXPXML_TOOLS_RECORD_COPY_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace record_copy_detail {

// The first and the last `Width` bytes of [from, from + count), count in
// [Width, 2 * Width], copied to `to` (which must not overlap them).
template <typename Word>
inline void copy_ends(char* to, const char* from, std::size_t count) {
    Word first, last;
    std::memcpy(&first, from, sizeof first);
    std::memcpy(&last, from + count - sizeof last, sizeof last);
    std::memcpy(to, &first, sizeof first);
    std::memcpy(to + count - sizeof last, &last, sizeof last);
}

}  // namespace record_copy_detail

// Copies `count` bytes from `from` to `to`; the two must not overlap.
inline void copy_record(char* to, const char* from, std::size_t count) {
    using record_copy_detail::copy_ends;
    if (count > 32) {
        std::memcpy(to, from, count);
    } else if (count > 16) {
        copy_ends<std::uint64_t>(to, from, 16);
        copy_ends<std::uint64_t>(to + count - 16, from + count - 16, 16);
    } else if (count >= 8) {
        copy_ends<std::uint64_t>(to, from, count);
    } else if (count >= 4) {
        copy_ends<std::uint32_t>(to, from, count);
    } else if (count > 0) {
        to[0] = from[0];
        to[count / 2] = from[count / 2];
        to[count - 1] = from[count - 1];
    }
}

#endif  // DVEXPXML_TOOLS_RECORD_COPY_H
