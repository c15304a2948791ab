// SPDX-License-Identifier: MIT
// Formatter probe: runs a sequence of XMLString operations chosen by the input
// on one object and checks every result against the rendering an unbounded
// buffer would hold: equal when it fits, a prefix when cut, and always
// NUL-terminated inside the buffer.
#ifndef DVEXPXML_FUZZ_FORMATTER_PROBE_H
#define DVEXPXML_FUZZ_FORMATTER_PROBE_H

#include "byte_reader.h"

namespace fuzz {

// Builds an XMLString of a capacity taken from the input and runs the operations.
void probe_formatter(ByteReader& input);

}  // namespace fuzz

#endif  // DVEXPXML_FUZZ_FORMATTER_PROBE_H
