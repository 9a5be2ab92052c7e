// SPDX-License-Identifier: Apache-2.0
// Our loaders and fills, called through the plain C++ core that the JNI glue
// calls, on the same bytes and at the same animation positions as the peers.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>

#include "compare_common.h"
#include "testing/generated_models.h"
#include "md2/loader.h"
#include "md2/md2_model.h"
#include "ms3d/keyframes.h"
#include "ms3d/loader.h"
#include "ms3d/queries.h"
#include "ms3d/skeleton.h"
#include "ms3d/skinning.h"

namespace compare {
namespace {

// A loaded MD2 model with page-aligned output buffers, released at scope exit.
struct Md2Fixture {
    Md2Model* model = nullptr;
    PageBuffer vertices, normals;
    explicit Md2Fixture(const std::vector<uint8_t>& bytes) {
        model = static_cast<Md2Model*>(std::calloc(1, sizeof(Md2Model)));
        const Md2LoadOptions options = {1, 0, 0, 0};
        if (md2LoadModelData(model, bytes.data(), static_cast<int32_t>(bytes.size()), &options) != MODEL_LOAD_OK) {
            md2ReleaseModelData(model);
            model = nullptr;
            return;
        }
        vertices.resize(static_cast<size_t>(model->numTriangles) * 36);
        normals.resize(static_cast<size_t>(model->numTriangles) * 36);
    }
    ~Md2Fixture() { md2ReleaseModelData(model); }
};

// A loaded, set-up MS3D model with one page-aligned pair of buffers per group.
struct Ms3dFixture {
    Ms3dModel* model = nullptr;
    std::vector<std::unique_ptr<PageBuffer>> storage;
    std::vector<MsGroupBuffers> buffers;
    explicit Ms3dFixture(const std::vector<uint8_t>& bytes) {
        model = static_cast<Ms3dModel*>(std::calloc(1, sizeof(Ms3dModel)));
        const int32_t size = static_cast<int32_t>(bytes.size());
        const Ms3dLoadOptions loadOptions = {size, 0};
        if (ms3dLoadModelData(model, bytes.data(), size, &loadOptions) != MODEL_LOAD_OK) {
            ms3dReleaseModelData(model);
            model = nullptr;
            return;
        }
        setupMsJoints(model);
        for (int32_t g = 0; g < model->numGroups; ++g) {
            const size_t floats = 9u * model->groups[g].numTriangles;
            storage.push_back(std::make_unique<PageBuffer>(floats * 4));
            storage.push_back(std::make_unique<PageBuffer>(floats * 4));
            MsGroupBuffers b;
            b.vertices = storage[storage.size() - 2]->floats();
            b.vertexCapacity = static_cast<int64_t>(floats);
            b.normals = storage.back()->floats();
            b.normalCapacity = static_cast<int64_t>(floats);
            buffers.push_back(b);
        }
    }
    ~Ms3dFixture() { ms3dReleaseModelData(model); }
    // The animation's length in frames: totalFrames, or the last key time
    // when the file gives none.
    float lastKeyFrame() const {
        if (model->totalFrames > 0) return static_cast<float>(model->totalFrames);
        float last = 0.0f;
        for (int32_t j = 0; j < model->numJoints; ++j) {
            const Ms3dJoint& joint = model->joints[j];
            if (joint.numKeyFramesRot) last = std::max(last, joint.keyFramesRot[joint.numKeyFramesRot - 1].time);
            if (joint.numKeyFramesTrans) last = std::max(last, joint.keyFramesTrans[joint.numKeyFramesTrans - 1].time);
        }
        return last;
    }
};

// A dirty fill at 16 fractional positions, one per iteration; fill writes
// the streams of the fixture's model.
template <typename Fill>
void md2FillLoop(benchmark::State& state, Md2Fixture& f, Fill fill) {
    const std::vector<float> positions = md2Positions(f.model->numFrames);
    size_t next = 0;
    AllocationScope allocs;
    for (auto _ : state) {
        f.model->currentFrame = positions[next];
        f.model->dirtFlag = 1;
        fill();
        benchmark::ClobberMemory();
        if (++next == positions.size()) next = 0;
    }
    allocs.report(state);
    state.counters["triangles"] = f.model->numTriangles;
}

void md2Fill(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    Md2Fixture f(bytes);
    if (!f.model) {
        state.SkipWithError("our MD2 loader rejected the file");
        return;
    }
    md2FillLoop(state, f, [&] { md2FillFrame(f.model, 1, 1.0f, 1.0f, f.vertices.floats(), f.normals.floats()); });
}

// The fit-to-size fill with every stream: positions mapped onto 2 x 3,
// normals, mirrored shadow positions and back normals.
void md2FitFill(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    Md2Fixture f(bytes);
    if (!f.model) {
        state.SkipWithError("our MD2 loader rejected the file");
        return;
    }
    PageBuffer shadow(static_cast<size_t>(f.model->numTriangles) * 36),
        back(static_cast<size_t>(f.model->numTriangles) * 36);
    const Md2FitOptions options = {1, 1, 1, 1, 2.0f, 3.0f, 1.0f};
    md2FillLoop(state, f, [&] {
        md2FillFitFrame(f.model, &options, f.vertices.floats(), f.normals.floats(), shadow.floats(), back.floats());
    });
}

const MsFillOptions kMsFill = {1, 0, 1.0f, 1.0f};

// Poses every position once, so that the keys' posing data of every frame
// measured is stored (as after the animation's first time round) and
// every iteration measures the same steady state.
void warmPoses(Ms3dModel* model, const std::vector<float>& frames) {
    for (const float frame : frames) setMsFrame(model, frame);
}

void ms3dSkin(benchmark::State& state, const std::vector<uint8_t>& bytes, bool setFrame) {
    Ms3dFixture f(bytes);
    if (!f.model) {
        state.SkipWithError("our MS3D loader rejected the file");
        return;
    }
    const std::vector<float> frames = ms3dPositions(f.lastKeyFrame());
    size_t next = 0;
    warmPoses(f.model, frames);
    if (!setFrame) setMsFrame(f.model, frames[0]);
    AllocationScope allocs;
    for (auto _ : state) {
        if (setFrame) setMsFrame(f.model, frames[next]);
        f.model->dirtFlag = 1;
        fillMsRenderBuffer(f.model, &kMsFill, f.buffers.data(), static_cast<int32_t>(f.buffers.size()));
        benchmark::ClobberMemory();
        if (++next == frames.size()) next = 0;
    }
    allocs.report(state);
    state.counters["triangles"] = f.model->numTriangles;
}

void ms3dSetFrameOnly(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    Ms3dFixture f(bytes);
    const std::vector<float> frames = ms3dPositions(f.lastKeyFrame());
    size_t next = 0;
    warmPoses(f.model, frames);
    for (auto _ : state) {
        setMsFrame(f.model, frames[next]);
        benchmark::ClobberMemory();
        if (++next == frames.size()) next = 0;
    }
}

// Ready to draw, as Ms3dModel.load leaves a model: the parse, the joint
// setup, output for every group's positions, normals and texture
// coordinates (fetched once), frame 0 and the first fill; then all of it
// released again.
void ms3dReady(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    const int32_t size = static_cast<int32_t>(bytes.size());
    const Ms3dLoadOptions loadOptions = {size, 0};
    std::vector<MsGroupBuffers> buffers;
    AllocationScope allocs;
    for (auto _ : state) {
        Ms3dModel* model = static_cast<Ms3dModel*>(std::calloc(1, sizeof(Ms3dModel)));
        if (ms3dLoadModelData(model, bytes.data(), size, &loadOptions) != MODEL_LOAD_OK) {
            ms3dReleaseModelData(model);
            state.SkipWithError("our MS3D loader rejected the file");
            break;
        }
        setupMsJoints(model);
        buffers.resize(static_cast<size_t>(model->numGroups));
        float* out = static_cast<float*>(std::malloc(24u * model->numTriangles * sizeof(float) + 1));
        float* next = out;
        for (int32_t g = 0; g < model->numGroups; ++g) {
            const Ms3dGroup& group = model->groups[g];
            const int64_t floats = 9 * static_cast<int64_t>(group.numTriangles);
            buffers[static_cast<size_t>(g)] = {next, floats, next + floats, floats};
            std::memcpy(next + 2 * floats, group.texCoords, 6u * group.numTriangles * sizeof(float));
            next += 24 * static_cast<int64_t>(group.numTriangles);
        }
        setMsFrame(model, 0.0f);
        model->dirtFlag = 1;
        fillMsRenderBuffer(model, &kMsFill, buffers.data(), static_cast<int32_t>(buffers.size()));
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
        std::free(out);
        ms3dReleaseModelData(model);
    }
    allocs.report(state);
}

// What the keys' posing data cost at setup (setupMsKeyframes), made again
// per iteration on a set-up model; set beside the parse of the same file.
void ms3dKeyframeSetup(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    Ms3dFixture f(bytes);
    if (!f.model) {
        state.SkipWithError("our MS3D loader rejected the file");
        return;
    }
    for (auto _ : state) {
        releaseMsKeyframes(f.model);
        setupMsKeyframes(f.model);
        benchmark::DoNotOptimize(f.model->keyframeData);
    }
}

// Ready to draw, as Md2Model.load leaves a model: every frame decoded,
// output for positions, normals and texture coordinates (fetched once), and
// the first fill at frame 0 (the layer's fill: md2FillFitFrame, bounds
// following the pose); then released again.
void md2Ready(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    const Md2LoadOptions options = {1, 0, 0, 0};
    const Md2FitOptions fit = {1, 0, 0, 1, 0.0f, 0.0f, 0.0f};
    AllocationScope allocs;
    for (auto _ : state) {
        Md2Model* model = static_cast<Md2Model*>(std::calloc(1, sizeof(Md2Model)));
        if (md2LoadModelData(model, bytes.data(), static_cast<int32_t>(bytes.size()), &options) != MODEL_LOAD_OK) {
            md2ReleaseModelData(model);
            state.SkipWithError("our MD2 loader rejected the file");
            break;
        }
        const size_t triangles = static_cast<size_t>(model->numTriangles);
        float* out = static_cast<float*>(std::malloc(24u * triangles * sizeof(float) + 1));
        std::memcpy(out + 18 * triangles, model->triangleTexCoords, 6u * triangles * sizeof(float));
        model->currentFrame = 0.0f;
        model->dirtFlag = 1;
        md2FillFitFrame(model, &fit, out, out + 9 * triangles, nullptr, nullptr);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
        std::free(out);
        md2ReleaseModelData(model);
    }
    allocs.report(state);
}

}  // namespace

void registerOurBenchmarks() {
    for (const ModelFile& file : md2Files()) {
        registerCase(("load/md2/" + file.name + "/ours").c_str(), [file](benchmark::State& state) {
            const Md2LoadOptions options = {1, 0, 0, 0};
            AllocationScope allocs;
            for (auto _ : state) {
                Md2Model* model = static_cast<Md2Model*>(std::calloc(1, sizeof(Md2Model)));
                const ModelLoadStatus status =
                    md2LoadModelData(model, file.bytes.data(), static_cast<int32_t>(file.bytes.size()), &options);
                benchmark::DoNotOptimize(model->frames);
                md2ReleaseModelData(model);
                if (status != MODEL_LOAD_OK) {
                    state.SkipWithError("our MD2 loader rejected the file");
                    break;
                }
            }
            allocs.report(state);
        });
        registerCase("load/md2/" + file.name + "/ready",
                     [file](benchmark::State& state) { md2Ready(state, file.bytes); });
        registerCase(("md2_fill/" + file.name + "/ours").c_str(),
                     [file](benchmark::State& state) { md2Fill(state, file.bytes); });
        registerCase(("md2_fit_fill/" + file.name + "/ours").c_str(),
                     [file](benchmark::State& state) { md2FitFill(state, file.bytes); });
    }
    for (const ModelFile& file : ms3dLoadFiles()) {
        registerCase(("load/ms3d/" + file.name + "/ours").c_str(), [file](benchmark::State& state) {
            const int32_t size = static_cast<int32_t>(file.bytes.size());
            AllocationScope allocs;
            for (auto _ : state) {
                Ms3dModel* model = static_cast<Ms3dModel*>(std::calloc(1, sizeof(Ms3dModel)));
                const Ms3dLoadOptions loadOptions = {size, 0};
                const int result = ms3dLoadModelData(model, file.bytes.data(), size, &loadOptions);
                benchmark::DoNotOptimize(model->vertices);
                ms3dReleaseModelData(model);
                if (result != MODEL_LOAD_OK) {
                    state.SkipWithError("our MS3D loader rejected the file");
                    break;
                }
            }
            allocs.report(state);
        });
    }
    for (const ModelFile& file : ms3dLoadFiles()) {
        registerCase("load/ms3d/" + file.name + "/ready",
                     [file](benchmark::State& state) { ms3dReady(state, file.bytes); });
        registerCase("load/ms3d/" + file.name + "/keyframes",
                     [file](benchmark::State& state) { ms3dKeyframeSetup(state, file.bytes); });
    }
    for (const ModelFile& file : skinnedFiles()) {
        registerCase(("ms3d_skin/" + file.name + "/ours").c_str(),
                     [file](benchmark::State& state) { ms3dSkin(state, file.bytes, true); });
        registerCase(("ms3d_skin/" + file.name + "/fill_only").c_str(),
                     [file](benchmark::State& state) { ms3dSkin(state, file.bytes, false); });
        registerCase(("ms3d_skin/" + file.name + "/set_frame_only").c_str(),
                     [file](benchmark::State& state) { ms3dSetFrameOnly(state, file.bytes); });
    }
    struct Size {
        const char* name;
        int triangles;
    };
    for (const Size& s : {Size{"1k", 1024}, Size{"8k", 8192}, Size{"64k", 65534}}) {
        const std::vector<uint8_t> md2 = genmodels::md2Grid(s.triangles);
        registerCase((std::string("scale/md2/") + s.name + "/ours").c_str(),
                     [md2](benchmark::State& state) { md2Fill(state, md2); });
        const std::vector<uint8_t> ms3d = genmodels::ms3dGrid(s.triangles);
        registerCase((std::string("scale/ms3d/") + s.name + "/ours").c_str(),
                     [ms3d](benchmark::State& state) { ms3dSkin(state, ms3d, true); });
    }
}

}  // namespace compare
