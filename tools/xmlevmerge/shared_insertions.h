// SPDX-License-Identifier: MIT
// Insertions both sides made at one place that share whole elements.
//
// Two sides often insert one entry at one place, one of them with more around
// it (ours: A B, theirs: A). What both inserted first and last (whole
// top-level elements, each with the texts and comments before it, compared by
// their bytes past the indentation) is taken once. When what remains of one
// side is nothing, or stands whole in what remains of the other, that other
// side's insertion holds all the first one made and is taken alone;
// otherwise what both share is written once around what remains of each, if
// those may both be kept.
#ifndef XMLEVMERGE_SHARED_INSERTIONS_H
#define XMLEVMERGE_SHARED_INSERTIONS_H

#include "merge_chunks.h"
#include "merge_input.h"

// How two insertions of whole elements at one place overlap.
struct InsertionOverlap {
    // The overlap found.
    enum class Kind {
        none,               // nothing of both shared, or nothing whole
        ours_holds_theirs,  // theirs' insertion is all within ours'
        theirs_holds_ours,  // ours' insertion is all within theirs'
        shared_ends         // both begin or end with the same elements, the rest differs
    };
    Kind kind = Kind::none;  // the overlap
    ItemRange ours_rest;     // shared_ends: ours' events between the shared ends
    ItemRange theirs_rest;   // shared_ends: theirs' events between the shared ends
};

// Whether `items` are elements, whitespace and comments side by side.
bool whole_elements(const MergeInput& input, ItemRange items);

// Whether insertions of whole elements `ours_items` and `theirs_items` hold
// one element alike: the same names, attributes and texts, however laid out.
bool share_an_element(const MergeInput& ours, ItemRange ours_items, const MergeInput& theirs,
                      ItemRange theirs_items);

// The overlap of ours' insertion `ours_items` and theirs' `theirs_items`,
// both whole elements (and texts and comments) inserted at one place.
InsertionOverlap overlap_of(const MergeInput& ours, ItemRange ours_items, const MergeInput& theirs,
                            ItemRange theirs_items);

#endif  // XMLEVMERGE_SHARED_INSERTIONS_H
