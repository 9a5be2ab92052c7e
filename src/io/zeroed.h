// SPDX-License-Identifier: Apache-2.0
// The allocations of the library's records and arrays, from malloc or from
// a caller's allocator.
//
// allocZeroed<T>(count, from) gives count zeroed elements of T, or null when
// memory runs out. A count of 0 or less still gives a valid allocation (one
// zeroed element, never to be read as data), so that for every array null
// means "not allocated" and a present pointer means "allocated", whatever the
// count. from is the allocator (the C API's ModelAllocator) of the record the
// array belongs to; null is malloc. Release the result with
// releaseBlock(block, from), the same allocator.
#ifndef MODEL_IO_ZEROED_H
#define MODEL_IO_ZEROED_H

#include <cstddef>
#include <cstdint>

#include "model_runtime.h"

// count elements of size bytes each, zero-filled, from the allocator (null:
// malloc); null when memory runs out, when the count cannot be held, or when
// the allocator gives memory that is not 16-byte aligned (see BlockLayout).
void* zeroedBlock(int64_t count, size_t size, const ModelAllocator* from = nullptr);

template <typename T>
T* allocZeroed(int64_t count, const ModelAllocator* from = nullptr) {
    return static_cast<T*>(zeroedBlock(count, sizeof(T), from));
}

// The same for storage that the caller writes in full before anything reads
// it (a count of 0 or less gives one element): not zero-filled, so that a
// large block is touched once, by its writer.
void* uninitializedBlock(int64_t count, size_t size, const ModelAllocator* from = nullptr);

template <typename T>
T* allocUninitialized(int64_t count, const ModelAllocator* from = nullptr) {
    return static_cast<T*>(uninitializedBlock(count, sizeof(T), from));
}

// Gives a block back to the allocator it came from (null block: nothing).
void releaseBlock(void* block, const ModelAllocator* from = nullptr);

// releaseBlock, and the pointer set to null.
template <typename T>
void releaseOwned(T*& pointer, const ModelAllocator* from = nullptr) {
    releaseBlock(pointer, from);
    pointer = nullptr;
}

#endif
