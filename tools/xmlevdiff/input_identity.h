// SPDX-License-Identifier: MIT
// Whether FILE1 and FILE2 name one input: the same file (read once, it is
// equal to itself) or the same pipe, terminal or socket (which can be read
// only once, so comparing it with itself is refused).
#ifndef XMLEVDIFF_INPUT_IDENTITY_H
#define XMLEVDIFF_INPUT_IDENTITY_H

#include <string>

// How the two inputs relate.
enum class InputIdentity {
    distinct,    // two inputs, or one that cannot be told (not found yet)
    same_file,   // one regular file (or other input that reads the same twice)
    same_stream  // one pipe, terminal, socket or character device
};

// Compares what `old_path` and `new_path` ("-": standard input) name.
InputIdentity input_identity(const std::string& old_path, const std::string& new_path);

#endif  // XMLEVDIFF_INPUT_IDENTITY_H
