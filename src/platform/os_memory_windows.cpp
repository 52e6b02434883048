/*
 * Takes zeroed pages from VirtualAlloc and gives them back whole.
 */
#include "platform/os_memory.h"

#include <windows.h>

namespace os {

void* allocateBlock(std::size_t bytes) {
    return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void releaseBlock(void* block, std::size_t) {
    // MEM_RELEASE requires a size of 0 and frees the entire reservation.
    if (block != nullptr) ::VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace os
