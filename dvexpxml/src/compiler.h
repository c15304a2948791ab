// SPDX-License-Identifier: MIT
// The compiler-specific spellings the library's sources use, in one place.
// The library is built by GCC or Clang only; both take these attributes.
#ifndef DVEXPXML_COMPILER_H
#define DVEXPXML_COMPILER_H

// Keeps a function out of line, so that the cheap tests in its callers
// inline well and the rare path does not weigh on the common one.
#define DVEXPXML_NOINLINE __attribute__((noinline))
// Puts a function's body in its caller, where a separate call would cost
// more than the function on a path taken for every event.
#define DVEXPXML_ALWAYS_INLINE inline __attribute__((always_inline))

#endif  // DVEXPXML_COMPILER_H
