// SPDX-License-Identifier: MIT
// Quoted fields of the event lines: the text form and the JSON form.
#ifndef DVEXPXML_TOOLS_FIELD_ESCAPE_H
#define DVEXPXML_TOOLS_FIELD_ESCAPE_H

#include <dvexpxml_tools/output_buffer.h>

// Writes `text` between double quotes with the text lines' escapes
// (\\ \" \n \r \t, other bytes below 0x20 and 0x7F as \xHH).
void write_quoted_text(OutputBuffer& out, const char* text);

// Writes `text` with the text lines' escapes, without the quotes: a piece of
// a quoted field.
void write_escaped_text(OutputBuffer& out, const char* text);

// Writes `text` as a JSON string. Bytes that are not well-formed UTF-8 are
// written as U+FFFD each, so the result is always valid JSON.
void write_quoted_json(OutputBuffer& out, const char* text);

#endif  // DVEXPXML_TOOLS_FIELD_ESCAPE_H
