// SPDX-License-Identifier: MIT
// The object name git gives a file's content (a blob): the SHA-1 of
// "blob LENGTH\0" followed by the bytes, in hex. git passes an external
// diff all zeros for a work-tree file it has not hashed, yet prints the
// real name in its "index" line.
#ifndef XMLEVDIFF_BLOB_HASH_H
#define XMLEVDIFF_BLOB_HASH_H

#include <cstddef>
#include <string>

// The 40 hex digits of the blob holding `content`.
std::string git_blob_name(const std::string& content);

#endif  // XMLEVDIFF_BLOB_HASH_H
