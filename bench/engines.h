// SPDX-License-Identifier: MIT
// The parsers under comparison. Each parses one whole in-memory document,
// fed in kPieceBytes pieces where the engine can take pieces, and returns
// false when the engine rejects the document.
#ifndef DVEXPXML_BENCH_ENGINES_H
#define DVEXPXML_BENCH_ENGINES_H

#include <algorithm>
#include <cstddef>
#include <string>

namespace bench {

// The piece size a compare tool reads files in.
const std::size_t kPieceBytes = 64 * 1024;

// Calls feed(data, length, is_final) for every kPieceBytes piece of `doc`,
// the last one flagged final; stops at the first piece feed refuses.
template <class Feed>
bool feed_in_pieces(const std::string& doc, Feed feed) {
    std::size_t offset = 0;
    do {
        std::size_t length = std::min(kPieceBytes, doc.size() - offset);
        bool is_final = offset + length == doc.size();
        if (!feed(doc.data() + offset, static_cast<int>(length), is_final)) return false;
        offset += length;
    } while (offset < doc.size());
    return true;
}

// expat with the element, processing-instruction and default callbacks the
// library registers, all doing nothing: the least any wrapper of it can cost.
bool parse_floor(const std::string& doc);

// parse_floor plus copying every default chunk into a text buffer that grows
// by doubling and is emptied at every tag and processing instruction.
bool parse_floor_copy(const std::string& doc);

// expat with its own lexical callbacks (character data, comment, CDATA,
// XML declaration, DOCTYPE) and element and PI callbacks, all doing nothing.
bool parse_expat_lexical(const std::string& doc);

// libxml2's push parser with SAX2 callbacks doing nothing; references are
// reported, not substituted.
bool parse_libxml2_sax2(const std::string& doc);

// pugixml parse_full into a document (whole buffer: it cannot take pieces).
bool parse_pugixml_dom(const std::string& doc);

// parse_floor with the library's unknown-encoding handler registered, for the
// documents in encodings that expat reads through it.
bool parse_floor_iconv(const std::string& doc);

// dvexpxml: a derived XMLParser whose handlers add up the bytes they receive.
bool parse_dvexpxml(const std::string& doc);

// parse_dvexpxml with track_positions(), every handler asking where its
// event lies (event_begin(), event_end()).
bool parse_dvexpxml_tracked(const std::string& doc);

// parse_dvexpxml with track_spans(), every handler asking where its event
// lies (no lines or columns are noted).
bool parse_dvexpxml_spans(const std::string& doc);

}  // namespace bench

#endif  // DVEXPXML_BENCH_ENGINES_H
