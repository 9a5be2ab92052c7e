// SPDX-License-Identifier: Apache-2.0
#include "alloc_counter.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
// glibc's own names for its allocator, declared by hand here. The wrappers call these instead of
// malloc and free, which would lead back into the wrappers.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {
// Plain tallies that publish no other data, so relaxed order is enough in this file.
std::atomic<std::uint64_t> gAllocations{0};
std::atomic<std::uint64_t> gReleases{0};
std::atomic<std::int64_t> gLive{0};
// Byte keeping is off while timing, so that it costs the engines nothing.
std::atomic<bool> gKeepBytes{false};

inline void countAllocation() { gAllocations.fetch_add(1, std::memory_order_relaxed); }
// Returns its argument so that a wrapper can hand the block straight on. The size comes from the
// block itself, so the amount added here equals the amount released() takes off later.
inline void* held(void* pointer) {
    if (pointer && gKeepBytes.load(std::memory_order_relaxed))
        gLive.fetch_add(static_cast<std::int64_t>(malloc_usable_size(pointer)), std::memory_order_relaxed);
    return pointer;
}
// Must run before the block goes back to glibc, because the size is read from the live block.
inline void released(void* pointer) {
    if (pointer && gKeepBytes.load(std::memory_order_relaxed))
        gLive.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(pointer)), std::memory_order_relaxed);
}
}  // namespace

namespace compare {
std::uint64_t allocationCount() { return gAllocations.load(std::memory_order_relaxed); }
std::uint64_t releaseCount() { return gReleases.load(std::memory_order_relaxed); }
std::int64_t liveBytes() { return gLive.load(std::memory_order_relaxed); }
void keepBytes(bool on) { gKeepBytes.store(on, std::memory_order_relaxed); }
}  // namespace compare

extern "C" {

void* malloc(std::size_t size) {
    countAllocation();
    return held(__libc_malloc(size));
}

void* calloc(std::size_t count, std::size_t size) {
    countAllocation();
    return held(__libc_calloc(count, size));
}

void* realloc(void* pointer, std::size_t size) {
    countAllocation();
    // A failed realloc keeps the old block: count it again.
    released(pointer);
    void* grown = __libc_realloc(pointer, size);
    if (grown) return held(grown);
    // With size 0 glibc frees the block and returns null, so nothing is added back in that case.
    if (pointer && size) held(pointer);
    return grown;
}

void free(void* pointer) {
    if (pointer) gReleases.fetch_add(1, std::memory_order_relaxed);
    released(pointer);
    __libc_free(pointer);
}

void* memalign(std::size_t alignment, std::size_t size) {
    countAllocation();
    return held(__libc_memalign(alignment, size));
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    countAllocation();
    return held(__libc_memalign(alignment, size));
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    // Rejects an alignment that is not a power of two: 24 & 23 is 16, so EINVAL, while 32 & 31 is
    // 0.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    countAllocation();
    void* pointer = held(__libc_memalign(alignment, size));
    // A null result for size 0 counts as success; on failure *out stays untouched.
    if (!pointer && size) return ENOMEM;
    *out = pointer;
    return 0;
}

}  // extern "C"
