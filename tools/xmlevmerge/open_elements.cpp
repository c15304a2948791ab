// SPDX-License-Identifier: MIT
#include "open_elements.h"

#include <dvexpxml/xml_parser.h>

#include <algorithm>

#include "start_tag.h"

// Works out where a document may be cut and builds the text that lets a separate parser read one
// region of it. shared_start ties the document to a known input's prolog, OpenElements replays
// start events to name the enclosing elements, and opening and closing turn those names into tags
// to feed around the region. OpenElements only moves forward, so its questions must come in event
// order.
bool cut_tag(const MergeInput& input, std::size_t i) {
    return input.kinds[i] == EventKind::start && input.depths[i] > 0 &&
           input.begins[i + 1] > input.begins[i] && input.bytes[input.begins[i]] == '<';
}

bool ascii_markup(std::string_view document, const std::string& encoding) {
    bool ascii_name = encoding.empty() || encoding == "UTF-8" || encoding == "US-ASCII" ||
                      encoding == "ISO-8859-1" || encoding == "ASCII";
    // Without a declaration: UTF-8 (perhaps after its byte-order mark), not UTF-16.
    std::string_view head = document.substr(0, 3) == "\xEF\xBB\xBF" ? document.substr(3) : document;
    return ascii_name && head.size() > 1 && head[0] == '<' && head[1] != '\0';
}

std::optional<std::size_t> root_start(const MergeInput& input) {
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input.kinds[i] == EventKind::start) return i;
    }
    return std::nullopt;
}

std::optional<SharedStart> shared_start(const MergeInput& known, std::string_view other,
                                        std::size_t shortest) {
    std::optional<std::size_t> root = root_start(known);
    if (!root) return std::nullopt;
    SharedStart start;
    start.root = *root;
    start.through_root = known.begins[*root + 1];
    // A document shorter than the shared start yields a shorter substr and so compares unequal.
    if (other.substr(0, start.through_root) != known.bytes.substr(0, start.through_root))
        return std::nullopt;
    start.prolog = known.bytes.substr(0, known.begins[*root]);
    // With shortest 4096, a 2000-byte prolog raises the limit to 8000, while a 100-byte one leaves
    // it at 4096.
    start.shortest_stretch = std::max(shortest, 4 * start.prolog.size());
    return start;
}

std::vector<std::string> OpenElements::around(std::size_t i) {
    for (; m_next < i; ++m_next) {
        if (m_input.kinds[m_next] != EventKind::start) continue;
        // The latest start at a depth is the element open there.
        m_starts.resize(m_input.depths[m_next]);
        m_starts.push_back(m_next);
    }
    std::vector<std::string> names;
    // Entries deeper than event i may remain from elements already closed, so its depth bounds the
    // loop.
    for (std::size_t d = 0; d < m_input.depths[i] && d < m_starts.size(); ++d)
        names.emplace_back(start_tag_name(m_input.segment(m_starts[d])));
    if (names.size() != m_input.depths[i]) names.clear();
    return names;
}

std::string opening(std::string_view prolog, const std::vector<std::string>& names) {
    std::string head(prolog);
    for (const std::string& name : names) head.append("<").append(name).append(">");
    return head;
}

std::string closing(const std::vector<std::string>& names) {
    std::string tail;
    // Testing before decrementing keeps the unsigned index from wrapping; names a, b give
    // </b></a>.
    for (std::size_t k = names.size(); k-- > 0;) tail.append("</").append(names[k]).append(">");
    return tail;
}

bool feed_in_pieces(XMLParser& parser, std::string_view bytes, bool final) {
    const std::size_t kPieceSize = std::size_t{1} << 20;
    std::size_t at = 0;
    // The body runs once even for empty bytes, so a final call still reaches the parser and ends
    // the document.
    do {
        std::size_t length = std::min(kPieceSize, bytes.size() - at);
        bool last = final && at + length == bytes.size();
        if (parser.parse(bytes.data() + at, static_cast<int>(length), last ? 1 : 0) == 0)
            return false;
        at += length;
    } while (at < bytes.size());
    return true;
}
