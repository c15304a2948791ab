// SPDX-License-Identifier: MIT
// Version stamp of libdvexpxml: one line naming the library, its release and
// its build date, e.g. "libdvexpxml" padded to 33 columns, " 1.0.0.0 (Mon Dec 22 07:01:00 2025)\n".
#ifndef DVEXPXML_VERSION_H
#define DVEXPXML_VERSION_H

#include <dvexpxml/export.h>

// Bytes that always hold libdvexpxml_sprintf_verid's line, its line feed and NUL.
#define LIBDVEXPXML_VERID_BUFFER_SIZE 128

#ifdef __cplusplus
extern "C" {
#endif

// Prints the version line to standard output (the host's message output).
DVEXPXML_API void libdvexpxml_print_verid(void);
// Writes the version line, NUL-terminated, into buffer (at least
// LIBDVEXPXML_VERID_BUFFER_SIZE bytes) and returns buffer.
DVEXPXML_API char* libdvexpxml_sprintf_verid(char* buffer);

#ifdef __cplusplus
}
#endif

#endif  // DVEXPXML_VERSION_H
