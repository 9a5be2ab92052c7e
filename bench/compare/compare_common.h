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

namespace compare {

// A zero-filled heap block that starts on a 4096-byte boundary. Copy floors
// use two of them so that destination minus source is a multiple of the page
// size: glibc's memcpy runs many times slower on some AMD parts when that
// difference is 1 to 31 bytes past a multiple of 4096.
class PageBuffer {
public:
    PageBuffer() = default;
    explicit PageBuffer(size_t bytes) { resize(bytes); }
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;
    ~PageBuffer() { std::free(data_); }
    void resize(size_t bytes) {
        std::free(data_);
        size_ = bytes;
        size_t rounded = (bytes + 4095) / 4096 * 4096;
        data_ = static_cast<uint8_t*>(std::aligned_alloc(4096, rounded ? rounded : 4096));
        std::memset(data_, 0, rounded ? rounded : 4096);
    }
    void assign(const std::vector<uint8_t>& bytes) {
        resize(bytes.size());
        if (!bytes.empty()) std::memcpy(data_, bytes.data(), bytes.size());
    }
    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    float* floats() { return reinterpret_cast<float*>(data_); }
    size_t size() const { return size_; }

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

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

// Fractional MD2 animation positions on quarter frames (Irrlicht's MD2 frame
// argument counts quarter frames), none of them on a whole frame or the last.
std::vector<float> md2Positions(int frames);
// totalFrames of an MS3D file, read by our loader (0 when it rejects it).
float ms3dAnimationFrames(const std::vector<uint8_t>& bytes);
// Fractional MS3D animation positions in frames, inside the keyed range.
std::vector<float> ms3dPositions(float lastKeyFrame);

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

// Prints the memory table: what each loaded model holds.
void printMemory();

// Facts about the models that the table prints (bytes written per fill etc.).
void noteFact(const std::string& key, double value);
double fact(const std::string& key);

}  // namespace compare

#endif
