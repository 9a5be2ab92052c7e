// SPDX-License-Identifier: Apache-2.0
// The fit-to-size fill with shadow positions and back normals (ns per
// triangle) at fractional frames, on the assimp-testmodels files and the
// generated large model. The core is called directly, without a JVM.
#include <benchmark/benchmark.h>

#include <vector>

#include "md2/md2_model.h"
#include "testing/md2_bench_models.h"

namespace {

using md2bench::ModelBytes;

void BM_Md2FitFill(benchmark::State& state, const ModelBytes* source) {
    md2bench::LoadedModel l(*source);
    if (l.model == nullptr) {
        state.SkipWithError("model did not load");
        return;
    }
    Md2Model* m = l.model;
    const size_t floats = 9 * static_cast<size_t>(m->numTriangles);
    std::vector<float> vertex(floats), normal(floats), shadow(floats), back(floats);
    const Md2FitOptions o = {1, 1, 1, 1, 2.0f, 3.0f, 1.0f};
    float frame = 0.37f;
    for (auto _ : state) {
        m->currentFrame = frame;
        m->dirtFlag = 1;
        md2FillFitFrame(m, &o, vertex.data(), normal.data(), shadow.data(), back.data());
        benchmark::DoNotOptimize(vertex.data());
        benchmark::DoNotOptimize(back.data());
        frame += 1.0f;
        if (frame >= static_cast<float>(m->numFrames)) frame -= static_cast<float>(m->numFrames);
    }
    state.counters["per_triangle"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * m->numTriangles,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["triangles"] = m->numTriangles;
}

BENCHMARK_CAPTURE(BM_Md2FitFill, faerie, &md2bench::faerie());
BENCHMARK_CAPTURE(BM_Md2FitFill, sydney, &md2bench::sydney());
BENCHMARK_CAPTURE(BM_Md2FitFill, generated_large, &md2bench::generatedLarge());

}  // namespace
