// SPDX-License-Identifier: Apache-2.0
// Counts the heap allocations of the whole process: the benchmark binary
// replaces malloc, calloc, realloc and the aligned allocators with wrappers
// around glibc's own entry points, so every allocation made by the library,
// by the peers or by libstdc++'s operator new passes through them. On request
// it also keeps the bytes held by live blocks (their usable size), so that
// what a loaded model keeps can be read as a difference.
#pragma once

#include <cstdint>

namespace compare {

// Number of allocating calls (malloc, calloc, realloc, memalign family) so far.
std::uint64_t allocationCount();
// Number of free calls with a non-null pointer so far.
std::uint64_t releaseCount();
// Usable bytes of the heap blocks allocated and not yet freed while byte
// keeping was on (keepBytes(true)); off by default, so that timed code pays
// nothing for it. Measure only blocks allocated and freed inside one window.
std::int64_t liveBytes();
void keepBytes(bool on);

}  // namespace compare
