// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/event_hash.h>
#include <dvexpxml_tools/event_record.h>
#include <dvexpxml_tools/keyed_match.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace {

using Index = std::size_t;

// Events [begin, end) of one document.
struct Range {
    Index begin, end;
};

// What can be paired in a range: an element (start tag to end tag) or, in a
// set, any single event, with what pairs it.
struct Unit {
    Index begin, end;
    std::uint64_t identity;
};

// A pair of units, by their indexes in the two lists.
struct UnitPair {
    std::size_t old_unit, new_unit;
};

// The largest pair (in events) compared outright.
const Index kComparedOutright = 4096;

// The most unpaired children of one name, on either side of a set, weighed
// against each other for the pairs most alike: the cost stays within that
// many times their children.
const std::size_t kMostWeighed = 8;

// Seeds that keep the three kinds of identity apart.
const std::uint64_t kPathSeed = 0x6a09e667f3bcc908ULL;
const std::uint64_t kNoKey = 0xbb67ae8584caa73bULL;
const std::uint64_t kContentSeed = 0x3c6ef372fe94f82bULL;

std::uint64_t combine(std::uint64_t a, std::uint64_t b) {
    std::uint64_t x = a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

std::uint64_t hash_text(const char* text) { return hash_event_bytes(text, std::strlen(text)); }

// What the rules say about a start tag.
struct TagInfo {
    std::uint64_t name_hash;
    std::uint64_t key_hash;  // kNoKey when the tag has no key
    bool unordered;          // its children form a set
    bool keyed() const { return key_hash != kNoKey; }
};

// The TagInfo of each start tag met, looked up once per distinct tag.
class TagBook {
public:
    TagBook(const EventPool& pool, const MatchRules& rules) : m_pool(pool), m_rules(rules) {}

    const TagInfo& info(EventId start) {
        auto found = m_cache.find(start);
        if (found != m_cache.end()) return found->second;
        m_fields.read(m_pool.bytes(start));
        TagInfo info{hash_text(m_fields[0]), kNoKey, false};
        for (const std::string& name : m_rules.unordered) {
            if (name == m_fields[0]) info.unordered = true;
        }
        for (const PathKey& key : m_rules.keys) {
            if (info.keyed() || key.element != m_fields[0]) continue;
            for (std::size_t i = 1; i + 1 < m_fields.count(); i += 2) {
                if (key.attribute == m_fields[i])
                    info.key_hash = combine(hash_text(m_fields[i]), hash_text(m_fields[i + 1]));
            }
        }
        return m_cache.emplace(start, info).first->second;
    }

private:
    const EventPool& m_pool;
    const MatchRules& m_rules;
    std::unordered_map<EventId, TagInfo> m_cache;
    RecordFields m_fields;
};

// Where each start tag's element ends (one past its end tag), for a whole
// stream in one pass, so that no range is walked again to find an end. An
// element the stream leaves open (none: a stream is a whole document) ends
// with the stream.
std::vector<Index> element_ends(const EventId* ids, Index size) {
    std::vector<Index> ends(size, size);
    std::vector<Index> open;
    for (Index i = 0; i < size; ++i) {
        EventKind kind = kind_of(ids[i]);
        if (kind == EventKind::start) {
            open.push_back(i);
        } else if (kind == EventKind::end && !open.empty()) {
            ends[open.back()] = i + 1;
            open.pop_back();
        }
    }
    return ends;
}

// What a child of a set is known by when it has no key: its content, in
// which the children of an element that forms a set count in any order (a
// set reordered inside a set is the same set). Found for a whole stream in
// one pass, each element's from its children's, so that sets nested in sets
// cost each event once, not once per enclosing set; kept for the children of
// sets without a key and for their children (what weighs how alike two such
// children are), which alone are asked for.
class ContentIdentities {
public:
    ContentIdentities(const EventId* ids, Index size, TagBook& book, bool wanted) {
        if (wanted) find(ids, size, book);
    }

    // The identity of the element whose start tag is event `start`, a child
    // of a set without a key or a child of one.
    std::uint64_t of(Index start) const {
        auto found = std::lower_bound(
            m_found.begin(), m_found.end(), start,
            [](const std::pair<Index, std::uint64_t>& f, Index at) { return f.first < at; });
        return found != m_found.end() && found->first == start ? found->second : kContentSeed;
    }

private:
    // An element open in the pass: its identity so far, in order or as a set.
    struct Open {
        Index start;
        std::uint64_t ordered;  // its start tag and children in order
        std::uint64_t set_sum;  // its children's identities summed (order-free)
        bool as_set;
        bool plain_child_of_set;  // a child of a set without a key
        bool kept;                // its identity is kept
    };

    void find(const EventId* ids, Index size, TagBook& book) {
        std::vector<Open> open;
        for (Index i = 0; i < size; ++i) {
            EventKind kind = kind_of(ids[i]);
            if (kind == EventKind::start) {
                const TagInfo& tag = book.info(ids[i]);
                bool plain = !open.empty() && open.back().as_set && !tag.keyed();
                bool kept = plain || (!open.empty() && open.back().plain_child_of_set);
                open.push_back(
                    Open{i, combine(kContentSeed, ids[i]), 0, tag.unordered, plain, kept});
                continue;
            }
            if (kind != EventKind::end || open.empty()) {
                if (!open.empty()) take_child(open.back(), combine(kContentSeed, ids[i]));
                continue;
            }
            Open closed = open.back();
            open.pop_back();
            std::uint64_t identity = combine(
                closed.as_set ? combine(closed.ordered, closed.set_sum) : closed.ordered, ids[i]);
            if (closed.kept) m_found.emplace_back(closed.start, identity);
            if (open.empty()) continue;
            take_child(open.back(), identity);
        }
        std::sort(m_found.begin(), m_found.end());
    }

    static void take_child(Open& parent, std::uint64_t child) {
        if (parent.as_set) {
            parent.set_sum += child;
        } else {
            parent.ordered = combine(parent.ordered, child);
        }
    }

    std::vector<std::pair<Index, std::uint64_t>> m_found;  // by start tag
};

// Indexes of the pairs that form the longest run in the order of both lists
// (pairs sorted by old unit), as flags.
std::vector<bool> longest_in_order(const std::vector<UnitPair>& pairs) {
    std::vector<std::size_t> tails;  // pair index ending the best run of each length
    std::vector<std::size_t> before(pairs.size(), kNoMove);
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        auto slot = std::lower_bound(tails.begin(), tails.end(), pairs[p].new_unit,
                                     [&pairs](std::size_t tail, std::size_t new_unit) {
                                         return pairs[tail].new_unit < new_unit;
                                     });
        if (slot != tails.begin()) before[p] = *(slot - 1);
        if (slot == tails.end()) {
            tails.push_back(p);
        } else {
            *slot = p;
        }
    }
    std::vector<bool> kept(pairs.size(), false);
    for (std::size_t p = tails.empty() ? kNoMove : tails.back(); p != kNoMove; p = before[p])
        kept[p] = true;
    return kept;
}

class KeyedComparison {
public:
    KeyedComparison(const EventStream& old_stream, const EventStream& new_stream,
                    const EventPool& pool, const MatchRules& rules, bool minimal, KeyedDiff& out)
        : m_old(old_stream.compared()),
          m_new(new_stream.compared()),
          m_old_ends(element_ends(m_old, old_stream.size())),
          m_new_ends(element_ends(m_new, new_stream.size())),
          m_pool(pool),
          m_book(pool, rules),
          m_old_contents(m_old, old_stream.size(), m_book, !rules.unordered.empty()),
          m_new_contents(m_new, new_stream.size(), m_book, !rules.unordered.empty()),
          m_minimal(minimal),
          m_out(out) {
        m_out.inside.old_changed.assign(old_stream.size(), false);
        m_out.inside.new_changed.assign(new_stream.size(), false);
        m_pending.push_back(
            Work{Range{0, old_stream.size()}, Range{0, new_stream.size()}, false, kNoMove});
    }

    void run() {
        while (!m_pending.empty()) {
            Work work = m_pending.back();
            m_pending.pop_back();
            compare(work);
        }
    }

private:
    // Two ranges to compare, whether their units form a set, and the moved
    // element they lie in.
    struct Work {
        Range old_range, new_range;
        bool as_set;
        std::size_t move;
    };

    void compare(const Work& work) {
        std::vector<Unit> old_units =
            units(m_old, m_old_ends, m_old_contents, work.old_range, work.as_set);
        std::vector<Unit> new_units =
            units(m_new, m_new_ends, m_new_contents, work.new_range, work.as_set);
        std::vector<UnitPair> pairs = pair_units(old_units, new_units);
        if (work.as_set) pair_alike(old_units, new_units, pairs);
        std::vector<bool> in_place = longest_in_order(pairs);

        std::vector<Range> old_moved, new_moved;
        std::vector<UnitPair> anchors;
        for (std::size_t p = 0; p < pairs.size(); ++p) {
            const Unit& a = old_units[pairs[p].old_unit];
            const Unit& b = new_units[pairs[p].new_unit];
            std::size_t move = work.move;
            if (in_place[p]) {
                anchors.push_back(pairs[p]);
            } else {
                move = m_out.moves.size();
                m_out.moves.push_back(
                    MovedElement{a.begin, a.end, b.begin, b.end, work.move, work.as_set, false});
                old_moved.push_back(Range{a.begin, a.end});
                new_moved.push_back(Range{b.begin, b.end});
            }
            compare_pair(a, b, move, !in_place[p]);
        }
        std::sort(new_moved.begin(), new_moved.end(),
                  [](const Range& x, const Range& y) { return x.begin < y.begin; });

        Index old_at = work.old_range.begin, new_at = work.new_range.begin;
        for (const UnitPair& anchor : anchors) {
            const Unit& a = old_units[anchor.old_unit];
            const Unit& b = new_units[anchor.new_unit];
            diff_between(Range{old_at, a.begin}, Range{new_at, b.begin}, old_moved, new_moved);
            old_at = a.end;
            new_at = b.end;
        }
        diff_between(Range{old_at, work.old_range.end}, Range{new_at, work.new_range.end},
                     old_moved, new_moved);
    }

    // The units of a range: in a set every child; otherwise the outermost
    // keyed elements and elements whose children form a set, each known by
    // the names above it, its name and its key.
    std::vector<Unit> units(const EventId* ids, const std::vector<Index>& ends,
                            const ContentIdentities& contents, Range range, bool as_set) {
        std::vector<Unit> found;
        std::vector<std::uint64_t> path{kPathSeed};
        for (Index i = range.begin; i < range.end; ++i) {
            EventKind kind = kind_of(ids[i]);
            if (kind == EventKind::end) {
                if (path.size() > 1) path.pop_back();
                continue;
            }
            if (kind != EventKind::start) {
                if (as_set) found.push_back(Unit{i, i + 1, combine(kContentSeed, ids[i])});
                continue;
            }
            const TagInfo& tag = m_book.info(ids[i]);
            if (!as_set && !tag.keyed() && !tag.unordered) {
                path.push_back(combine(path.back(), tag.name_hash));
                continue;
            }
            Index end = std::min(ends[i], range.end);
            std::uint64_t identity = combine(combine(path.back(), tag.name_hash), tag.key_hash);
            if (as_set && !tag.keyed()) identity = contents.of(i);
            found.push_back(Unit{i, end, identity});
            i = end - 1;
        }
        return found;
    }

    // Units of equal identity paired in order (the kth of one identity with
    // the kth), the pairs sorted by old unit.
    static std::vector<UnitPair> pair_units(const std::vector<Unit>& old_units,
                                            const std::vector<Unit>& new_units) {
        std::vector<UnitPair> pairs;
        if (old_units.empty() || new_units.empty()) return pairs;
        std::vector<std::size_t> old_order = by_identity(old_units);
        std::vector<std::size_t> new_order = by_identity(new_units);
        for (std::size_t a = 0, b = 0; a < old_order.size() && b < new_order.size();) {
            std::uint64_t x = old_units[old_order[a]].identity;
            std::uint64_t y = new_units[new_order[b]].identity;
            if (x < y) {
                ++a;
            } else if (y < x) {
                ++b;
            } else {
                pairs.push_back(UnitPair{old_order[a++], new_order[b++]});
            }
        }
        std::sort(pairs.begin(), pairs.end(),
                  [](const UnitPair& x, const UnitPair& y) { return x.old_unit < y.old_unit; });
        return pairs;
    }

    // The children of a set left unpaired, elements without a key, grouped by
    // name; where a name has few on both sides, they are weighed against each
    // other and each pair most alike (children of the same identity, and the
    // same start tag) is paired, the best first, so that a child changed
    // inside is diffed against its old self rather than removed and added.
    // The pairs stay sorted by old unit.
    void pair_alike(const std::vector<Unit>& old_units, const std::vector<Unit>& new_units,
                    std::vector<UnitPair>& pairs) {
        std::unordered_map<std::uint64_t, AlikeGroup> groups;
        std::vector<bool> old_paired(old_units.size(), false), new_paired(new_units.size(), false);
        for (const UnitPair& pair : pairs) {
            old_paired[pair.old_unit] = true;
            new_paired[pair.new_unit] = true;
        }
        for (std::size_t u = 0; u < old_units.size(); ++u) {
            if (!old_paired[u] && is_plain_element(m_old, old_units[u]))
                groups[m_book.info(m_old[old_units[u].begin]).name_hash].olds.push_back(u);
        }
        for (std::size_t u = 0; u < new_units.size(); ++u) {
            if (!new_paired[u] && is_plain_element(m_new, new_units[u]))
                groups[m_book.info(m_new[new_units[u].begin]).name_hash].news.push_back(u);
        }
        std::size_t before = pairs.size();
        for (auto& entry : groups) pair_group(entry.second, old_units, new_units, pairs);
        if (pairs.size() == before) return;
        std::sort(pairs.begin(), pairs.end(),
                  [](const UnitPair& x, const UnitPair& y) { return x.old_unit < y.old_unit; });
    }

    // Unpaired children of one name in a set, by unit index.
    struct AlikeGroup {
        std::vector<std::size_t> olds, news;
    };

    // A pair of children weighed: how alike they are.
    struct Weighed {
        std::size_t score, old_unit, new_unit;
    };

    void pair_group(const AlikeGroup& group, const std::vector<Unit>& old_units,
                    const std::vector<Unit>& new_units, std::vector<UnitPair>& pairs) {
        if (group.olds.empty() || group.news.empty() || group.olds.size() > kMostWeighed ||
            group.news.size() > kMostWeighed)
            return;
        std::vector<std::vector<std::uint64_t>> old_children, new_children;
        for (std::size_t u : group.olds)
            old_children.push_back(
                child_identities(m_old, m_old_ends, m_old_contents, old_units[u]));
        for (std::size_t u : group.news)
            new_children.push_back(
                child_identities(m_new, m_new_ends, m_new_contents, new_units[u]));
        std::vector<Weighed> weighed;
        for (std::size_t a = 0; a < group.olds.size(); ++a) {
            for (std::size_t b = 0; b < group.news.size(); ++b) {
                std::size_t score = common_count(old_children[a], new_children[b]);
                if (m_old[old_units[group.olds[a]].begin] == m_new[new_units[group.news[b]].begin])
                    ++score;
                if (score > 0) weighed.push_back(Weighed{score, group.olds[a], group.news[b]});
            }
        }
        std::sort(weighed.begin(), weighed.end(), [](const Weighed& x, const Weighed& y) {
            if (x.score != y.score) return x.score > y.score;
            return x.old_unit != y.old_unit ? x.old_unit < y.old_unit : x.new_unit < y.new_unit;
        });
        std::vector<std::size_t> taken_old, taken_new;
        for (const Weighed& w : weighed) {
            if (std::find(taken_old.begin(), taken_old.end(), w.old_unit) != taken_old.end() ||
                std::find(taken_new.begin(), taken_new.end(), w.new_unit) != taken_new.end())
                continue;
            taken_old.push_back(w.old_unit);
            taken_new.push_back(w.new_unit);
            pairs.push_back(UnitPair{w.old_unit, w.new_unit});
        }
    }

    // Whether a unit is an element without a key.
    bool is_plain_element(const EventId* ids, const Unit& unit) {
        return kind_of(ids[unit.begin]) == EventKind::start && unit.end - unit.begin >= 2 &&
               !m_book.info(ids[unit.begin]).keyed();
    }

    // The identities of an element's children (a child element's content,
    // any other event itself), sorted: one step per child.
    static std::vector<std::uint64_t> child_identities(const EventId* ids,
                                                       const std::vector<Index>& ends,
                                                       const ContentIdentities& contents,
                                                       const Unit& unit) {
        std::vector<std::uint64_t> found;
        for (Index i = unit.begin + 1; i + 1 < unit.end; ++i) {
            if (kind_of(ids[i]) == EventKind::start) {
                found.push_back(contents.of(i));
                i = std::min(ends[i], unit.end - 1) - 1;
            } else {
                found.push_back(combine(kContentSeed, ids[i]));
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    // How many identities two sorted lists share (each counted as often as
    // both hold it).
    static std::size_t common_count(const std::vector<std::uint64_t>& a,
                                    const std::vector<std::uint64_t>& b) {
        std::size_t count = 0;
        for (std::size_t x = 0, y = 0; x < a.size() && y < b.size();) {
            if (a[x] < b[y]) {
                ++x;
            } else if (b[y] < a[x]) {
                ++y;
            } else {
                ++count, ++x, ++y;
            }
        }
        return count;
    }

    // The indexes of `units` sorted by identity, equal ones in document order.
    static std::vector<std::size_t> by_identity(const std::vector<Unit>& units) {
        std::vector<std::size_t> order(units.size());
        for (std::size_t u = 0; u < order.size(); ++u) order[u] = u;
        std::sort(order.begin(), order.end(), [&units](std::size_t x, std::size_t y) {
            return units[x].identity != units[y].identity ? units[x].identity < units[y].identity
                                                          : x < y;
        });
        return order;
    }

    // Whether a pair is the same inside, compared outright only for a small
    // one: a large one is compared by its own units, so that elements nested
    // in each other are not compared once per level.
    bool same_events(const Unit& a, const Unit& b) const {
        return a.end - a.begin == b.end - b.begin && a.end - a.begin <= kComparedOutright &&
               std::memcmp(m_old + a.begin, m_new + b.begin, (a.end - a.begin) * sizeof(EventId)) ==
                   0;
    }

    // A pair: its start tags, then its inside as a range pair of its own.
    void compare_pair(const Unit& a, const Unit& b, std::size_t move, bool is_move) {
        if (same_events(a, b)) return;
        if (is_move) m_out.moves[move].inside_changed = true;
        if (kind_of(m_old[a.begin]) != EventKind::start || a.end - a.begin < 2 ||
            b.end - b.begin < 2) {
            mark(Range{a.begin, a.end}, Range{b.begin, b.end});
            return;
        }
        if (m_old[a.begin] != m_new[b.begin])
            mark(Range{a.begin, a.begin + 1}, Range{b.begin, b.begin + 1});
        bool as_set = m_book.info(m_old[a.begin]).unordered;
        m_pending.push_back(
            Work{Range{a.begin + 1, a.end - 1}, Range{b.begin + 1, b.end - 1}, as_set, move});
    }

    void mark(Range a, Range b) {
        for (Index i = a.begin; i < a.end; ++i) m_out.inside.old_changed[i] = true;
        for (Index j = b.begin; j < b.end; ++j) m_out.inside.new_changed[j] = true;
    }

    // The events of `range` outside the moved ranges (sorted), and where each lies.
    static void outside_moves(const EventId* ids, Range range, const std::vector<Range>& moved,
                              std::vector<EventId>& kept, std::vector<Index>& where) {
        kept.clear();
        where.clear();
        auto next = std::lower_bound(moved.begin(), moved.end(), range.begin,
                                     [](const Range& r, Index at) { return r.end <= at; });
        for (Index i = range.begin; i < range.end; ++i) {
            if (next != moved.end() && i >= next->begin) {
                i = next->end - 1;
                ++next;
                continue;
            }
            kept.push_back(ids[i]);
            where.push_back(i);
        }
    }

    // The plain event diff of what lies between two anchors, moved elements left out.
    void diff_between(Range a, Range b, const std::vector<Range>& old_moved,
                      const std::vector<Range>& new_moved) {
        outside_moves(m_old, a, old_moved, m_kept_old, m_where_old);
        outside_moves(m_new, b, new_moved, m_kept_new, m_where_new);
        if (m_kept_old.size() == m_kept_new.size() &&
            std::equal(m_kept_old.begin(), m_kept_old.end(), m_kept_new.begin()))
            return;
        const EventPool& pool = m_pool;
        ChangeFlags flags = diff_events(
            m_kept_old.data(), m_kept_old.size(), m_kept_new.data(), m_kept_new.size(),
            [&pool](EventId id) { return pool.sides(id) == (kSideOld | kSideNew); },
            m_minimal ? DiffSearch::shortest : DiffSearch::bounded);
        for (std::size_t k = 0; k < m_kept_old.size(); ++k) {
            if (flags.old_changed[k]) m_out.inside.old_changed[m_where_old[k]] = true;
        }
        for (std::size_t k = 0; k < m_kept_new.size(); ++k) {
            if (flags.new_changed[k]) m_out.inside.new_changed[m_where_new[k]] = true;
        }
    }

    const EventId* m_old;
    const EventId* m_new;
    std::vector<Index> m_old_ends, m_new_ends;  // element_ends() of each stream
    const EventPool& m_pool;
    TagBook m_book;
    ContentIdentities m_old_contents, m_new_contents;  // of each stream's children of sets
    bool m_minimal;
    KeyedDiff& m_out;
    std::vector<Work> m_pending;
    std::vector<EventId> m_kept_old, m_kept_new;
    std::vector<Index> m_where_old, m_where_new;
};

// One side's events within a moved element seen as changed or not: its own
// flags, and the moved elements directly inside it wholly changed. Asked in
// increasing order, each inner element is stepped over at once.
class MoveSide {
public:
    MoveSide(const std::vector<bool>& changed, std::vector<Range> inner)
        : m_changed(changed), m_inner(std::move(inner)) {
        std::sort(m_inner.begin(), m_inner.end(),
                  [](const Range& x, const Range& y) { return x.begin < y.begin; });
    }

    bool changed(Index i) {
        skip_before(i);
        return (m_next < m_inner.size() && m_inner[m_next].begin <= i) || m_changed[i];
    }

    // One past the run of changed events from `i`, stopping at `end`.
    Index run_end(Index i, Index end) {
        skip_before(i);
        while (i < end) {
            if (m_next < m_inner.size() && m_inner[m_next].begin <= i) {
                i = m_inner[m_next++].end;
            } else if (m_changed[i]) {
                ++i;
            } else {
                break;
            }
        }
        return std::min(i, end);
    }

private:
    void skip_before(Index i) {
        while (m_next < m_inner.size() && m_inner[m_next].end <= i) ++m_next;
    }

    const std::vector<bool>& m_changed;
    std::vector<Range> m_inner;  // sorted by begin
    std::size_t m_next = 0;      // the first inner element not wholly before the walk
};

}  // namespace

KeyedDiff diff_keyed(const EventStream& old_stream, const EventStream& new_stream,
                     const EventPool& pool, const MatchRules& rules, bool minimal) {
    KeyedDiff diff;
    KeyedComparison(old_stream, new_stream, pool, rules, minimal, diff).run();
    diff.flags = diff.inside;
    diff.inner.resize(diff.moves.size());
    for (std::size_t m = 0; m < diff.moves.size(); ++m) {
        std::size_t parent = diff.moves[m].parent;
        (parent == kNoMove ? diff.outermost : diff.inner[parent]).push_back(m);
    }
    // The outermost moves hold all the others: each event is marked once.
    for (std::size_t m : diff.outermost) {
        const MovedElement& move = diff.moves[m];
        for (Index i = move.old_begin; i < move.old_end; ++i) diff.flags.old_changed[i] = true;
        for (Index j = move.new_begin; j < move.new_end; ++j) diff.flags.new_changed[j] = true;
    }
    return diff;
}

std::vector<ChangeBlock> move_blocks(const KeyedDiff& diff, std::size_t move) {
    const MovedElement& m = diff.moves[move];
    std::vector<Range> old_inner, new_inner;
    for (std::size_t index : diff.inner[move]) {
        const MovedElement& inner = diff.moves[index];
        old_inner.push_back(Range{inner.old_begin, inner.old_end});
        new_inner.push_back(Range{inner.new_begin, inner.new_end});
    }
    MoveSide old_side(diff.inside.old_changed, std::move(old_inner));
    MoveSide new_side(diff.inside.new_changed, std::move(new_inner));
    std::vector<ChangeBlock> blocks;
    Index i = m.old_begin, j = m.new_begin;
    while (i < m.old_end || j < m.new_end) {
        if (i < m.old_end && j < m.new_end && !old_side.changed(i) && !new_side.changed(j)) {
            ++i, ++j;
            continue;
        }
        ChangeBlock block{i, old_side.run_end(i, m.old_end), j, new_side.run_end(j, m.new_end)};
        // Unchanged events on one side only (never in an exact script): the
        // rest is taken as changed rather than walked for ever.
        if (block.old_end == i && block.new_end == j)
            block = ChangeBlock{i, m.old_end, j, m.new_end};
        blocks.push_back(block);
        i = block.old_end;
        j = block.new_end;
    }
    return blocks;
}
