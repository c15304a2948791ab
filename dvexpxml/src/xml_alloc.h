// Growth of the parser's heap blocks. Every growth path ends here, so the
// out-of-memory policy lives in one place: the process ends with status 1 and
// prints nothing (the host tools have no channel for such a message).
#ifndef DVEXPXML_XML_ALLOC_H
#define DVEXPXML_XML_ALLOC_H

#include <cstddef>
#include <cstdlib>

namespace dvexpxml::detail {

// Ends the process as on a refused allocation: status 1, no message.
[[noreturn]] inline void out_of_memory() { std::exit(1); }

// Reallocates `block` (null: allocates) to `bytes` bytes, keeping its content.
// Never returns null: a refusal ends the process.
inline void* grow_or_exit(void* block, std::size_t bytes) {
    void* grown = std::realloc(block, bytes);
    if (grown == nullptr) out_of_memory();
    return grown;
}

}  // namespace dvexpxml::detail

#endif  // DVEXPXML_XML_ALLOC_H
