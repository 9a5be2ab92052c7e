// SPDX-License-Identifier: Apache-2.0
#include "alloc_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {
std::atomic<std::uint64_t> gAllocations{0};
std::atomic<std::uint64_t> gReleases{0};

inline void countAllocation() { gAllocations.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

namespace compare {
std::uint64_t allocationCount() { return gAllocations.load(std::memory_order_relaxed); }
std::uint64_t releaseCount() { return gReleases.load(std::memory_order_relaxed); }
}  // namespace compare

extern "C" {

void* malloc(std::size_t size) {
    countAllocation();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    countAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size) {
    countAllocation();
    return __libc_realloc(pointer, size);
}

void free(void* pointer) {
    if (pointer) gReleases.fetch_add(1, std::memory_order_relaxed);
    __libc_free(pointer);
}

void* memalign(std::size_t alignment, std::size_t size) {
    countAllocation();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    countAllocation();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    countAllocation();
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer && size) return ENOMEM;
    *out = pointer;
    return 0;
}

}  // extern "C"
