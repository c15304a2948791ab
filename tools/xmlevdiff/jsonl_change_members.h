// SPDX-License-Identifier: MIT
// The members a jsonl change of xmlevdiff gains beyond its events:
//   "pairs": each removed event paired with an added one of the same kind
//            (inline_diff.h), with the byte ranges of the changed words of
//            each changed field:
//     "pairs":[{"removed":R,"added":A,"fields":[
//        {"field":"text","file1":[[B,E],...],"file2":[[B,E],...]},
//        {"attribute":NAME,"file1":[[B,E]],"file2":null},...]}]
//   "moved": each removed or added run that is a moved element (keyed_match.h):
//     "moved":[{"removed":K,"events":N,"file2":PLACE,"in_set":false},
//              {"added":K,"events":N,"file1":PLACE,"in_set":true}]
// Either is left out when it would be empty.
#ifndef XMLEVDIFF_JSONL_CHANGE_MEMBERS_H
#define XMLEVDIFF_JSONL_CHANGE_MEMBERS_H

#include <dvexpxml_tools/change_blocks.h>
#include <dvexpxml_tools/hunks.h>
#include <dvexpxml_tools/keyed_match.h>
#include <dvexpxml_tools/output_buffer.h>

#include <cstddef>
#include <functional>
#include <vector>

// Writes ',"pairs":[...]' for `block`, nothing when no events pair up.
void write_jsonl_pairs(OutputBuffer& out, const ComparedDocuments& docs, const ChangeBlock& block);

// Writes a place, {"line":..,"column":..,"index":..}, of an event of a stream.
using PlaceWriter = std::function<void(const EventStream& stream, std::size_t index)>;

class JsonlMoves {
public:
    // The moves of a keyed diff; the outermost ones are named.
    explicit JsonlMoves(const std::vector<MovedElement>& moves);

    // Writes ',"moved":[...]' for `block`, nothing when it holds no moved element.
    void write(OutputBuffer& out, const ComparedDocuments& docs, const ChangeBlock& block,
               const PlaceWriter& place) const;

private:
    std::vector<const MovedElement*> m_by_old, m_by_new;  // outermost moves, by place
};

#endif  // XMLEVDIFF_JSONL_CHANGE_MEMBERS_H
