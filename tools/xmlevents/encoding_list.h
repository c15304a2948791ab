// SPDX-License-Identifier: MIT
// xmlevents --list-encodings: every encoding name the library reads, what it
// reads it as, and by what.
#ifndef XMLEVENTS_ENCODING_LIST_H
#define XMLEVENTS_ENCODING_LIST_H

#include <cstdio>

// Prints the list to `out`: a heading, then one line per name (name, the
// encoding it is read as, and "engine", "Encoding Standard" or "library"),
// and a last line for the names left to iconv.
void print_encoding_list(std::FILE* out);

#endif  // XMLEVENTS_ENCODING_LIST_H
