// SPDX-License-Identifier: MIT
// A side read against base: most of a side is base's very bytes, whose
// events base's reading already found. Where a stretch of the side from one
// of base's start tags on is base's bytes, and the side's reader would stand
// before it in the very state base's did (the same prolog read and the same
// elements open), its events are base's, moved to where the stretch stands,
// and it is not parsed again.
//
// What lies between such stretches is read in regions, each after the
// prolog and start tags of the elements open where it begins, and before
// end tags of those base tells open where the next stretch begins: a region
// reads well-formed only when the side's reader would leave it in that
// state (see result_check.h), so that the events noted are those a reading
// of the whole side would note, and the side is well-formed when every
// region is. When one is not, the side is read whole, which alone tells
// where it is malformed.
#ifndef XMLEVMERGE_DERIVED_INPUT_H
#define XMLEVMERGE_DERIVED_INPUT_H

#include <cstddef>

#include "merge_input.h"

// Stretches of base shorter than this are read again, not taken over: a
// region of their own costs a reader and the prolog read again.
const std::size_t kShortestTakenOver = std::size_t{4} << 10;

// Notes the events of `side`, whose bytes are kept, taking over those of
// the stretches it shares with `base` (read whole, in the same encoding)
// `shortest` bytes long at least; false, with no event noted, when a region
// is malformed or the sides' prologs differ: the side is then to be read whole.
bool derive_from_base(MergeInput& side, const MergeInput& base,
                      std::size_t shortest = kShortestTakenOver);

#endif  // XMLEVMERGE_DERIVED_INPUT_H
