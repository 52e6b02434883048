// Large blocks of memory straight from the operating system, for tables that a loop over millions of
// records fills: their pages are made ready in one call, where touching them one by one would cost a
// fault a page (on some virtual machines tens of microseconds each).
#pragma once

#include <cstddef>
#include <new>

namespace os {

// A block of at least bytes of zeroed memory, aligned to a page; null when there is none to be had.
void* allocateBlock(std::size_t bytes);

// Gives back a block of allocateBlock, with the size it was asked for.
void releaseBlock(void* block, std::size_t bytes);

// An allocator for the large arrays of a std::vector: those of 64 KiB and more are blocks of
// allocateBlock, the others come from operator new.
template <typename T>
struct BlockAllocator {
    using value_type = T;
    static constexpr std::size_t blockBytes = 64 * 1024;

    BlockAllocator() = default;
    template <typename U>
    BlockAllocator(const BlockAllocator<U>&) {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < blockBytes) return static_cast<T*>(::operator new(bytes));
        void* block = allocateBlock(bytes);
        if (block == nullptr) throw std::bad_alloc();
        return static_cast<T*>(block);
    }

    void deallocate(T* array, std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < blockBytes)
            ::operator delete(array);
        else
            releaseBlock(array, bytes);
    }

    template <typename U>
    bool operator==(const BlockAllocator<U>&) const { return true; }
    template <typename U>
    bool operator!=(const BlockAllocator<U>&) const { return false; }
};

}  // namespace os
