// SPDX-License-Identifier: MIT
// Stand-in for the host product's support library libnorvo: the three calls
// this product makes into it, with the behaviour the product relies on.
// A packager can link the real host library instead (DVEXPXML_HOST_NORVO_LIBRARY).
#ifndef NORVO_H
#define NORVO_H

#define NORVO_API __attribute__((visibility("default")))
#define NORVO_PRINTF(format_index, first_arg) \
    __attribute__((format(printf, format_index, first_arg)))

#ifdef __cplusplus
extern "C" {
#endif

// Size host_install_dir assumes for its buffer when told 0: the host's path buffer, NUL included.
#define NORVO_INSTALL_DIR_SIZE 5012

// Writes the host installation directory, NUL-terminated, into `buffer` of `size` bytes
// (0 means NORVO_INSTALL_DIR_SIZE): $NORVO_INSTALL_DIR when set (ignored in set-user-ID
// programs), else the parent of the bin/ directory holding the running program. Writes
// nothing past `size` and never a cut path. Returns the path's length, or -1 with an empty
// buffer when there is no such directory or it does not fit.
NORVO_API int host_install_dir(char* buffer, unsigned size);

// Prints `format`, applied printf-style to the arguments after `message_id`, to the message
// output `stream`: 0 is standard output, any other value standard error. `message_id` -1 means
// `format` is the text itself; the stand-in has no message catalogue and treats every id so.
// Returns the number of bytes written, or a negative value on failure.
NORVO_API int host_print_message(int stream, const char* format, int message_id, ...)
    NORVO_PRINTF(2, 4);

// Formats like host_print_message, NUL-terminated, into `buffer`, which the caller makes large
// enough for the whole text. Returns the text's length, or a negative value on failure.
NORVO_API int host_format_message(char* buffer, const char* format, int message_id, ...)
    NORVO_PRINTF(2, 4);

#ifdef __cplusplus
}
#endif

#endif  // NORVO_H
