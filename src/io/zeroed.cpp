// SPDX-License-Identifier: Apache-2.0
#include "io/zeroed.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The bytes of count elements (one for a count of 0 or less), or 0 when the
// address space cannot hold them (size_t is 32 bits on some targets): that
// fails like any allocation that finds no memory.
size_t bytesOf(int64_t count, size_t size) {
    if (size == 0 || (count > 0 && static_cast<uint64_t>(count) > SIZE_MAX / size)) return 0;
    return (count > 0 ? static_cast<size_t>(count) : 1) * size;
}

void* allocate(size_t bytes, const ModelAllocator* from) {
    if (bytes == 0) return nullptr;
    if (from == nullptr) return std::malloc(bytes);
    void* block = from->allocate(from->user, bytes);
    if (block != nullptr && reinterpret_cast<uintptr_t>(block) % 16 != 0) {
        from->release(from->user, block);
        return nullptr;
    }
    return block;
}

}  // namespace

void* zeroedBlock(int64_t count, size_t size, const ModelAllocator* from) {
    const size_t bytes = bytesOf(count, size);
    if (from == nullptr) return bytes != 0 ? std::calloc(bytes / size, size) : nullptr;
    void* block = allocate(bytes, from);
    if (block != nullptr) std::memset(block, 0, bytes);
    return block;
}

void* uninitializedBlock(int64_t count, size_t size, const ModelAllocator* from) {
    return allocate(bytesOf(count, size), from);
}

void releaseBlock(void* block, const ModelAllocator* from) {
    if (block == nullptr) return;
    if (from == nullptr)
        std::free(block);
    else
        from->release(from->user, block);
}
