// SPDX-License-Identifier: MIT
// A whole file read into memory, for the comparisons that need its bytes
// rather than its events (the text fallback, git's object names).
#ifndef XMLEVDIFF_FILE_BYTES_H
#define XMLEVDIFF_FILE_BYTES_H

#include <string>

// Appends the bytes of `path` to `bytes`; returns 0, or the errno value of
// the failed open or read.
int read_file_bytes(const std::string& path, std::string& bytes);

// Appends what is left of the open `fd` to `bytes`; returns 0 or an errno value.
int read_fd_bytes(int fd, std::string& bytes);

#endif  // XMLEVDIFF_FILE_BYTES_H
