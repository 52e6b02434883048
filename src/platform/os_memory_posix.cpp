/*
 * Maps blocks of zeroed anonymous pages, private to the process, and unmaps them by size.
 */
#include "platform/os_memory.h"

#include <sys/mman.h>

namespace os {

void* allocateBlock(std::size_t bytes) {
#if defined(MAP_POPULATE)
    // The kernel fills the page tables within the mmap call itself.
    constexpr int populate = MAP_POPULATE;
#else
    constexpr int populate = 0;
#endif
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | populate, -1, 0);
    // mmap signals failure with MAP_FAILED, which is not null.
    return block == MAP_FAILED ? nullptr : block;
}

void releaseBlock(void* block, std::size_t bytes) {
    if (block != nullptr) ::munmap(block, bytes);
}

}  // namespace os
