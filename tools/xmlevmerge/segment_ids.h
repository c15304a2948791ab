// SegmentIds: the three inputs' events as ids for the event diff, equal
// where the kind, the bytes of the segments and the lines they stand on are.
// The ids carry the kind in their top bits, as the diff expects, and which
// inputs hold each segment.
//
// Comparing the lines too anchors the alignment as a line diff is anchored:
// "</source>" or a line's indentation recur all through a document and would
// match anywhere, but on a line of its own text each is told apart. Lines
// longer than kLongestContext (a document on one line) are not compared.
#ifndef XMLEVMERGE_SEGMENT_IDS_H
#define XMLEVMERGE_SEGMENT_IDS_H

#include <dvexpxml_tools/event_kind.h>

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "merge_input.h"

// The longest lines compared with the events on them, in bytes.
const std::size_t kLongestContext = 1024;

// Which inputs hold a segment (bits of SegmentIds::holders).
enum : std::uint8_t { kInBase = 1, kInOurs = 2, kInTheirs = 4 };

class SegmentIds {
public:
    // The ids of `input`'s events, noting that input `holder` holds them.
    // The input must outlive this object: segments are not copied.
    std::vector<EventId> intern(const MergeInput& input, std::uint8_t holder);

    // Which inputs hold the segment `id`.
    std::uint8_t holders(EventId id) const { return m_holders[id & ((1u << kKindShift) - 1)]; }

private:
    struct Key {
        EventKind kind;
        std::string_view bytes;
        std::string_view lines;  // the lines the event stands on, or empty
        bool operator==(const Key& other) const {
            return kind == other.kind && bytes == other.bytes && lines == other.lines;
        }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            std::hash<std::string_view> hash;
            return hash(key.bytes) ^ (hash(key.lines) * 31) ^ static_cast<std::size_t>(key.kind);
        }
    };

    std::unordered_map<Key, EventId, KeyHash> m_ids;
    std::vector<std::uint8_t> m_holders;  // per index below the kind bits
};

#endif  // XMLEVMERGE_SEGMENT_IDS_H
