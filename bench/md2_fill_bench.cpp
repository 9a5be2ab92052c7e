// SPDX-License-Identifier: Apache-2.0
// MD2 load speed (MB/s) and the per-frame cost of a dirty fill and of the
// fit-to-size fill with shadow positions and back normals at fractional
// frames (ns per triangle), on the assimp-testmodels files and on a generated
// large model. The core is called directly, without a JVM.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "md2/loader.h"
#include "md2/md2_model.h"
#include "testing/md2_bench_models.h"

namespace {

using md2bench::ModelBytes;

void BM_Md2Load(benchmark::State& state, const ModelBytes* source) {
    const std::vector<uint8_t>& bytes = source->bytes();
    if (bytes.empty()) {
        state.SkipWithError("model file not found");
        return;
    }
    const Md2LoadOptions o = {1, 0, 1, 0};
    for (auto _ : state) {
        Md2Model* m = static_cast<Md2Model*>(std::calloc(1, sizeof(Md2Model)));
        const ModelLoadStatus s = md2LoadModelData(m, bytes.data(), static_cast<int32_t>(bytes.size()), &o);
        benchmark::DoNotOptimize(s);
        md2ReleaseModelData(m);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// Fills at fractional frames, one per iteration, with ns per triangle; fill
// writes the model's streams into out (four streams of 9 floats per
// triangle).
template <typename Fill>
void fillLoop(benchmark::State& state, const ModelBytes* source, Fill fill) {
    md2bench::LoadedModel l(*source);
    if (l.model == nullptr) {
        state.SkipWithError("model did not load");
        return;
    }
    Md2Model* m = l.model;
    const size_t floats = 9 * static_cast<size_t>(m->numTriangles);
    std::vector<float> out[4] = {std::vector<float>(floats), std::vector<float>(floats), std::vector<float>(floats),
                                 std::vector<float>(floats)};
    float frame = 0.37f;
    for (auto _ : state) {
        m->currentFrame = frame;
        m->dirtFlag = 1;
        fill(m, out);
        benchmark::DoNotOptimize(out[0].data());
        benchmark::DoNotOptimize(out[1].data());
        frame += 1.0f;
        if (frame >= static_cast<float>(m->numFrames)) frame -= static_cast<float>(m->numFrames);
    }
    state.counters["per_triangle"] = benchmark::Counter(static_cast<double>(state.iterations()) * m->numTriangles,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["triangles"] = m->numTriangles;
}

// The dirty fill with positions and normals.
void BM_Md2Fill(benchmark::State& state, const ModelBytes* source) {
    fillLoop(state, source, [](Md2Model* m, std::vector<float>* out) {
        md2FillFrame(m, 1, 0.0f, 0.0f, out[0].data(), out[1].data());
    });
}

// The fit-to-size fill with shadow positions and back normals.
void BM_Md2FitFill(benchmark::State& state, const ModelBytes* source) {
    const Md2FitOptions o = {1, 1, 1, 1, 2.0f, 3.0f, 1.0f};
    fillLoop(state, source, [&o](Md2Model* m, std::vector<float>* out) {
        md2FillFitFrame(m, &o, out[0].data(), out[1].data(), out[2].data(), out[3].data());
    });
}

BENCHMARK_CAPTURE(BM_Md2Load, faerie, &md2bench::faerie());
BENCHMARK_CAPTURE(BM_Md2Load, sydney, &md2bench::sydney());
BENCHMARK_CAPTURE(BM_Md2Load, generated_large, &md2bench::generatedLarge());
BENCHMARK_CAPTURE(BM_Md2Fill, faerie, &md2bench::faerie());
BENCHMARK_CAPTURE(BM_Md2Fill, sydney, &md2bench::sydney());
BENCHMARK_CAPTURE(BM_Md2Fill, generated_large, &md2bench::generatedLarge());
BENCHMARK_CAPTURE(BM_Md2FitFill, faerie, &md2bench::faerie());
BENCHMARK_CAPTURE(BM_Md2FitFill, sydney, &md2bench::sydney());
BENCHMARK_CAPTURE(BM_Md2FitFill, generated_large, &md2bench::generatedLarge());

}  // namespace
