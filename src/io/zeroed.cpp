// SPDX-License-Identifier: Apache-2.0
#include "io/zeroed.h"

#include <cstdint>
#include <cstdlib>

namespace {
// Allocations left before the hook makes them fail; negative: never.
thread_local int64_t tAllocationsLeft = -1;
}  // namespace

namespace {
// False when the hook fails this allocation or the address space cannot hold
// count elements (size_t is 32 bits on some targets): both fail like any
// allocation that finds no memory.
bool allowed(int64_t count, size_t size) {
    if (tAllocationsLeft == 0) return false;
    if (tAllocationsLeft > 0) --tAllocationsLeft;
    return size != 0 && !(count > 0 && static_cast<uint64_t>(count) > SIZE_MAX / size);
}
}  // namespace

void* zeroedBlock(int64_t count, size_t size) {
    if (!allowed(count, size)) return nullptr;
    return std::calloc(count > 0 ? static_cast<size_t>(count) : 1, size);
}

void* uninitializedBlock(int64_t count, size_t size) {
    if (!allowed(count, size)) return nullptr;
    return std::malloc((count > 0 ? static_cast<size_t>(count) : 1) * size);
}

void failZeroedAllocationsAfter(int64_t n) { tAllocationsLeft = n < 0 ? -1 : n; }
