// SPDX-License-Identifier: MIT
#include "inner_merge.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "blank_text.h"

namespace {

// Numbers events by their kind and bytes, alike in all three inputs.
class BytesNumbering {
public:
    std::vector<EventId> number(const MergeInput& input, ItemRange items) {
        std::vector<EventId> ids;
        ids.reserve(items.size());
        for (std::size_t i = items.begin; i < items.end; ++i) {
            auto key = std::make_pair(input.kinds[i], input.segment(i));
            auto found = m_ids.emplace(key, static_cast<EventId>(m_ids.size())).first;
            ids.push_back(found->second);
        }
        return ids;
    }

private:
    std::map<std::pair<EventKind, std::string_view>, EventId> m_ids;
};

// How many times each event that is not blank text stands in events
// [first, last) of `input`, by its number.
std::map<EventId, long> counts(const MergeInput& input, ItemRange items,
                               const std::vector<EventId>& ids) {
    std::map<EventId, long> all;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        std::size_t at = items.begin + i;
        bool blank = input.kinds[at] == EventKind::character_data && all_blank(input.segment(at));
        if (!blank) ++all[ids[i]];
    }
    return all;
}

// Whether every event the merge writes stands there as often as on one side
// at most, and as on the other at least: the parts the walk took from each
// side did not bring one event in twice (both sides inserted it, cut apart)
// nor lose one both kept.
bool counted_alike(const std::map<EventId, long>& merged, const std::map<EventId, long>& ours,
                   const std::map<EventId, long>& theirs) {
    std::set<EventId> all;
    for (const auto* side : {&merged, &ours, &theirs}) {
        for (const auto& entry : *side) all.insert(entry.first);
    }
    auto count = [](const std::map<EventId, long>& side, EventId id) {
        auto found = side.find(id);
        return found == side.end() ? 0L : found->second;
    };
    for (EventId id : all) {
        long m = count(merged, id), o = count(ours, id), t = count(theirs, id);
        if (m > std::max(o, t) || m < std::min(o, t)) return false;
    }
    return true;
}

}  // namespace

bool merge_within(const MergeInputs& inputs, const MergeChunk& chunk, std::string& merged) {
    if (chunk.ours.size() > kLongestInnerMerge || chunk.theirs.size() > kLongestInnerMerge ||
        chunk.base.size() > kLongestInnerMerge)
        return false;
    BytesNumbering numbering;
    std::vector<EventId> base = numbering.number(inputs.base, chunk.base);
    std::vector<EventId> ours = numbering.number(inputs.ours, chunk.ours);
    std::vector<EventId> theirs = numbering.number(inputs.theirs, chunk.theirs);
    std::set<EventId> in_base(base.begin(), base.end());
    InBoth from_base = [&in_base](EventId id) { return in_base.count(id) != 0; };
    ChunkRules rules;
    rules.shape = false;
    std::vector<MergeChunk> parts =
        merge_chunks(base.data(), base.size(), {ours.data(), ours.size(), from_base},
                     {theirs.data(), theirs.size(), from_base}, rules);
    std::string written;
    std::map<EventId, long> written_counts;
    for (const MergeChunk& part : parts) {
        if (part.kind == ChunkKind::both) return false;
        bool from_theirs = part.kind == ChunkKind::theirs;
        const MergeInput& side = from_theirs ? inputs.theirs : inputs.ours;
        ItemRange in_side = from_theirs ? part.theirs : part.ours;
        std::size_t offset = from_theirs ? chunk.theirs.begin : chunk.ours.begin;
        const std::vector<EventId>& ids = from_theirs ? theirs : ours;
        written.append(side.segments(offset + in_side.begin, offset + in_side.end));
        std::vector<EventId> part_ids(ids.begin() + in_side.begin, ids.begin() + in_side.end);
        for (const auto& entry :
             counts(side, {offset + in_side.begin, offset + in_side.end}, part_ids))
            written_counts[entry.first] += entry.second;
    }
    if (!counted_alike(written_counts, counts(inputs.ours, chunk.ours, ours),
                       counts(inputs.theirs, chunk.theirs, theirs)))
        return false;
    merged.append(written);
    return true;
}
