// SPDX-License-Identifier: MIT
#include "result_check.h"

#include <dvexpxml/xml_parser.h>
#include <dvexpxml_tools/usable_cpus.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "conflict_regions.h"
#include "merge_input.h"
#include "open_elements.h"
#include "side_by_side.h"

namespace {

// Bytes handed to a parser, or compared, at a time.
const std::size_t kPieceSize = std::size_t{1} << 20;

// Readers at most: beyond a few, the parts are too short to gain.
const std::size_t kMostReaders = 8;

// A stretch of the result read by a reader of its own.
struct Region {
    std::size_t begin = 0;  // its first byte in the result
    std::size_t end = 0;    // the byte after its last
    // The names of the elements open where it begins and where it ends,
    // outermost first; copied, so that reading them maps no page of ours.
    std::vector<std::string> open, left;
};

// A stretch of the result that holds ours' bytes from one start tag on.
struct Stretch {
    std::size_t result_at = 0;  // where it begins in the result
    std::size_t ours_at = 0;    // where it begins in ours
    std::size_t size = 0;       // its length
};

// How the result is read back: its regions in order, and the stretches
// between them.
struct ReadBack {
    std::string_view prolog;  // ours', which the result shares
    std::vector<Region> regions;
    std::vector<Stretch> stretches;
};

// Consecutive pieces written from ours' bytes, ours' bytes end to end.
struct OursRun {
    std::size_t result_at = 0;  // where the run begins in the result
    std::size_t begin = 0;      // where it begins in ours
    std::size_t end = 0;        // where it ends in ours
};

// Whether a piece is written as ours' bytes of it.
bool written_as_ours(const MergePiece& piece) {
    return piece.how == Settled::stable || piece.how == Settled::ours || piece.how == Settled::same;
}

// The runs of pieces written as ours' bytes, in the result's order.
std::vector<OursRun> ours_runs(const std::vector<MergePiece>& pieces, const MergeInputs& inputs) {
    std::vector<OursRun> runs;
    std::size_t written = 0;
    bool in_run = false;
    for (const MergePiece& piece : pieces) {
        std::size_t size = written_bytes(piece, inputs).size();
        if (!written_as_ours(piece)) {
            in_run = false;
        } else if (in_run && runs.back().end == piece.ours.begin) {
            runs.back().end = static_cast<std::size_t>(piece.ours.end);
        } else {
            runs.push_back({written, static_cast<std::size_t>(piece.ours.begin),
                            static_cast<std::size_t>(piece.ours.end)});
            in_run = true;
        }
        written += size;
    }
    return runs;
}

// The first and last cut tags of ours in bytes [begin, end), at least
// `shortest` bytes and one event apart, from event `from` on; nothing when
// there are none.
std::optional<std::pair<std::size_t, std::size_t>> cut_tags(const MergeInput& ours,
                                                            std::size_t begin, std::size_t end,
                                                            std::size_t from,
                                                            std::size_t shortest) {
    auto first_at = std::lower_bound(ours.begins.begin() + static_cast<std::ptrdiff_t>(from),
                                     ours.begins.end() - 1, begin);
    auto last_at = std::lower_bound(first_at, ours.begins.end() - 1, end);
    std::size_t first = static_cast<std::size_t>(first_at - ours.begins.begin());
    std::size_t last = static_cast<std::size_t>(last_at - ours.begins.begin());
    while (first < last && !cut_tag(ours, first)) ++first;
    while (last > first && !cut_tag(ours, last - 1)) --last;
    if (last == first || --last == first) return std::nullopt;
    if (ours.begins[last] - ours.begins[first] < shortest) return std::nullopt;
    return std::make_pair(first, last);
}

// The regions and stretches of the result; nothing when no stretch is skipped.
std::optional<ReadBack> plan_read_back(std::string_view result,
                                       const std::vector<MergePiece>& pieces,
                                       const MergeInputs& inputs, std::size_t shortest_skipped) {
    const MergeInput& ours = inputs.ours;
    std::optional<SharedStart> start = shared_start(ours, result, shortest_skipped);
    if (!start) return std::nullopt;
    ReadBack plan;
    plan.prolog = start->prolog;
    OpenElements open(ours);
    Region region;  // the region being laid out, from the result's start
    // The tags looked at are all through ours: those behind are let go of.
    InputPass pass(ours);
    for (const OursRun& run : ours_runs(pieces, inputs)) {
        pass.passed(run.begin);
        std::optional<std::pair<std::size_t, std::size_t>> tags =
            cut_tags(ours, run.begin, run.end, open.passed(), start->shortest_stretch);
        if (!tags) continue;
        std::size_t from = ours.begins[tags->first], to = ours.begins[tags->second];
        Stretch stretch{run.result_at + (from - run.begin), from, to - from};
        if (stretch.result_at <= start->through_root) continue;
        region.end = stretch.result_at;
        region.left = open.around(tags->first);
        std::vector<std::string> after = open.around(tags->second);
        if (region.left.empty() || after.empty()) return std::nullopt;
        plan.regions.push_back(std::move(region));
        plan.stretches.push_back(stretch);
        region = Region();
        region.begin = stretch.result_at + stretch.size;
        region.open = std::move(after);
    }
    let_go_of(ours);
    if (plan.stretches.empty()) return std::nullopt;
    region.end = result.size();
    plan.regions.push_back(std::move(region));
    return plan;
}

bool region_well_formed(std::string_view result, const Region& region, std::string_view prolog,
                        const char* encoding) {
    XMLParser checker(encoding, 1, 1);  // no handlers: the engine only checks
    bool from_start = region.begin == 0, to_end = region.end == result.size();
    if (!from_start && !feed_in_pieces(checker, opening(prolog, region.open), false)) return false;
    if (!feed_in_pieces(checker, result.substr(region.begin, region.end - region.begin), to_end))
        return false;
    return to_end || feed_in_pieces(checker, closing(region.left), true);
}

// Whether the stretch holds ours' bytes; `pass` lets go of ours' pages
// behind the comparison.
bool stretch_as_ours(std::string_view result, const Stretch& stretch, const MergeInput& ours,
                     InputPass& pass) {
    for (std::size_t done = 0; done < stretch.size; done += kPieceSize) {
        std::size_t length = std::min(kPieceSize, stretch.size - done);
        if (result.substr(stretch.result_at + done, length) !=
            ours.bytes.substr(stretch.ours_at + done, length))
            return false;
        pass.passed(stretch.ours_at + done + length);
    }
    return true;
}

// Reads regions [first, last) of the plan, and the stretch after each,
// in order; false at the first that fails, or once `failed` is set.
bool read_part(std::string_view result, const ReadBack& plan, std::size_t first, std::size_t last,
               const MergeInputs& inputs, const std::atomic<bool>& failed) {
    const MergeInput& ours = inputs.ours;
    // Ours' pages compared are let go of behind, a few MiB at a time: a read
    // maps the pages the kernel holds around the one read (however many),
    // and the stretches are short and many.
    InputPass pass(ours, first < plan.stretches.size() ? plan.stretches[first].ours_at : 0);
    for (std::size_t k = first; k < last && !failed; ++k) {
        if (!region_well_formed(result, plan.regions[k], plan.prolog, inputs.encoding))
            return false;
        if (k < plan.stretches.size() && !stretch_as_ours(result, plan.stretches[k], ours, pass))
            return false;
    }
    return true;
}

// Where the plan's regions are parted for `readers` readers: about as many
// bytes of the result each, the parts one after another.
std::vector<std::size_t> parts(const ReadBack& plan, std::size_t size, std::size_t readers) {
    std::vector<std::size_t> bounds{0};
    for (std::size_t k = 0; k < plan.regions.size(); ++k) {
        if (plan.regions[k].begin >= size / readers * bounds.size()) bounds.push_back(k);
    }
    bounds.push_back(plan.regions.size());
    return bounds;
}

// Reads every region and compares every stretch, in parts read at once on
// as many threads as there are CPUs to use; false at the first that fails.
bool read_back(std::string_view result, const ReadBack& plan, const MergeInputs& inputs) {
    std::size_t readers = std::min({usable_cpus(), kMostReaders, plan.regions.size()});
    std::vector<std::size_t> bounds = parts(plan, result.size(), readers);
    std::atomic<bool> failed{false};
    std::vector<std::function<void()>> steps;
    for (std::size_t p = 0; p + 1 < bounds.size(); ++p) {
        steps.push_back([&, p] {
            if (!read_part(result, plan, bounds[p], bounds[p + 1], inputs, failed)) failed = true;
        });
    }
    run_side_by_side(steps);
    let_go_of(inputs.ours);
    return !failed;
}

}  // namespace

bool result_well_formed(std::string_view result, const std::vector<MergePiece>& pieces,
                        const MergeInputs& inputs, std::size_t shortest_cut,
                        std::size_t shortest_skipped) {
    std::string encoding = inputs.encoding != nullptr ? inputs.encoding : inputs.ours.encoding;
    if (result.size() >= shortest_cut && ascii_markup(result, encoding)) {
        std::optional<ReadBack> plan = plan_read_back(result, pieces, inputs, shortest_skipped);
        if (plan && read_back(result, *plan, inputs)) return true;
    }
    return is_well_formed(result, inputs.encoding);
}
