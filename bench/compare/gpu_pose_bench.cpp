// SPDX-License-Identifier: Apache-2.0
// What the app's thread pays per displayed frame when the GPU skins an MS3D
// model (GlesRenderer.addGpuSkinned): posing the skeleton and working out the
// joint palette (posed × inverse bind, 3 × 4 rows per joint) that goes to the
// vertex uniforms; no vertex is touched on the CPU. Measured at the positions
// of ms3d_skin, whose "irrlicht" engine (animate + software skin) it is held to.
#include <string>
#include <vector>

#include "compare_common.h"
#include "ms3d/keyframes.h"
#include "ms3d/skin_palette.h"

namespace compare {
namespace {

void gpuPose(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    workloads::Ms3dFixture f(bytes);
    if (!f.model) {
        state.SkipWithError("our MS3D loader rejected the file");
        return;
    }
    const std::vector<float> frames = ms3dPositions(f.lastKeyFrame());
    f.warm(frames);
    const int32_t joints = ms3dPaletteJoints(f.model);
    PageBuffer palette(static_cast<size_t>(MS_PALETTE_FLOATS) * (joints > 0 ? joints : 1) * sizeof(float));
    size_t next = 0;
    AllocationScope allocs;
    for (auto _ : state) {
        ms3dPoseAtFrame(f.model, frames[next]);
        ms3dSkinPalette(f.model, palette.floats(), static_cast<int64_t>(MS_PALETTE_FLOATS) * joints);
        benchmark::ClobberMemory();
        if (++next == frames.size()) next = 0;
    }
    allocs.report(state);
    state.counters["joints"] = joints;
}

}  // namespace

void registerGpuPoseBenchmarks() {
    for (const ModelFile& file : skinnedFiles())
        registerCase("ms3d_skin/" + file.name + "/gpu_pose",
                     [file](benchmark::State& state) { gpuPose(state, file.bytes); });
}

}  // namespace compare
