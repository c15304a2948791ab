// SPDX-License-Identifier: MIT
// The read-back of a clean result: whether it is a well-formed document,
// read in parts at once when it is large, skipping what ours already proved.
//
// Most of a result is ours' bytes, written as ours wrote them, and ours is
// well-formed. A stretch of those bytes from one start tag of ours to a later
// one reads in the result exactly as it reads in ours, provided the result's
// reader stands before it in the very state ours' reader did: the same prolog
// (the result begins with ours' bytes up to the end of ours' root start tag,
// so that the same entities are declared) and the same elements open. Such
// stretches are compared with ours byte for byte and not parsed again.
//
// What is left is read in regions, each by a reader of its own: the first
// from the result's start, each later one after the prolog and start tags of
// the elements ours tells open where it begins; each but the last is
// followed by end tags of the elements ours tells open where it ends. A
// region reads well-formed only when the result's reader would leave it in
// that state: the end tags close exactly what the region leaves open, and
// only when it ends outside any markup (a "<" in a comment, a CDATA
// section, a processing instruction, a reference or a tag's attributes
// leaves it malformed). So every region and stretch reading well-formed
// means the whole result does. When a region is malformed, or a stretch is
// not ours' bytes, the whole result is read once more, which alone decides:
// a cut at a tag another element encloses in the result than in ours fails
// without the result being malformed.
#ifndef XMLEVMERGE_RESULT_CHECK_H
#define XMLEVMERGE_RESULT_CHECK_H

#include <cstddef>
#include <string_view>
#include <vector>

#include "merge_plan.h"

// Results shorter than this are read whole: parts would gain little.
const std::size_t kShortestCut = std::size_t{4} << 20;

// Stretches of ours shorter than this are read again, not skipped: a region
// of their own costs a reader and the prolog read again.
const std::size_t kShortestSkipped = std::size_t{4} << 10;

// Whether `result`, written from `pieces` of `inputs` without conflicts, is
// well-formed, decoded as `inputs.encoding` (null: as declared); read in
// parts when it is `shortest_cut` bytes long at least, skipping stretches of
// ours `shortest_skipped` bytes long at least.
bool result_well_formed(std::string_view result, const std::vector<MergePiece>& pieces,
                        const MergeInputs& inputs, std::size_t shortest_cut = kShortestCut,
                        std::size_t shortest_skipped = kShortestSkipped);

#endif  // XMLEVMERGE_RESULT_CHECK_H
