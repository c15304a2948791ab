#include "segment_ids.h"

#include <cstdio>
#include <cstdlib>

std::vector<EventId> SegmentIds::intern(const MergeInput& input, std::uint8_t holder) {
    std::vector<EventId> ids;
    ids.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        Key key{input.kinds[i], input.segment(i)};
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
