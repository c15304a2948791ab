// SPDX-License-Identifier: MIT
#include "zeroed_table.h"

#include <sys/mman.h>

#include <new>

void* map_zeroed(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    void* block =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only advice: without huge pages the table works the same, slower.
    ::madvise(block, bytes, MADV_HUGEPAGE);
#endif
    return block;
}

void unmap_zeroed(void* block, std::size_t bytes) {
    if (block != nullptr) ::munmap(block, bytes);
}
