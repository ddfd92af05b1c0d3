#pragma once
#include <sys/mman.h>

#include <cstddef>
#include <limits>
#include <memory>
#include <new>

namespace tarvix {

// An allocator for the few large arrays of a big catalogue (a million
// entries, a sort's keys and order): a block of a megabyte or more is mapped
// from the system and handed straight back when freed. Freed into the
// allocator's pools instead, such blocks stay resident: glibc keeps the free
// end of a worker thread's pool, and malloc_trim does not give that back, so
// each sort of a million rows left some 60 MB behind. Smaller blocks go
// through the ordinary allocator.
template <typename T>
struct LargeBlockAllocator {
    using value_type = T;
    static constexpr std::size_t kLargeBlockBytes = std::size_t{1} << 20;

    LargeBlockAllocator() = default;
    template <typename U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLargeBlockBytes) return std::allocator<T>().allocate(n);
        // Populated: every such block is filled at once after it is taken,
        // and one call that maps all its pages costs far less on a busy
        // machine than a fault for each of them.
        void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (block == MAP_FAILED) throw std::bad_alloc();
        return static_cast<T*>(block);
    }

    void deallocate(T* block, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLargeBlockBytes) {
            std::allocator<T>().deallocate(block, n);
        } else {
            ::munmap(block, bytes);
        }
    }

    template <typename U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace tarvix
