// SPDX-License-Identifier: MIT
// Where a settled encoding name becomes its decoder: the one place that
// knows which TextDecoder reads which encoding.
#ifndef DVEXPXML_DECODER_FACTORY_H
#define DVEXPXML_DECODER_FACTORY_H

#include <memory>

#include "text_decoder.h"

namespace dvexpxml::detail {

// The decoder of the encoding `name` (as a declaration or the owner writes
// it, in any case), or null: for no name and the encodings the engine reads
// itself (UTF-8, UTF-16, ISO-8859-1, US-ASCII), whose bytes go to it as they
// are, and for a name no decoder reads, which the engine then refuses as an
// unknown encoding.
std::unique_ptr<TextDecoder> make_decoder(const char* name);

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_DECODER_FACTORY_H
