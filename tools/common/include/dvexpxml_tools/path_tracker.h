// SPDX-License-Identifier: MIT
// PathTracker: the elements open at a point of a document and each one's
// place among its siblings, kept up event by event in constant time.
//
// An open element remembers its start tag's record (on a stack of bytes that
// shrinks as elements close) and how many children of each name it has had:
// its first few names on a stack shared by every level, searched in turn (an
// element seldom has children of more names than that), any other in one
// table shared by every level, so a million siblings of distinct names cost
// a lookup each and a million levels of nesting cost one small entry each.
#ifndef DVEXPXML_TOOLS_PATH_TRACKER_H
#define DVEXPXML_TOOLS_PATH_TRACKER_H

#include <dvexpxml_tools/event_kind.h>
#include <dvexpxml_tools/event_pool.h>
#include <dvexpxml_tools/event_record.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// An element named by one of its attributes (--key=ELEMENT@ATTRIBUTE).
struct PathKey {
    std::string element;    // the element's name
    std::string attribute;  // the attribute whose value names it
};

class PathTracker {
public:
    // Steps are named by `keys` where one applies.
    explicit PathTracker(const std::vector<PathKey>& keys);

    // Takes in the event whose record is `bytes`: a start tag opens an
    // element, an end tag closes the innermost; other events change nothing.
    void take(const EventBytes& bytes);
    // Takes in a start tag's record, opening its element; returns the
    // element's place among its siblings of its name (from 1).
    std::size_t take_start(const EventBytes& start);
    // Takes in an end tag, whose record is not needed: closes the innermost
    // element (none open: nothing).
    void take_end();
    // Whether events of this kind change the open elements.
    static bool moves(EventKind kind) { return kind == EventKind::start || kind == EventKind::end; }

    // The path of the open elements, followed by the element `next_start`
    // would open when it is a start tag's record (null: none); "/" at the top.
    std::string path(const EventBytes* next_start);
    // As path(), but of a path longer than 2 * `edge` bytes only its first
    // steps and its last ones, each more than `edge` bytes, joined: all that
    // a cut to at most `edge` bytes keeps, at a cost that does not grow with
    // the depth.
    std::string path_ends(const EventBytes* next_start, std::size_t edge);
    // How many elements are open.
    std::size_t depth() const { return m_levels.size() - 1; }
    // How many child names the open elements count in the shared table
    // (those past each one's first few).
    std::size_t names_in_table() const { return m_counted.size(); }
    // The steps of the `levels` outermost open elements (at most depth()),
    // each after a "/"; empty for none.
    std::string outer_steps(std::size_t levels);
    // The step naming an element whose start tag's record is `start` and
    // which is the `ordinal`th of its name among its siblings: its name,
    // with its key or its index.
    std::string step(const EventBytes& start, std::size_t ordinal);

private:
    // One open element: where its start tag lies on m_records, its place
    // among its siblings, and its children counted by name.
    struct Level {
        std::size_t record_offset;  // its start tag on m_records
        std::size_t ordinal;        // its place among its siblings of its name
        std::size_t names_begin;    // its children's first names on m_names
        std::size_t listed_begin;   // their counts on m_listed
        std::size_t counted_begin;  // its entries in m_counted start here
    };
    // A child name on m_names and how many children of it so far.
    struct ListedName {
        std::size_t length;
        std::size_t count;
    };
    struct CountKey {
        std::size_t parent;  // the depth of the level counting (one level open at each)
        std::string name;
        bool operator==(const CountKey& other) const {
            return parent == other.parent && name == other.name;
        }
    };
    struct CountKeyHash {
        std::size_t operator()(const CountKey& key) const {
            return std::hash<std::string>()(key.name) ^ (key.parent * 0x9e3779b97f4a7c15ULL);
        }
    };

    // The step of open level `i` (from 1), or of `next_start` past the last.
    std::string step_at(std::size_t i, const EventBytes* next_start);
    // The name of a start tag's record.
    static std::string_view name_of(const EventBytes& start);
    // The number the next child named `name` of the innermost element gets;
    // counted in when `commit` is set.
    std::size_t count_child(std::string_view name, bool commit);
    void open(const EventBytes& start, std::size_t ordinal);
    void close();

    const std::vector<PathKey>* m_keys;
    std::vector<Level> m_levels;       // the document, then the open elements
    std::string m_records;             // start tags of the open elements
    std::string m_names;               // the first few child names of each open level
    std::vector<ListedName> m_listed;  // their lengths and counts, in the same order
    std::unordered_map<CountKey, std::size_t, CountKeyHash> m_counts;  // other children
    std::vector<CountKey> m_counted;  // keys of m_counts, innermost level's last
    RecordFields m_fields;
};

#endif  // DVEXPXML_TOOLS_PATH_TRACKER_H
