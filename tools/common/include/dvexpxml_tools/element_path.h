// SPDX-License-Identifier: MIT
// ElementPath: the path of elements down to an event, "/catalog/book[2]/title".
//
// A step carries "[N]" when it is the Nth element of its name among its
// siblings and N > 1; with a key ELEMENT@ATTRIBUTE, an ELEMENT holding
// ATTRIBUTE is named by it instead: book[@id="b2"]. Names are those written
// (the events as shown), prefixes included.
#ifndef DVEXPXML_TOOLS_ELEMENT_PATH_H
#define DVEXPXML_TOOLS_ELEMENT_PATH_H

#include <dvexpxml_tools/event_pool.h>
#include <dvexpxml_tools/event_record.h>
#include <dvexpxml_tools/event_stream.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// An element named by one of its attributes (--key=ELEMENT@ATTRIBUTE).
struct PathKey {
    std::string element;    // the element's name
    std::string attribute;  // the attribute whose value names it
};

class ElementPath {
public:
    // Walks `stream`, whose records `pool` holds.
    ElementPath(const EventStream& stream, const EventPool& pool, const std::vector<PathKey>& keys);

    // The path of event `index`: the elements open around it, and the element
    // itself for a start or end tag. Indexes must not decrease between calls.
    std::string path_at(std::size_t index);

private:
    // One open element: its start tag, its place among its siblings, and how
    // many children of each name it has had. Names point into the pool.
    struct Level {
        EventId start;
        std::size_t ordinal;
        std::vector<std::pair<std::string_view, std::size_t>> children;
    };

    // Takes events up to (not including) `index` into the open elements.
    void advance(std::size_t index);
    // The step for a start tag that is the `ordinal`th of its name.
    std::string step_of(EventId start, std::size_t ordinal);
    // How many elements named `name` the innermost open element has had, this one counted.
    std::size_t count_child(std::string_view name, bool commit);
    // The element name of a start tag.
    std::string_view name_of(EventId start) const;

    const EventStream& m_stream;
    const EventPool& m_pool;
    const std::vector<PathKey>& m_keys;
    std::vector<Level> m_levels;  // the document, then the open elements; reused
    std::size_t m_depth = 1;      // levels in use
    std::size_t m_next = 0;       // the next event to take in
    RecordFields m_fields;
};

#endif  // DVEXPXML_TOOLS_ELEMENT_PATH_H
