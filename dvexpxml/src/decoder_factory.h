// SPDX-License-Identifier: MIT
// Where a settled encoding name becomes its decoder: the one place that
// knows which TextDecoder reads which encoding.
#ifndef DVEXPXML_DECODER_FACTORY_H
#define DVEXPXML_DECODER_FACTORY_H

#include <memory>

#include "text_decoder.h"
#include "xml_autodetect.h"

namespace dvexpxml::detail {

// The decoder of the encoding `name` (as a declaration or the owner writes
// it; matched as encoding_catalog.h tells), or null: for no name and the
// encodings the engine reads itself (UTF-8, UTF-16, ISO-8859-1, US-ASCII),
// whose bytes go to it as they are, and for a name no decoder reads, which
// the engine then refuses as an unknown encoding. `family`, what the
// document's first bytes showed: UTF-32 is decoded in the order they show
// whatever the name; EBCDIC by the code page named. `by_owner`: the owner
// named the encoding (a declaration that the settler read is ASCII, so
// that a UTF-16 label in it is no encoding the document can be in).
std::unique_ptr<TextDecoder> make_decoder(const char* name, InputFamily family = InputFamily::other,
                                          bool by_owner = false);

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_DECODER_FACTORY_H
