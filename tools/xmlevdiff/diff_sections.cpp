// SPDX-License-Identifier: MIT
#include "diff_sections.h"

#include <dvexpxml_tools/element_path.h>

#include <algorithm>

#include "hunk_header.h"

std::vector<std::pair<std::size_t, std::size_t>>::const_iterator HiddenEvents::first_ending_after(
    std::size_t i) const {
    return std::upper_bound(
        m_ranges.begin(), m_ranges.end(), i,
        [](std::size_t at, const std::pair<std::size_t, std::size_t>& r) { return at < r.second; });
}

bool HiddenEvents::contains(std::size_t i) const {
    auto range = first_ending_after(i);
    return range != m_ranges.end() && range->first <= i;
}

std::size_t HiddenEvents::first_shown(std::size_t begin, std::size_t end) const {
    for (auto range = first_ending_after(begin);
         begin < end && range != m_ranges.end() && range->first <= begin; ++range)
        begin = range->second;
    return std::min(begin, end);
}

bool HiddenEvents::covers(std::size_t begin, std::size_t end) const {
    return first_shown(begin, end) == end;
}

bool HiddenEvents::meets(std::size_t begin, std::size_t end) const {
    auto range = first_ending_after(begin);
    return begin < end && range != m_ranges.end() && range->first < end;
}

namespace {

bool holds_hidden(const ChangeBlock& block, const HiddenEvents& old_hidden,
                  const HiddenEvents& new_hidden) {
    return old_hidden.meets(block.old_begin, block.old_end) ||
           new_hidden.meets(block.new_begin, block.new_end);
}

// Whether a block shows any event (one that is not hidden).
bool shows_event(const ChangeBlock& block, const HiddenEvents& old_hidden,
                 const HiddenEvents& new_hidden) {
    return !old_hidden.covers(block.old_begin, block.old_end) ||
           !new_hidden.covers(block.new_begin, block.new_end);
}

// Hunks over the blocks that show an event, made by `group` from those alone,
// then laid over every block again: a hunk covers the silent blocks between
// its own and its context stops short of the silent ones around it.
template <typename Group>
std::vector<Hunk> hunks_over_shown(const DiffSection& section, Group group) {
    std::vector<ChangeBlock> shown;
    std::vector<std::size_t> where;
    for (std::size_t k = 0; k < section.blocks.size(); ++k) {
        if (shows_event(section.blocks[k], section.old_hidden, section.new_hidden)) {
            shown.push_back(section.blocks[k]);
            where.push_back(k);
        }
    }
    std::vector<Hunk> hunks = group(shown);
    for (Hunk& hunk : hunks) {
        std::size_t first = where[hunk.first_block], last = where[hunk.end_block - 1];
        hunk.first_block = first;
        hunk.end_block = last + 1;
        if (first > 0 && section.blocks[first - 1].old_end > hunk.old_begin) {
            std::size_t cut = section.blocks[first - 1].old_end - hunk.old_begin;
            hunk.old_begin += cut;
            hunk.new_begin += cut;
        }
        if (last + 1 < section.blocks.size() && section.blocks[last + 1].old_begin < hunk.old_end) {
            std::size_t cut = hunk.old_end - section.blocks[last + 1].old_begin;
            hunk.old_end -= cut;
            hunk.new_end -= cut;
        }
    }
    return hunks;
}

// Hunks of the blocks of one moved element, context kept within its events.
std::vector<Hunk> group_within(const std::vector<ChangeBlock>& blocks, const MovedElement& move,
                               std::size_t context) {
    return group_hunks(blocks, context,
                       {move.old_begin, move.old_end, move.new_begin, move.new_end});
}

// The moved elements directly inside `parent` (kNoMove: at the top), as hidden events.
void hide_moves(const KeyedDiff& diff, std::size_t parent, DiffSection& section) {
    std::vector<const MovedElement*> inner;
    for (std::size_t m : parent == kNoMove ? diff.outermost : diff.inner[parent])
        inner.push_back(&diff.moves[m]);
    std::sort(inner.begin(), inner.end(), [](const MovedElement* a, const MovedElement* b) {
        return a->old_begin < b->old_begin;
    });
    for (const MovedElement* move : inner) section.old_hidden.add(move->old_begin, move->old_end);
    std::sort(inner.begin(), inner.end(), [](const MovedElement* a, const MovedElement* b) {
        return a->new_begin < b->new_begin;
    });
    for (const MovedElement* move : inner) section.new_hidden.add(move->new_begin, move->new_end);
}

// A moved element the same inside: its start tag alone says where it went.
Hunk start_tag_hunk(const MovedElement& move) {
    Hunk hunk;
    hunk.old_begin = move.old_begin;
    hunk.old_end = move.old_begin + 1;
    hunk.new_begin = move.new_begin;
    hunk.new_end = move.new_begin + 1;
    hunk.first_block = hunk.end_block = 0;
    return hunk;
}

// The section of moved element `index`; no hunks when it shows nothing.
DiffSection move_section(const KeyedDiff& diff, std::size_t index, std::size_t context) {
    const MovedElement& move = diff.moves[index];
    DiffSection section;
    if (!move.inside_changed) {
        if (!move.in_set) section.hunks.push_back(start_tag_hunk(move));
        return section;
    }
    hide_moves(diff, index, section);
    section.blocks = move_blocks(diff, index);
    section.hunks = hunks_over_shown(section, [&](const std::vector<ChangeBlock>& shown) {
        return group_within(shown, move, context);
    });
    if (section.hunks.empty() && !move.in_set) {
        section.blocks.clear();
        section.hunks.push_back(start_tag_hunk(move));
    }
    return section;
}

// A path still to be found: of event `index` of the old or the new stream.
struct PathRequest {
    bool in_old;
    std::size_t index;
    std::string* into;
    std::size_t* depth;  // how many steps the path has; null: not asked for
};

// Where the path of a hunk is taken: its first event shown as removed, else
// its first shown as added, else (a moved element alike inside) its start tag.
PathRequest first_change(const DiffSection& section, Hunk& hunk, std::size_t* depth = nullptr) {
    for (std::size_t k = hunk.first_block; k < hunk.end_block; ++k) {
        const ChangeBlock& block = section.blocks[k];
        std::size_t i = section.old_hidden.first_shown(block.old_begin, block.old_end);
        if (i < block.old_end) return PathRequest{true, i, &hunk.path, depth};
        std::size_t j = section.new_hidden.first_shown(block.new_begin, block.new_end);
        if (j < block.new_end) return PathRequest{false, j, &hunk.path, depth};
    }
    return PathRequest{false, hunk.new_begin, &hunk.path, depth};
}

// A path as PathEndsWalk finds it: its ends, and how many steps it has.
struct FoundPath {
    std::string ends;
    std::size_t depth = 0;
};

// One stream walked for its paths' ends (PathTracker::path_ends): only the
// elements open are kept, so that a hunk deep in the document costs no more
// than one near the top.
class PathEndsWalk {
public:
    PathEndsWalk(const EventStream& stream, const EventPool& pool, const std::vector<PathKey>& keys)
        : m_stream(stream), m_pool(pool), m_open(keys) {}

    // The path of event `index`; indexes must not decrease between calls.
    FoundPath at(std::size_t index, std::size_t edge) {
        if (m_next < index) {
            take_events(m_open, m_stream, m_pool, m_next, index);
            m_next = index;
        }
        if (index < m_stream.size() && kind_of(m_stream.shown(index)) == EventKind::start) {
            EventBytes start = m_pool.bytes(m_stream.shown(index));
            return FoundPath{m_open.path_ends(&start, edge), m_open.depth() + 1};
        }
        return FoundPath{m_open.path_ends(nullptr, edge), m_open.depth()};
    }

private:
    const EventStream& m_stream;
    const EventPool& m_pool;
    PathTracker m_open;
    std::size_t m_next = 0;  // the next event to take in
};

// Finds the paths asked for, one walk of each stream. Only the ends of a long
// path are kept, all that its hunk header shows (shortened_path).
void fill_paths(std::vector<PathRequest>& requests, const ComparedDocuments& docs,
                const std::vector<PathKey>& keys) {
    std::sort(requests.begin(), requests.end(), [](const PathRequest& a, const PathRequest& b) {
        return a.in_old != b.in_old ? a.in_old : a.index < b.index;
    });
    PathEndsWalk old_path(docs.old_stream, docs.pool, keys);
    PathEndsWalk new_path(docs.new_stream, docs.pool, keys);
    for (PathRequest& request : requests) {
        FoundPath found =
            (request.in_old ? old_path : new_path).at(request.index, kMaxHeaderPathBytes);
        *request.into = std::move(found.ends);
        if (request.depth != nullptr) *request.depth = found.depth;
    }
}

// The note after the path of a moved element's hunk: "(moved)" when the path
// is the moved element's (the same ends and depth: a long path's middle,
// which the header leaves out, is not compared), else which element moved;
// the whole cut as the header shows it, so that what is kept of each hunk
// till it is written stays short.
void note_move(Hunk& hunk, std::size_t hunk_depth, const FoundPath& moved) {
    bool same = hunk_depth == moved.depth && hunk.path == moved.ends;
    hunk.path = shortened_path(hunk.path + (same ? " (moved)" : " (moved: " + moved.ends + ")"));
}

}  // namespace

std::vector<ChangeBlock> section_blocks(const ChangeFlags& flags, const EventStream& old_stream,
                                        const EventStream& new_stream,
                                        const HiddenEvents& old_hidden,
                                        const HiddenEvents& new_hidden) {
    std::vector<ChangeBlock> blocks = change_blocks(flags);
    if (old_hidden.empty() && new_hidden.empty()) {
        slide_to_elements(blocks, old_stream.compared(), old_stream.size(), new_stream.compared(),
                          new_stream.size());
        return blocks;
    }
    // A moved element must stay where it is: blocks that hold one do not slide.
    std::vector<ChangeBlock> unslid = blocks;
    slide_to_elements(blocks, old_stream.compared(), old_stream.size(), new_stream.compared(),
                      new_stream.size());
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        if (blocks[k].old_begin != unslid[k].old_begin &&
            (holds_hidden(unslid[k], old_hidden, new_hidden) ||
             holds_hidden(blocks[k], old_hidden, new_hidden)))
            blocks[k] = unslid[k];
    }
    return blocks;
}

std::vector<DiffSection> keyed_sections(const KeyedDiff& diff, const ComparedDocuments& docs,
                                        std::size_t context, const std::vector<PathKey>& keys,
                                        bool with_paths) {
    std::vector<DiffSection> sections;
    sections.reserve(1 + diff.moves.size());  // hunks are pointed at below: nothing may move
    sections.emplace_back();
    DiffSection& main = sections[0];
    hide_moves(diff, kNoMove, main);
    main.blocks = section_blocks(diff.flags, docs.old_stream, docs.new_stream, main.old_hidden,
                                 main.new_hidden);
    // The paths come below, with those of the moved elements.
    main.hunks = hunks_over_shown(main, [&](const std::vector<ChangeBlock>& shown) {
        return group_hunks(shown, context, {0, docs.old_stream.size(), 0, docs.new_stream.size()});
    });

    std::vector<std::size_t> order(diff.moves.size());
    for (std::size_t m = 0; m < order.size(); ++m) order[m] = m;
    std::sort(order.begin(), order.end(), [&diff](std::size_t a, std::size_t b) {
        return diff.moves[a].new_begin < diff.moves[b].new_begin;
    });
    // The paths of the first section again (its blocks may begin with a
    // moved element, shown elsewhere), then those of the moved elements and
    // of their hunks.
    std::vector<PathRequest> requests;
    for (Hunk& hunk : main.hunks) requests.push_back(first_change(main, hunk));
    std::vector<std::size_t> shown_moves;
    for (std::size_t m : order) {
        DiffSection section = move_section(diff, m, context);
        if (section.hunks.empty()) continue;
        sections.push_back(std::move(section));
        shown_moves.push_back(m);
    }
    if (!with_paths) return sections;
    std::vector<FoundPath> moved_paths(shown_moves.size());
    std::vector<std::vector<std::size_t>> hunk_depths(sections.size());
    for (std::size_t s = 1; s < sections.size(); ++s) {
        const MovedElement& move = diff.moves[shown_moves[s - 1]];
        FoundPath& moved = moved_paths[s - 1];
        if (!move.in_set)
            requests.push_back(PathRequest{false, move.new_begin, &moved.ends, &moved.depth});
        hunk_depths[s].resize(sections[s].hunks.size());
        for (std::size_t h = 0; h < sections[s].hunks.size(); ++h)
            requests.push_back(first_change(sections[s], sections[s].hunks[h], &hunk_depths[s][h]));
    }
    fill_paths(requests, docs, keys);
    for (std::size_t s = 1; s < sections.size(); ++s) {
        if (diff.moves[shown_moves[s - 1]].in_set) continue;
        for (std::size_t h = 0; h < sections[s].hunks.size(); ++h)
            note_move(sections[s].hunks[h], hunk_depths[s][h], moved_paths[s - 1]);
    }
    return sections;
}

bool shows_change(const std::vector<DiffSection>& sections) {
    for (const DiffSection& section : sections) {
        if (!section.hunks.empty()) return true;
    }
    return false;
}
