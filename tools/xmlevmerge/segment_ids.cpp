#include "segment_ids.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "start_tag.h"

namespace {

// What an event is compared by: its segment; for the end of an empty-element
// tag, whose segment is empty, the element's name, so that it only matches
// the end of an element of that name.
std::string_view compared_bytes(const MergeInput& input, std::size_t i) {
    std::string_view segment = input.segment(i);
    if (!segment.empty() || input.kinds[i] != EventKind::end || i == 0) return segment;
    return start_tag_name(input.segment(i - 1));
}

// The whole lines event i's segment stands on; empty when they are longer
// than kLongestContext.
std::string_view lines_of(const MergeInput& input, std::size_t i) {
    std::string_view bytes(input.bytes);
    std::size_t begin = input.begins[i], end = input.begins[i + 1];
    std::size_t floor = begin > kLongestContext ? begin - kLongestContext : 0;
    while (begin > floor && bytes[begin - 1] != '\n') --begin;
    if (begin > 0 && bytes[begin - 1] != '\n') return std::string_view();
    std::size_t ceiling = std::min(bytes.size(), end + kLongestContext);
    // A segment that ends with its line end stands on no later line.
    if (end == input.begins[i] || bytes[end - 1] != '\n') {
        while (end < ceiling && bytes[end] != '\n') ++end;
        if (end < bytes.size() && bytes[end] != '\n') return std::string_view();
    }
    if (end - begin > kLongestContext) return std::string_view();
    return bytes.substr(begin, end - begin);
}

}  // namespace

std::vector<EventId> SegmentIds::intern(const MergeInput& input, std::uint8_t holder) {
    std::vector<EventId> ids;
    ids.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        Key key{input.kinds[i], compared_bytes(input, i), lines_of(input, i)};
        auto found = m_ids.find(key);
        if (found == m_ids.end()) {
            if (m_holders.size() >= (std::size_t{1} << kKindShift)) {
                std::fputs("xmlevmerge: too many distinct events to merge\n", stderr);
                std::exit(1);
            }
            EventId id = static_cast<EventId>(static_cast<unsigned>(key.kind) << kKindShift |
                                              m_holders.size());
            m_holders.push_back(0);
            found = m_ids.emplace(key, id).first;
        }
        m_holders[found->second & ((1u << kKindShift) - 1)] |= holder;
        ids.push_back(found->second);
    }
    return ids;
}
