// SPDX-License-Identifier: MIT
// Positions as steps: the line and column of an event written as a step from
// the previous event's, in one byte for the usual steps and a few more for
// any other, so that no line or column is too large for the form.
//
// One byte below 0x80: bit 6 set, the next line at column bits 0-5; clear,
// the same line, bits 0-5 columns further on. 0x80: the same line, a column
// delta follows; 0x81: a line delta and the column follow. Numbers that
// follow are unsigned LEB128; deltas and columns are zigzag-coded, so a
// position that goes back (which expat never reports) still round-trips.
#ifndef DVEXPXML_TOOLS_POSITION_CODE_H
#define DVEXPXML_TOOLS_POSITION_CODE_H

#include <dvexpxml_tools/pod_array.h>

#include <cstddef>
#include <cstdint>

namespace position_code {

// Appends the step from (`line`, `column`) to (`next_line`, `next_column`).
void append_step(PodArray<unsigned char>& steps, long line, long column, long next_line,
                 long next_column);

// Applies the step at `at` to (`line`, `column`); returns where the next step begins.
const unsigned char* read_step(const unsigned char* at, long& line, long& column);

}  // namespace position_code

#endif  // DVEXPXML_TOOLS_POSITION_CODE_H
