// SPDX-License-Identifier: MIT
// The read-back of a clean result: whether it is a well-formed document,
// checked in two halves at once when it is large.
//
// The result is cut before a start tag of a stretch written as ours wrote
// it, where ours tells the elements open around the tag. The first half is
// read with end tags of those elements after it, the second after the
// result's own prolog (its XML and DOCTYPE declarations, so that the same
// entities are declared) and start tags of them. Both halves read well-formed
// only when the result does: the end tags close exactly what the first half
// leaves open, and only when it ends outside any markup (a "<" in a comment,
// a CDATA section, a processing instruction, a reference or a tag's
// attributes leaves the first half malformed), so the second half is read
// from the very state the whole result's reader would be in at the cut.
// When a half is malformed the whole result is read once more, which alone
// decides: a cut at a tag another element encloses in the result than in
// ours fails without the result being malformed.
#ifndef XMLEVMERGE_RESULT_CHECK_H
#define XMLEVMERGE_RESULT_CHECK_H

#include <cstddef>
#include <string_view>
#include <vector>

#include "merge_plan.h"

// Results shorter than this are read whole: two threads would gain little.
const std::size_t kShortestCut = std::size_t{4} << 20;

// Whether `result`, written from `pieces` of `inputs` without conflicts, is
// well-formed, decoded as `inputs.encoding` (null: as declared); cut in two
// when it is `shortest_cut` bytes long at least.
bool result_well_formed(std::string_view result, const std::vector<MergePiece>& pieces,
                        const MergeInputs& inputs, std::size_t shortest_cut = kShortestCut);

#endif  // XMLEVMERGE_RESULT_CHECK_H
