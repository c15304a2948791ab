// SPDX-License-Identifier: MIT
// Which decoder reads a named encoding: the engine itself, the Encoding
// Standard's decoders, the library's own UTF-32 decoder, or iconv.
//
// A name is matched as the Encoding Standard matches labels (ASCII
// whitespace around it ignored, ASCII letters in either case). The engine's
// own names stay the engine's, although the standard reads ISO-8859-1 and
// US-ASCII as windows-1252; the standard's other labels of UTF-8 and
// UTF-16LE/BE go to the engine as those. The standard's "replacement"
// labels and UTF-7 are not read at all; any other name is left to iconv.
#ifndef DVEXPXML_ENCODING_CATALOG_H
#define DVEXPXML_ENCODING_CATALOG_H

#include <memory>
#include <string>
#include <vector>

#include "text_decoder.h"

namespace dvexpxml::detail {

enum class EncodingRoute {
    engine,    // the engine reads it: `encoding` is the engine's name
    standard,  // the Encoding Standard's decoder: `encoding` is its name there
    own,       // the library's UTF-32 decoder: "UTF-32", "UTF-32BE" or "UTF-32LE"
    iconv,     // a name the standard does not know: iconv, as named
    unknown,   // refused: "replacement" labels, UTF-7, an empty name
};

struct EncodingChoice {
    EncodingRoute route;
    const char* encoding;  // see EncodingRoute; null for iconv and unknown
};

// The route of the encoding named `name` (not null).
EncodingChoice choose_encoding(const char* name);

// Whether the engine reads `name` as it stands (one of its own names, in any
// case, nothing around it); other labels of its encodings are decoded for it.
bool is_engine_name(const char* name);

// The `index`th of the names choose_encoding looks up before the label
// table (the engine's, UTF-32's, UTF-7's), or null past the last.
const char* catalog_name(std::size_t index);

// A name that choose_encoding accepts, and its choice.
struct ListedEncoding {
    std::string name;
    EncodingChoice choice;
};

// Every name accepted other than through iconv: the engine's own names, the
// standard's labels, the UTF-32 names; in lower case, in byte order
// (defined apart: the library does not link it).
std::vector<ListedEncoding> listed_encodings();

// The decoder for a choice of route standard or own; null for the others
// (defined apart, so that a program that lists the names links no decoder).
std::unique_ptr<TextDecoder> make_chosen_decoder(const EncodingChoice& choice);

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_ENCODING_CATALOG_H
