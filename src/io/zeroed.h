// SPDX-License-Identifier: Apache-2.0
// The one zero-filled allocation of the library's records and arrays.
//
// allocZeroed<T>(count) gives count zeroed elements of T, or null when memory
// runs out. A count of 0 or less still gives a valid allocation (one zeroed
// element, never to be read as data), so that for every array null means "not
// allocated" and a present pointer means "allocated", whatever the count.
// Free the result with std::free.
#ifndef MODEL_IO_ZEROED_H
#define MODEL_IO_ZEROED_H

#include <cstddef>
#include <cstdint>

// count elements of size bytes each, zero-filled; null when memory runs out
// (or when the allocation-failure hook below says so).
void* zeroedBlock(int64_t count, size_t size);

template <typename T>
T* allocZeroed(int64_t count) {
    return static_cast<T*>(zeroedBlock(count, sizeof(T)));
}

// The same for storage that the caller writes in full before anything reads
// it (a count of 0 or less gives one element): not zero-filled, so that a
// large block is touched once, by its writer. The hook below counts these
// too.
void* uninitializedBlock(int64_t count, size_t size);

template <typename T>
T* allocUninitialized(int64_t count) {
    return static_cast<T*>(uninitializedBlock(count, sizeof(T)));
}

// Test hook: after failZeroedAllocationsAfter(n), the next n zeroed
// allocations succeed and every later one fails, until the hook is reset with
// a negative n (the state a process starts in: nothing fails). Lets the tests
// reach the out-of-memory paths; per thread.
void failZeroedAllocationsAfter(int64_t n);

#endif
