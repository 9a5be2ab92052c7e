// SPDX-License-Identifier: Apache-2.0
// The cost of layers on ninja.ms3d through the C API: an update that poses
// one clip, against one that also poses four active layers over it (an
// override masked to an arm, an override over everything at half weight,
// two additive layers), each with and without the fill of positions and
// normals that follows in a frame.
//
//   bench/run.sh --benchmark_filter=layers_
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "model_runtime.h"
#include "testing/files.h"

namespace {

void frames(benchmark::State& state, int layers, bool fill) {
    const std::vector<uint8_t> bytes = testfiles::readFile(std::string(MODEL_SHARED_DIR) + "/models/ms3d/ninja.ms3d");
    ModelLoadOptions options{};
    options.normals = 1;
    ModelAsset* asset = modelLoad(bytes.data(), bytes.size(), &options, nullptr);
    if (asset == nullptr) {
        state.SkipWithError("ninja.ms3d did not load");
        return;
    }
    ModelInstance* ninja = modelInstanceCreate(asset);
    std::vector<std::vector<float>> out(2 * modelGroupCount(asset));
    for (int32_t g = 0; g < modelGroupCount(asset); ++g) {
        for (int32_t s : {MODEL_STREAM_POSITIONS, MODEL_STREAM_NORMALS}) {
            std::vector<float>& v = out[2 * g + (s == MODEL_STREAM_NORMALS)];
            v.assign(modelStreamFloats(asset, g, s), 0.0f);
            modelInstanceBind(ninja, g, s, v.data(), v.size());
        }
    }
    modelInstancePlay(ninja, 1, 14, 1);
    const float clips[4][2] = {{32, 44}, {184, 205}, {206, 250}, {251, 300}};
    for (int l = 0; l < layers; ++l) {
        modelInstanceLayerPlay(ninja, l + 1, clips[l][0], clips[l][1], 1);
        if (l == 0) modelInstanceLayerSetMaskRoot(ninja, 1, 8);
        if (l == 1) modelInstanceLayerSetWeight(ninja, 2, 0.5f);
        if (l >= 2) modelInstanceLayerSetAdditive(ninja, l + 1, 1);
    }
    for (auto _ : state) {
        modelInstanceUpdate(ninja, 1.0 / 60);
        if (fill) modelInstanceFill(ninja);
        benchmark::DoNotOptimize(out[0].data());
    }
    state.counters["joints"] = modelJointCount(asset);
    modelInstanceRelease(ninja);
    modelRelease(asset);
}

const bool registered = [] {
    for (int layers : {0, 4}) {
        const std::string name = layers == 0 ? "one clip" : "four layers";
        benchmark::RegisterBenchmark(("layers_ninja/" + name + "/update").c_str(),
                                     [layers](benchmark::State& s) { frames(s, layers, false); });
        benchmark::RegisterBenchmark(("layers_ninja/" + name + "/update+fill+normals").c_str(),
                                     [layers](benchmark::State& s) { frames(s, layers, true); });
    }
    return true;
}();

}  // namespace
