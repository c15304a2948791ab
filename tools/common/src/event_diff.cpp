// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/event_diff.h>
#include <dvexpxml_tools/pod_array.h>

#include <cstdint>
#include <limits>
#include <utility>

namespace {

using Index = long;

// Rounds of the search before a good-enough split is looked for, and the
// equal run such a split must end or begin.
const Index kRoundsBeforeShortcut = 200;
const Index kLongRun = 20;

// Rounds of edits a search makes before it settles for the furthest split.
const Index kCostCap = 256;

// Diagonals a comparison may visit looking for a shortest script under
// DiffSearch::shortest_while_cheap (a second or so of work) before it
// searches as DiffSearch::bounded does.
const long long kShortestWork = 1LL << 29;

// Furthest-reaching x per diagonal k = x - y, for the diagonals a search has
// reached; the range grows as the search does, centred where it began.
class DiagonalRow {
public:
    void reset(Index centre) {
        m_centre = centre;
        if (m_values.empty()) m_values.assign(64, 0);
    }
    Index& at(Index k) {
        Index slot = k - m_centre + static_cast<Index>(m_values.size() / 2);
        if (slot < 0 || slot >= static_cast<Index>(m_values.size())) {
            widen();
            slot = k - m_centre + static_cast<Index>(m_values.size() / 2);
        }
        return m_values[static_cast<std::size_t>(slot)];
    }

private:
    void widen() {
        std::size_t old_size = m_values.size();
        PodArray<Index> wider;
        wider.assign(old_size * 2, 0);
        for (std::size_t i = 0; i < old_size; ++i) wider[i + old_size / 2] = m_values[i];
        m_values = std::move(wider);
    }

    Index m_centre = 0;
    PodArray<Index> m_values;
};

// Where a range is cut in two, and whether each half must be searched fully.
struct Split {
    Index x;
    Index y;
    bool low_minimal;
    bool high_minimal;
};

class Comparison {
public:
    Comparison(const EventId* a, const EventId* b, std::vector<bool>& a_changed,
               std::vector<bool>& b_changed, DiffSearch search)
        : m_a(a), m_b(b), m_a_changed(a_changed), m_b_changed(b_changed), m_search(search) {
        // A fixed cap: a search that hits it costs about the square of the
        // cap and moves the split about the cap's length on, so documents
        // that have little in common cost the cap per event, linear in their
        // size (a cap growing with the sizes, as GNU diff's, would not be).
        m_cap = search == DiffSearch::shortest ? std::numeric_limits<Index>::max() : kCostCap;
    }

    // Marks the changes between a[xoff, xlim) and b[yoff, ylim).
    void run(Index xoff, Index xlim, Index yoff, Index ylim) {
        struct Range {
            Index xoff, xlim, yoff, ylim;
            bool minimal;
        };
        std::vector<Range> pending{{xoff, xlim, yoff, ylim, m_search != DiffSearch::bounded}};
        while (!pending.empty()) {
            Range r = pending.back();
            pending.pop_back();
            r.minimal = r.minimal && !out_of_work();
            while (r.xoff < r.xlim && r.yoff < r.ylim && m_a[r.xoff] == m_b[r.yoff])
                ++r.xoff, ++r.yoff;
            while (r.xoff < r.xlim && r.yoff < r.ylim && m_a[r.xlim - 1] == m_b[r.ylim - 1])
                --r.xlim, --r.ylim;
            if (r.xoff == r.xlim || r.yoff == r.ylim) {
                for (Index x = r.xoff; x < r.xlim; ++x)
                    m_a_changed[static_cast<std::size_t>(x)] = true;
                for (Index y = r.yoff; y < r.ylim; ++y)
                    m_b_changed[static_cast<std::size_t>(y)] = true;
                continue;
            }
            Split s = middle(r.xoff, r.xlim, r.yoff, r.ylim, r.minimal);
            bool at_a_corner = (s.x == r.xoff && s.y == r.yoff) || (s.x == r.xlim && s.y == r.ylim);
            if (at_a_corner) {
                // No progress can be made here: everything left is changed.
                for (Index x = r.xoff; x < r.xlim; ++x)
                    m_a_changed[static_cast<std::size_t>(x)] = true;
                for (Index y = r.yoff; y < r.ylim; ++y)
                    m_b_changed[static_cast<std::size_t>(y)] = true;
                continue;
            }
            pending.push_back({s.x, r.xlim, s.y, r.ylim, s.high_minimal});
            pending.push_back({r.xoff, s.x, r.yoff, s.y, s.low_minimal});
        }
    }

private:
    // The middle snake of a[xoff, xlim) against b[yoff, ylim): forward and
    // backward searches, one round of edits each in turn, until they meet.
    Split middle(Index xoff, Index xlim, Index yoff, Index ylim, bool find_minimal) {
        const Index dmin = xoff - ylim, dmax = xlim - yoff;
        const Index fmid = xoff - yoff, bmid = xlim - ylim;
        const bool odd = ((fmid - bmid) & 1) != 0;
        Index fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
        m_forward.reset(fmid);
        m_backward.reset(bmid);
        m_forward.at(fmid) = xoff;
        m_backward.at(bmid) = xlim;
        const Index below_start = xoff - 1, past_end = xlim + 1;

        for (Index cost = 1;; ++cost) {
            // Forward: one more edit on every diagonal reached.
            if (fmin > dmin)
                m_forward.at(--fmin - 1) = below_start;
            else
                ++fmin;
            if (fmax < dmax)
                m_forward.at(++fmax + 1) = below_start;
            else
                --fmax;
            for (Index d = fmax; d >= fmin; d -= 2) {
                Index low = m_forward.at(d - 1), high = m_forward.at(d + 1);
                Index x = low >= high ? low + 1 : high;
                Index y = x - d;
                while (x < xlim && y < ylim && m_a[x] == m_b[y]) ++x, ++y;
                m_forward.at(d) = x;
                if (odd && bmin <= d && d <= bmax && m_backward.at(d) <= x)
                    return Split{x, y, true, true};
            }
            // Backward, from the ends.
            if (bmin > dmin)
                m_backward.at(--bmin - 1) = past_end;
            else
                ++bmin;
            if (bmax < dmax)
                m_backward.at(++bmax + 1) = past_end;
            else
                --bmax;
            for (Index d = bmax; d >= bmin; d -= 2) {
                Index low = m_backward.at(d - 1), high = m_backward.at(d + 1);
                Index x = low < high ? low : high - 1;
                Index y = x - d;
                while (x > xoff && y > yoff && m_a[x - 1] == m_b[y - 1]) --x, --y;
                m_backward.at(d) = x;
                if (!odd && fmin <= d && d <= fmax && x <= m_forward.at(d))
                    return Split{x, y, true, true};
            }
            if (find_minimal) {
                m_work += (fmax - fmin) + (bmax - bmin) + 2;
                if (!out_of_work()) continue;
                find_minimal = false;
            }
            Split good;
            if (cost >= kRoundsBeforeShortcut &&
                good_enough(xoff, xlim, yoff, ylim, cost, fmin, fmax, bmin, bmax, good)) {
                return good;
            }
            if (cost >= m_cap) return furthest(xoff, xlim, yoff, ylim, fmin, fmax, bmin, bmax);
        }
    }

    // Whether a search for a shortest script has to settle from now on.
    bool out_of_work() const {
        return m_search == DiffSearch::shortest_while_cheap && m_work > kShortestWork;
    }

    // Whether a long equal run ends at (x, y) (forward) or begins there (backward).
    bool run_ends_at(Index x, Index y) const {
        for (Index k = 1; k <= kLongRun; ++k) {
            if (m_a[x - k] != m_b[y - k]) return false;
        }
        return true;
    }
    bool run_begins_at(Index x, Index y) const {
        for (Index k = 0; k < kLongRun; ++k) {
            if (m_a[x + k] != m_b[y + k]) return false;
        }
        return true;
    }

    // After many rounds, a diagonal that advanced much further than it
    // strayed from the start, through a long equal run, is taken as the split
    // (GNU diff's shortcut for large files): sparse changes in long documents
    // then cost time in proportion to their length, not to the square of the
    // number of changes. The split may cost a shortest script a few events.
    bool good_enough(Index xoff, Index xlim, Index yoff, Index ylim, Index cost, Index fmin,
                     Index fmax, Index bmin, Index bmax, Split& split) {
        const Index fmid = xoff - yoff, bmid = xlim - ylim;
        Index best = 0;
        for (Index d = fmax; d >= fmin; d -= 2) {
            Index stray = d > fmid ? d - fmid : fmid - d;
            Index x = m_forward.at(d), y = x - d;
            Index advance = (x - xoff) + (y - yoff) - stray;
            if (advance > 12 * (cost + stray) && advance > best && xoff + kLongRun <= x &&
                x < xlim && yoff + kLongRun <= y && y < ylim && run_ends_at(x, y)) {
                best = advance;
                split = Split{x, y, true, false};
            }
        }
        if (best > 0) return true;
        for (Index d = bmax; d >= bmin; d -= 2) {
            Index stray = d > bmid ? d - bmid : bmid - d;
            Index x = m_backward.at(d), y = x - d;
            Index advance = (xlim - x) + (ylim - y) - stray;
            if (advance > 12 * (cost + stray) && advance > best && xoff < x &&
                x + kLongRun <= xlim && yoff < y && y + kLongRun <= ylim && run_begins_at(x, y)) {
                best = advance;
                split = Split{x, y, false, true};
            }
        }
        return best > 0;
    }

    // Too expensive: the forward or backward point that got furthest.
    Split furthest(Index xoff, Index xlim, Index yoff, Index ylim, Index fmin, Index fmax,
                   Index bmin, Index bmax) {
        Index best_forward = -1, fx = xoff;
        for (Index d = fmax; d >= fmin; d -= 2) {
            Index x = std::min(m_forward.at(d), xlim);
            Index y = x - d;
            if (ylim < y) x = ylim + d, y = ylim;
            if (best_forward < x + y) best_forward = x + y, fx = x;
        }
        Index best_backward = std::numeric_limits<Index>::max(), bx = xlim;
        for (Index d = bmax; d >= bmin; d -= 2) {
            Index x = std::max(xoff, m_backward.at(d));
            Index y = x - d;
            if (y < yoff) x = yoff + d, y = yoff;
            if (x + y < best_backward) best_backward = x + y, bx = x;
        }
        Index forward_gain = best_forward - (xoff + yoff);
        Index backward_gain = (xlim + ylim) - best_backward;
        if (forward_gain >= backward_gain) return Split{fx, best_forward - fx, true, false};
        return Split{bx, best_backward - bx, false, true};
    }

    const EventId* m_a;
    const EventId* m_b;
    std::vector<bool>& m_a_changed;
    std::vector<bool>& m_b_changed;
    DiffSearch m_search;
    Index m_cap;
    long long m_work = 0;  // diagonals visited while searching for a shortest script
    DiagonalRow m_forward;
    DiagonalRow m_backward;
};

// Sampled share of events in [from, to) that the other document lacks.
bool many_one_sided(const EventId* ids, std::size_t from, std::size_t to, const InBoth& in_both) {
    const std::size_t kSamples = 4096;
    std::size_t length = to - from;
    if (length == 0) return false;
    std::size_t step = length > kSamples ? length / kSamples : 1;
    std::size_t seen = 0, one_sided = 0;
    for (std::size_t i = from; i < to; i += step, ++seen) {
        if (!in_both(ids[i])) ++one_sided;
    }
    return one_sided * 8 >= seen;
}

// The events of `ids` in [from, to) that the other side holds too, and where
// each lies; the others are marked changed.
void keep_matchable(const EventId* ids, std::size_t from, std::size_t to, const InBoth& in_both,
                    std::vector<bool>& changed, PodArray<EventId>& kept,
                    PodArray<std::size_t>& where) {
    for (std::size_t i = from; i < to; ++i) {
        if (in_both(ids[i])) {
            kept.push_back(ids[i]);
            where.push_back(i);
        } else {
            changed[i] = true;
        }
    }
}

}  // namespace

ChangeFlags diff_events(const EventId* a, std::size_t n, const EventId* b, std::size_t m,
                        const InBoth& in_both, DiffSearch search) {
    ChangeFlags flags;
    flags.old_changed.assign(n, false);
    flags.new_changed.assign(m, false);

    std::size_t head = 0;
    while (head < n && head < m && a[head] == b[head]) ++head;
    std::size_t a_end = n, b_end = m;
    while (a_end > head && b_end > head && a[a_end - 1] == b[b_end - 1]) --a_end, --b_end;

    bool discard =
        many_one_sided(a, head, a_end, in_both) || many_one_sided(b, head, b_end, in_both);
    if (!discard) {
        Comparison(a, b, flags.old_changed, flags.new_changed, search)
            .run(static_cast<Index>(head), static_cast<Index>(a_end), static_cast<Index>(head),
                 static_cast<Index>(b_end));
        return flags;
    }

    // An event the other side lacks is in no common subsequence: dropping it
    // keeps the script shortest and shrinks the search.
    PodArray<EventId> kept_a, kept_b;
    PodArray<std::size_t> where_a, where_b;
    keep_matchable(a, head, a_end, in_both, flags.old_changed, kept_a, where_a);
    keep_matchable(b, head, b_end, in_both, flags.new_changed, kept_b, where_b);
    std::vector<bool> kept_a_changed(kept_a.size(), false), kept_b_changed(kept_b.size(), false);
    Index kn = static_cast<Index>(kept_a.size()), km = static_cast<Index>(kept_b.size());
    Comparison(kept_a.data(), kept_b.data(), kept_a_changed, kept_b_changed, search)
        .run(0, kn, 0, km);
    for (std::size_t i = 0; i < kept_a.size(); ++i) {
        if (kept_a_changed[i]) flags.old_changed[where_a[i]] = true;
    }
    for (std::size_t j = 0; j < kept_b.size(); ++j) {
        if (kept_b_changed[j]) flags.new_changed[where_b[j]] = true;
    }
    return flags;
}
