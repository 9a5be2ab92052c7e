// SPDX-License-Identifier: Apache-2.0
// Shared pieces of the comparison benchmarks: page-aligned buffers, the models
// every engine is measured on, and the animation positions each engine visits.
#ifndef MODEL_BENCH_COMPARE_COMMON_H
#define MODEL_BENCH_COMPARE_COMMON_H

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "workloads.h"

namespace compare {

using workloads::PageBuffer;

// A named model file.
struct ModelFile {
    std::string name;  // short name used in benchmark names
    std::string path;
    std::vector<uint8_t> bytes;
};

// The real MD2 and MS3D files of the system test models.
std::vector<ModelFile> md2Files();
std::vector<ModelFile> ms3dFiles();
// The MS3D files every load is measured on: ms3dFiles() and the shared
// skeletal files (ninja, TBone, Woman4) when ../shared is present.
std::vector<ModelFile> ms3dLoadFiles();
// The skinned models the per-frame comparison runs on: "ninja" (one
// influence per vertex) and "wuson4" (Wuson.ms3d with a generated skeleton,
// four influences per vertex).
std::vector<ModelFile> skinnedFiles();

using workloads::md2Positions;
using workloads::ms3dPositions;
// totalFrames of an MS3D file, read by our loader (0 when it rejects it).
float ms3dAnimationFrames(const std::vector<uint8_t>& bytes);
// Adds the heap allocations per iteration as a counter "allocs".
class AllocationScope {
public:
    AllocationScope() : start_(allocationCount()) {}
    void report(benchmark::State& state) const {
        const double per = state.iterations() ? static_cast<double>(allocationCount() - start_) /
                                                    static_cast<double>(state.iterations())
                                              : 0.0;
        state.counters["allocs"] = per;
    }

private:
    uint64_t start_;
};

// Registers the benchmark "group/case/engine". When instructions are
// counted (model_compare --count_instructions, under valgrind's callgrind),
// it is registered twice, with kCountFew and kCountMany iterations, each run
// between a reset of callgrind's counts and a dump named
// "name@iterations": the difference of the two dumps divided by the
// difference of the iterations is what one iteration executes, the set-up
// around the loop taken off. The difference is 16 iterations: one round of
// the 16 animation positions the fills visit.
void registerCase(const std::string& name, std::function<void(benchmark::State&)> body);
constexpr int kCountFew = 16;
constexpr int kCountMany = 32;

// Registration hooks of the benchmark files, run by main before the run.
void registerFloorBenchmarks();
void registerPeerBenchmarks();
void registerOurBenchmarks();
// 100 characters of one file per displayed frame (instances_compare.cpp).
void registerInstanceBenchmarks();
// Set frame + joint palette: the CPU's part of a GPU-skinned frame (gpu_pose_bench.cpp).
void registerGpuPoseBenchmarks();

// Prints the memory table: what each loaded model holds.
void printMemory();

// Facts about the models that the table prints (bytes written per fill etc.).
void noteFact(const std::string& key, double value);
double fact(const std::string& key);

}  // namespace compare

#endif
