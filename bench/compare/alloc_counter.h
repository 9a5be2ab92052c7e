// SPDX-License-Identifier: Apache-2.0
// Counts the heap allocations of the whole process: the benchmark binary
// replaces malloc, calloc, realloc and the aligned allocators with wrappers
// around glibc's own entry points, so every allocation made by the library,
// by the peers or by libstdc++'s operator new passes through them.
#pragma once

#include <cstdint>

namespace compare {

// Number of allocating calls (malloc, calloc, realloc, memalign family) so far.
std::uint64_t allocationCount();
// Number of free calls with a non-null pointer so far.
std::uint64_t releaseCount();

}  // namespace compare
