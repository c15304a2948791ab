// SPDX-License-Identifier: MIT
// Offsets in an input's UTF-8 form (see encoding_bridge.h) taken back to the
// input's own bytes, for the report of a merge made in UTF-8.
//
// The form is the document's characters one for one, its byte-order mark
// left out and its declaration's encoding rewritten in one place, so an
// offset in it is the document's own after the mark, the bytes of the
// characters before it as the document's encoding writes each, and the
// rewrite's difference once past it.
#ifndef XMLEVMERGE_OWN_OFFSETS_H
#define XMLEVMERGE_OWN_OFFSETS_H

#include <cstdint>
#include <string_view>
#include <vector>

#include "encoding_bridge.h"

// Where one input's UTF-8 form came from.
struct FormOrigin {
    DocumentEncoding encoding;  // the input's own encoding
    DeclarationEdit edit;       // where its declaration was rewritten
};

// The offsets in the input's own bytes of `offsets` in its UTF-8 `form`;
// `offsets` must be in increasing order, each on a character boundary (one
// inside the rewritten declaration value is taken to the value's start; 0,
// the document's start, stays 0, before its byte-order mark).
std::vector<std::uint64_t> own_offsets(std::string_view form, const FormOrigin& origin,
                                       const std::vector<std::uint64_t>& offsets);

#endif  // XMLEVMERGE_OWN_OFFSETS_H
