// SPDX-License-Identifier: MIT
#include "result_check.h"

#include <dvexpxml/xml_parser.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "conflict_regions.h"
#include "merge_input.h"
#include "side_by_side.h"
#include "start_tag.h"

namespace {

// Bytes handed to a parser at a time.
const std::size_t kPieceSize = std::size_t{1} << 20;

// Where the result is cut and what the halves are read with.
struct Cut {
    std::size_t at = 0;       // the offset of the "<" the second half begins with
    std::string closing;      // end tags of the elements open at the cut, innermost first
    std::string second_head;  // the prolog, then start tags of those elements
};

// Feeds `bytes` to `parser` in pieces, the last one final when `final`;
// false at the first parse error.
bool feed(XMLParser& parser, std::string_view bytes, bool final) {
    std::size_t at = 0;
    do {
        std::size_t length = std::min(kPieceSize, bytes.size() - at);
        bool last = final && at + length == bytes.size();
        if (parser.parse(bytes.data() + at, static_cast<int>(length), last ? 1 : 0) == 0)
            return false;
        at += length;
    } while (at < bytes.size());
    return true;
}

// Whether the document's markup is ASCII, byte for byte, as the tags the
// halves are read with are written: UTF-8 and the single-byte encodings
// that extend ASCII, not UTF-16 nor EBCDIC.
bool ascii_markup(std::string_view result, const MergeInput& ours, const char* encoding) {
    std::string name = encoding != nullptr ? encoding : ours.encoding;
    bool ascii_name = name.empty() || name == "UTF-8" || name == "US-ASCII" ||
                      name == "ISO-8859-1" || name == "ASCII";
    // Without a declaration: UTF-8 (perhaps after its byte-order mark), not UTF-16.
    std::string_view head = result.substr(0, 3) == "\xEF\xBB\xBF" ? result.substr(3) : result;
    return ascii_name && head.size() > 1 && head[0] == '<' && head[1] != '\0';
}

// Ours' first start tag, the root's; nothing without one.
std::optional<std::size_t> root_start(const MergeInput& ours) {
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (ours.kinds[i] == EventKind::start) return i;
    }
    return std::nullopt;
}

// A start tag of ours, at depth one at least, in a stable piece written
// from `from` on in the result (`ours_begin` of ours being written at
// `result_begin`), as its event and the offset in the result.
std::optional<std::pair<std::size_t, std::size_t>> tag_in(const MergePiece& piece,
                                                          std::size_t result_begin,
                                                          std::size_t from,
                                                          const MergeInput& ours) {
    std::size_t begin = static_cast<std::size_t>(piece.ours.begin);
    std::size_t end = static_cast<std::size_t>(piece.ours.end);
    std::size_t want = begin + (from > result_begin ? from - result_begin : 0);
    std::size_t i = static_cast<std::size_t>(
        std::lower_bound(ours.begins.begin(), ours.begins.end() - 1, want) - ours.begins.begin());
    for (; i < ours.size() && ours.begins[i] < end; ++i) {
        if (ours.kinds[i] == EventKind::start && ours.depths[i] > 0 &&
            ours.begins[i + 1] > ours.begins[i] && ours.bytes[ours.begins[i]] == '<')
            return std::make_pair(i, result_begin + (ours.begins[i] - begin));
    }
    return std::nullopt;
}

// The names of the elements open around ours' start tag `i`, outermost first.
std::vector<std::string_view> open_around(const MergeInput& ours, std::size_t i) {
    std::vector<std::string_view> names(ours.depths[i]);
    std::uint32_t wanted = ours.depths[i];
    // The nearest start before i at each smaller depth is the element open
    // at that depth: a later one would lie inside it.
    for (std::size_t j = i; j-- > 0 && wanted > 0;) {
        if (ours.kinds[j] == EventKind::start && ours.depths[j] == wanted - 1) {
            --wanted;
            names[wanted] = start_tag_name(ours.segment(j));
        }
    }
    if (wanted > 0) names.clear();
    return names;
}

// Where to cut the result, about its middle; nothing when no place is found.
std::optional<Cut> find_cut(std::string_view result, const std::vector<MergePiece>& pieces,
                            const MergeInputs& inputs) {
    const MergeInput& ours = inputs.ours;
    std::optional<std::size_t> root = root_start(ours);
    if (!root) return std::nullopt;
    // The result's prolog is ours' when it begins with ours' bytes up to the
    // end of ours' root start tag.
    std::string_view prolog = std::string_view(ours.bytes).substr(0, ours.begins[*root]);
    std::string_view through_root = std::string_view(ours.bytes).substr(0, ours.begins[*root + 1]);
    if (result.substr(0, through_root.size()) != through_root) return std::nullopt;
    std::size_t written = 0, middle = result.size() / 2;
    for (const MergePiece& piece : pieces) {
        std::size_t size = written_bytes(piece, inputs).size();
        if (piece.how == Settled::stable && written + size > middle) {
            if (auto tag = tag_in(piece, written, middle, ours)) {
                std::vector<std::string_view> names = open_around(ours, tag->first);
                if (names.empty() || tag->second <= through_root.size() ||
                    result[tag->second] != '<')
                    return std::nullopt;
                Cut cut;
                cut.at = tag->second;
                cut.second_head.assign(prolog);
                for (std::string_view name : names) {
                    cut.second_head.append("<").append(name).append(">");
                }
                for (std::size_t k = names.size(); k-- > 0;) {
                    cut.closing.append("</").append(names[k]).append(">");
                }
                return cut;
            }
        }
        written += size;
    }
    return std::nullopt;
}

bool halves_well_formed(std::string_view result, const Cut& cut, const char* encoding) {
    bool first = false, second = false;
    run_side_by_side({[&] {
                          XMLParser checker(encoding, 1, 1);  // no handlers: the engine only checks
                          first = feed(checker, result.substr(0, cut.at), false) &&
                                  feed(checker, cut.closing, true);
                      },
                      [&] {
                          XMLParser checker(encoding, 1, 1);
                          second = feed(checker, cut.second_head, false) &&
                                   feed(checker, result.substr(cut.at), true);
                      }});
    return first && second;
}

}  // namespace

bool result_well_formed(std::string_view result, const std::vector<MergePiece>& pieces,
                        const MergeInputs& inputs, std::size_t shortest_cut) {
    if (result.size() >= shortest_cut && ascii_markup(result, inputs.ours, inputs.encoding)) {
        std::optional<Cut> cut = find_cut(result, pieces, inputs);
        if (cut && halves_well_formed(result, *cut, inputs.encoding)) return true;
    }
    return is_well_formed(result, inputs.encoding);
}
