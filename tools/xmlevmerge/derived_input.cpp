// SPDX-License-Identifier: MIT
#include "derived_input.h"

#include <string.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input_reader.h"
#include "open_elements.h"

namespace {

// How far past where the last stretch ended a change is looked past: base's
// start tags this far on, and the side's bytes this far on.
const std::size_t kReach = std::size_t{64} << 10;

// Base's start tags tried at most after a change.
const std::size_t kMostTried = 64;

// The bytes of base's start tag sought in the side.
const std::size_t kAnchorSize = 64;

// Base's events [first, last) found in the side from `side_at` on.
struct Stretch {
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t side_at = 0;
};

// How many bytes `a` from `at` and `b` from `other_at` have alike.
std::size_t alike_length(std::string_view a, std::size_t at, std::string_view b,
                         std::size_t other_at) {
    const std::size_t kBlock = 4096;
    std::size_t done = 0, most = std::min(a.size() - at, b.size() - other_at);
    while (done + kBlock <= most &&
           std::memcmp(a.data() + at + done, b.data() + other_at + done, kBlock) == 0)
        done += kBlock;
    while (done < most && a[at + done] == b[other_at + done]) ++done;
    return done;
}

// The last cut tag of base in events (first, end of bytes `end`], whose
// events before it lie within bytes up to `end`; `first` when none.
std::size_t last_cut_before(const MergeInput& base, std::size_t first, std::size_t end) {
    std::size_t last = static_cast<std::size_t>(
        std::upper_bound(base.begins.begin() + static_cast<std::ptrdiff_t>(first),
                         base.begins.end() - 1, end) -
        base.begins.begin());
    while (last > first + 1 && !cut_tag(base, last - 1)) --last;
    return last > first + 1 ? last - 1 : first;
}

// The next stretch of base, from one of its start tags at event `from` or
// after, found in the side from `side_from` on, `shortest` bytes long at
// least; nothing when none is found within reach, or once the bytes the
// searches may still look through, `searched`, run out.
std::optional<Stretch> next_stretch(const MergeInput& side, std::size_t side_from,
                                    const MergeInput& base, std::size_t from, std::size_t shortest,
                                    std::size_t& searched) {
    std::size_t reach_end = std::min<std::size_t>(base.bytes.size(), base.begins[from] + kReach);
    std::size_t tried = 0;
    for (std::size_t k = from; k < base.size() && base.begins[k] < reach_end && tried < kMostTried;
         ++k) {
        if (!cut_tag(base, k)) continue;
        ++tried;
        std::size_t at = base.begins[k];
        std::string_view anchor = base.bytes.substr(at, kAnchorSize);
        std::size_t window_end =
            std::min(side.bytes.size(), side_from + kReach + (at - base.begins[from]));
        if (window_end < side_from + anchor.size() || searched < window_end - side_from) break;
        searched -= window_end - side_from;
        const void* found = ::memmem(side.bytes.data() + side_from, window_end - side_from,
                                     anchor.data(), anchor.size());
        if (found == nullptr) continue;
        std::size_t side_at =
            static_cast<std::size_t>(static_cast<const char*>(found) - side.bytes.data());
        std::size_t same = alike_length(side.bytes, side_at, base.bytes, at);
        // The stretch ends before a start tag whose "<" the side holds too:
        // base's event before it, a text, could go on in the side otherwise.
        std::size_t last = last_cut_before(base, k, at + same - 1);
        if (last > k && base.begins[last] - at >= shortest) return Stretch{k, last, side_at};
        // Alike too briefly: another change follows, and the start tags
        // before it would end there too. The next tried is past it.
        k = std::max(k, last);
    }
    return std::nullopt;
}

// Reads the side's bytes [begin, end), after the prolog and start tags of
// `open` (none: from the document's start) and, unless it ends the side,
// before end tags of `left`; false when they do not read well-formed.
bool read_region(MergeInput& side, std::size_t begin, std::size_t end, std::string_view prolog,
                 const std::vector<std::string>& open, const std::vector<std::string>& left) {
    InputReader reader(side, nullptr);
    std::string head = begin == 0 ? std::string() : opening(prolog, open);
    long long head_size = static_cast<long long>(head.size());
    long long length = static_cast<long long>(end - begin);
    bool to_end = end == side.bytes.size();
    reader.note_only(head_size, head_size + length, static_cast<long long>(begin) - head_size);
    if (!head.empty() && !feed_in_pieces(reader, head, false)) return false;
    if (!feed_in_pieces(reader, side.bytes.substr(begin, end - begin), to_end)) return false;
    return to_end || feed_in_pieces(reader, closing(left), true);
}

// Takes over base's events [first, last), standing `side_at` in the side.
void take_over(MergeInput& side, const MergeInput& base, const Stretch& stretch) {
    auto first = static_cast<std::ptrdiff_t>(stretch.first);
    auto last = static_cast<std::ptrdiff_t>(stretch.last);
    side.kinds.insert(side.kinds.end(), base.kinds.begin() + first, base.kinds.begin() + last);
    side.depths.insert(side.depths.end(), base.depths.begin() + first, base.depths.begin() + last);
    // Within the side, whose length the caller bounds.
    ByteOffset shift = static_cast<ByteOffset>(stretch.side_at - base.begins[stretch.first]);
    side.taken_over.push_back({static_cast<std::uint32_t>(side.kinds.size() - (last - first)),
                               static_cast<std::uint32_t>(stretch.first),
                               static_cast<std::uint32_t>(last - first)});
    for (std::size_t i = stretch.first; i < stretch.last; ++i)
        side.begins.push_back(base.begins[i] + shift);
}

// Lets go of what derive_from_base noted.
bool noted_nothing(MergeInput& side) {
    side.kinds.clear();
    side.depths.clear();
    side.begins.clear();
    side.encoding.clear();
    side.taken_over.clear();
    return false;
}

}  // namespace

bool derive_from_base(MergeInput& side, const MergeInput& base, std::size_t shortest) {
    if (side.bytes.size() > kLongestInput || !ascii_markup(base.bytes, base.encoding)) return false;
    std::optional<SharedStart> start = shared_start(base, side.bytes, shortest);
    if (!start) return false;
    std::string_view prolog = start->prolog;
    std::size_t room = base.size() + base.size() / 16 + 1024;
    side.kinds.reserve(room);
    side.depths.reserve(room);
    side.begins.reserve(room + 1);
    OpenElements open(base);
    InputPass side_pass(side), base_pass(base);
    std::size_t region_at = 0, side_from = start->through_root, from = start->root + 1;
    std::vector<std::string> region_open;  // none: the first region, from the side's start
    // A side much changed could have the searches look through its bytes
    // again and again: they look through a few times its length at most.
    std::size_t searched = 4 * side.bytes.size() + (std::size_t{1} << 20);
    while (from < base.size()) {
        std::optional<Stretch> stretch =
            next_stretch(side, side_from, base, from, start->shortest_stretch, searched);
        if (!stretch) break;
        std::vector<std::string> left = open.around(stretch->first);
        std::vector<std::string> after = open.around(stretch->last);
        if (left.empty() || after.empty()) break;
        if (!read_region(side, region_at, stretch->side_at, prolog, region_open, left))
            return noted_nothing(side);
        take_over(side, base, *stretch);
        region_at = stretch->side_at + (base.begins[stretch->last] - base.begins[stretch->first]);
        region_open = std::move(after);
        side_from = region_at;
        from = stretch->last;
        side_pass.passed(region_at);
        base_pass.passed(base.begins[from]);
    }
    if (!read_region(side, region_at, side.bytes.size(), prolog, region_open, {}))
        return noted_nothing(side);
    close_segments(side);
    side.taken_from = &base;
    let_go_of(side);
    return true;
}
