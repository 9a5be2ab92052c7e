// SPDX-License-Identifier: Apache-2.0
// Our loaders and fills, called through the plain C++ core that the JNI glue
// calls, on the same bytes and at the same animation positions as the peers.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>

#include "testing/ms3d_fill.h"
#include "compare_common.h"
#include "model_runtime.h"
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

using workloads::Md2Fixture;
using workloads::Ms3dFixture;

// A dirty fill at 16 fractional positions, one per iteration; fill(position)
// writes the streams of the fixture's model.
template <typename Fill>
void md2FillLoop(benchmark::State& state, Md2Fixture& f, Fill fill) {
    // Built before the timed loop, so only the fill, the memory barrier and the index step are
    // measured. The loop reads positions[next] before it checks the size, so the list must not be
    // empty.
    const std::vector<float> positions = md2Positions(f.model->numFrames);
    size_t next = 0;
    // Opened after the positions vector is made, so that vector's allocation stays out of the
    // count.
    AllocationScope allocs;
    for (auto _ : state) {
        fill(positions[next]);
        // Makes the compiler treat memory as read and written here. Without it, stores that
        // nothing in the loop reads could be dropped or merged across iterations.
        benchmark::ClobberMemory();
        // Wraps by comparison, not by a division. With 16 positions, index 15 is used, next
        // becomes 16 and returns to 0, so the 17th iteration repeats the first position.
        if (++next == positions.size()) next = 0;
    }
    allocs.report(state);
    // A plain counter with no rate flag: it reports the triangle count of one fill, however many
    // iterations ran.
    state.counters["triangles"] = f.model->numTriangles;
}

// The fixture loads the model before the loop, so parsing is not part of the fill time.
void md2Fill(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    Md2Fixture f(bytes);
    if (!f.model) {
        // SkipWithError only marks the run as failed. The return is needed because the next step
        // reads f.model->numFrames, which a null model does not have.
        state.SkipWithError("our MD2 loader rejected the file");
        return;
    }
    md2FillLoop(state, f, [&](float position) { f.fill(position); });
}

// The fit-to-size fill with every stream: positions mapped onto 2 x 3,
// normals, mirrored shadow positions and back normals.
void md2FitFill(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    Md2Fixture f(bytes);
    if (!f.model) {
        state.SkipWithError("our MD2 loader rejected the file");
        return;
    }
    // 36 bytes per triangle are 3 corners of 3 floats of 4 bytes, so 1024 triangles take 36864
    // bytes per stream. The cast comes first so that the product is computed in size_t, not in 32
    // bits.
    PageBuffer shadow(static_cast<size_t>(f.model->numTriangles) * 36),
        back(static_cast<size_t>(f.model->numTriangles) * 36);
    const Md2FitOptions options = {1, 1, 1, 1, 2.0f, 3.0f, 1.0f};
    md2FillLoop(state, f, [&](float position) {
        // This path calls the core directly, not f.fill, so it sets the position itself and raises
        // the dirty flag before each call. A fill such as md2FillFrameFast returns at once when
        // the flag is 0 and clears it when done, so setting it once before the loop would not do.
        f.model->currentFrame = position;
        f.model->dirtFlag = 1;
        md2FillFitFrame(f.model, &options, f.vertices.floats(), f.normals.floats(), shadow.floats(), back.floats());
    });
}

// With setFrame true an iteration poses the skeleton and fills the streams. With false the pose is
// set once before the loop and the fills run against that fixed pose, which separates skinning
// cost from posing cost.
void ms3dSkin(benchmark::State& state, const std::vector<uint8_t>& bytes, bool setFrame) {
    Ms3dFixture f(bytes);
    if (!f.model) {
        state.SkipWithError("our MS3D loader rejected the file");
        return;
    }
    const std::vector<float> frames = ms3dPositions(f.lastKeyFrame());
    size_t next = 0;
    // Runs over the whole list before the allocation scope opens, so work done only on the first
    // visit to a position is not charged to the loop. The fixed pose is set after it, so it
    // replaces whatever pose the warming left.
    f.warm(frames);
    if (!setFrame) ms3dPoseAtFrame(f.model, frames[0]);
    AllocationScope allocs;
    for (auto _ : state) {
        f.fill(frames[next], setFrame);
        benchmark::ClobberMemory();
        if (++next == frames.size()) next = 0;
    }
    allocs.report(state);
    state.counters["triangles"] = f.model->numTriangles;
}

// The corners alone, from the vertices and normals of a fill at the first
// position: what the scatter of a fill costs.
void ms3dCornersOnly(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    Ms3dFixture f(bytes);
    if (!f.model) {
        state.SkipWithError("our MS3D loader rejected the file");
        return;
    }
    // The loop copies from the vertices and normals this fill computes, so it has to run once
    // first, with posing on. Its cost lies outside the timed loop.
    f.fill(ms3dPositions(f.lastKeyFrame())[0], true);
    for (auto _ : state) {
        f.corners();
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = f.model->numTriangles;
}

// The corners of an MD2 fill alone (md2ScatterPose), without the blend.
void md2ScatterOnly(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    Md2Fixture f(bytes);
    if (!f.model) {
        state.SkipWithError("our MD2 loader rejected the file");
        return;
    }
    // Leaves blended vertices and normals for the scatter to read. They stay the same through the
    // loop, so each iteration copies the same values.
    f.fill(md2Positions(f.model->numFrames)[0]);
    for (auto _ : state) {
        f.scatter();
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = f.model->numTriangles;
}

// Times posing alone, with no stream written. Read with the fill-only run of ms3dSkin, it shows
// how a full frame's time divides between the two steps. Positions are warmed first, as there, so
// both measure the steady state.
void ms3dSetFrameOnly(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    Ms3dFixture f(bytes);
    const std::vector<float> frames = ms3dPositions(f.lastKeyFrame());
    size_t next = 0;
    f.warm(frames);
    for (auto _ : state) {
        ms3dPoseAtFrame(f.model, frames[next]);
        benchmark::ClobberMemory();
        if (++next == frames.size()) next = 0;
    }
}

// Ready to draw, as Ms3dModel.load leaves a model (workloads::ms3dReady).
void ms3dReady(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    // One vector serves the whole run, so its own storage can carry over from one iteration to the
    // next. What ms3dReady allocates while filling it still falls inside the scope opened below.
    std::vector<MsGroupBuffers> buffers;
    AllocationScope allocs;
    for (auto _ : state) {
        // A rejection shows up only inside the timed loop, since each iteration loads from the raw
        // bytes. SkipWithError does not leave the loop by itself, so the break must follow it.
        if (!workloads::ms3dReady(bytes, buffers)) {
            state.SkipWithError("our MS3D loader rejected the file");
            break;
        }
        benchmark::ClobberMemory();
    }
    allocs.report(state);
}

// What the keys' posing data cost at setup (ms3dPrepareKeyframes), made again
// per iteration on a set-up model; set beside the parse of the same file.
void ms3dKeyframeSetup(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    Ms3dFixture f(bytes);
    if (!f.model) {
        state.SkipWithError("our MS3D loader rejected the file");
        return;
    }
    for (auto _ : state) {
        // The set-up model already holds this data, so it is released before being made again. The
        // time therefore includes the release, and each iteration leaves the model with one
        // prepared set, as it found it.
        ms3dReleaseKeyframes(f.model);
        ms3dPrepareKeyframes(f.model);
        benchmark::DoNotOptimize(f.model->keyframeData);
    }
}

// Ready to draw, as Md2Model.load leaves a model (workloads::md2Ready).
void md2Ready(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    AllocationScope allocs;
    for (auto _ : state) {
        if (!workloads::md2Ready(bytes)) {
            state.SkipWithError("our MD2 loader rejected the file");
            break;
        }
        benchmark::ClobberMemory();
    }
    allocs.report(state);
}

// A frame through an instance of the C interface (set frame + fill with
// normals, positions and normals bound for every group), in either layout:
// what an engine drawing with glDrawArrays or glDrawElements runs per frame.
void instanceFrame(benchmark::State& state, const std::vector<uint8_t>& bytes, int32_t format, int32_t layout) {
    // Zeroes every option first, so only the format and the normals differ from zero. The format
    // is passed in, which lets one function serve both MD2 and MS3D.
    ModelLoadOptions options = {};
    options.format = format;
    options.normals = 1;
    ModelAsset* asset = modelLoad(bytes.data(), bytes.size(), &options, nullptr);
    if (asset == nullptr) {
        state.SkipWithError("our loader rejected the file");
        return;
    }
    // The layout is fixed when the instance is created. Any value other than MODEL_LAYOUT_INDEXED
    // takes the plain corner layout.
    ModelInstance* instance =
        layout == MODEL_LAYOUT_INDEXED ? modelInstanceCreateIndexed(asset) : modelInstanceCreate(asset);
    // The instance writes through the bound pointers on each fill, so the buffers must outlive the
    // last one. Holding them by unique_ptr keeps the PageBuffer objects in place when the vector
    // grows; only the owning pointers move.
    std::vector<std::unique_ptr<PageBuffer>> out;
    int64_t vertices = 0;
    for (int32_t g = 0; g < modelGroupCount(asset); ++g) {
        for (int32_t s : {MODEL_STREAM_POSITIONS, MODEL_STREAM_NORMALS}) {
            // Counted in floats, while PageBuffer takes bytes and the bind takes floats again: a
            // stream of 300 floats needs 1200 bytes and is bound with 300.
            const int32_t floats = modelInstanceStreamFloats(instance, g, s);
            out.push_back(std::make_unique<PageBuffer>(static_cast<size_t>(floats) * sizeof(float)));
            modelInstanceBind(instance, g, s, out.back()->floats(), static_cast<size_t>(floats));
        }
        // Three floats per position, so 300 floats add 100 vertices. The instance supplies the
        // count, so it follows the chosen layout.
        vertices += modelInstanceStreamFloats(instance, g, MODEL_STREAM_POSITIONS) / 3;
    }
    // modelLastFrame gives an index and md2Positions wants a count, hence the 1 added: last frame
    // 39 means 40 frames. For MS3D the length is read from the file bytes.
    const std::vector<float> frames = format == MODEL_FORMAT_MD2
                                          ? md2Positions(static_cast<int>(modelLastFrame(asset)) + 1)
                                          : ms3dPositions(ms3dAnimationFrames(bytes));
    for (float f : frames) {  // the keys' posing data of every frame measured, as after one time round
        modelInstanceSetFrame(instance, f);
        modelInstanceFill(instance);
    }
    size_t next = 0;
    AllocationScope allocs;
    for (auto _ : state) {
        // The position must be set before the fill, or the fill would write the streams of the
        // previous iteration's position.
        modelInstanceSetFrame(instance, frames[next]);
        modelInstanceFill(instance);
        benchmark::ClobberMemory();
        if (++next == frames.size()) next = 0;
    }
    allocs.report(state);
    state.counters["vertices"] = static_cast<double>(vertices);
    // The instance was created from the asset, so it goes first. The bound buffers are freed later
    // still, when the function returns.
    modelInstanceRelease(instance);
    modelRelease(asset);
}

}  // namespace

// Case names follow family/file/variant, so our rows stand beside the peers' rows for the same
// file. The lambdas capture by value because the cases run after registration, when the loop
// variables are gone.
void registerOurBenchmarks() {
    for (const ModelFile& file : md2Files()) {
        registerCase(("load/md2/" + file.name + "/ours").c_str(), [file](benchmark::State& state) {
            const Md2LoadOptions options = {1, 0, 0, 0};
            AllocationScope allocs;
            for (auto _ : state) {
                Md2Model* model = static_cast<Md2Model*>(std::calloc(1, sizeof(Md2Model)));
                const ModelLoadStatus status =
                    md2LoadModelData(model, file.bytes.data(), static_cast<int32_t>(file.bytes.size()), &options);
                // Must come before the release, while the model's fields can still be read. The
                // release in turn precedes the status test, so a rejected load is released too;
                // the status is a local copy and needs no model.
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
        registerCase("md2_fill/" + file.name + "/scatter_only",
                     [file](benchmark::State& state) { md2ScatterOnly(state, file.bytes); });
        for (int32_t layout : {MODEL_LAYOUT_CORNERS, MODEL_LAYOUT_INDEXED})
            registerCase("md2_fill/" + file.name + (layout == MODEL_LAYOUT_INDEXED ? "/instance_indexed" : "/instance"),
                         [file, layout](benchmark::State& state) {
                             instanceFrame(state, file.bytes, MODEL_FORMAT_MD2, layout);
                         });
        registerCase(("md2_fit_fill/" + file.name + "/ours").c_str(),
                     [file](benchmark::State& state) { md2FitFill(state, file.bytes); });
    }
    for (const ModelFile& file : ms3dLoadFiles()) {
        registerCase(("load/ms3d/" + file.name + "/ours").c_str(), [file](benchmark::State& state) {
            // Converted once, because the loader receives the size twice: inside the options and
            // as its own argument.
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
    // A second pass over the same files, so these cases are registered after all the plain parse
    // cases.
    for (const ModelFile& file : ms3dLoadFiles()) {
        registerCase("load/ms3d/" + file.name + "/ready",
                     [file](benchmark::State& state) { ms3dReady(state, file.bytes); });
        registerCase("load/ms3d/" + file.name + "/keyframes",
                     [file](benchmark::State& state) { ms3dKeyframeSetup(state, file.bytes); });
    }
    for (const ModelFile& file : skinnedFiles()) {
        // The ours case is the full frame; fill_only, set_frame_only and corners_only time parts
        // of it, and the instance cases run it through the C interface.
        registerCase(("ms3d_skin/" + file.name + "/ours").c_str(),
                     [file](benchmark::State& state) { ms3dSkin(state, file.bytes, true); });
        registerCase(("ms3d_skin/" + file.name + "/fill_only").c_str(),
                     [file](benchmark::State& state) { ms3dSkin(state, file.bytes, false); });
        for (int32_t layout : {MODEL_LAYOUT_CORNERS, MODEL_LAYOUT_INDEXED})
            registerCase(
                "ms3d_skin/" + file.name + (layout == MODEL_LAYOUT_INDEXED ? "/instance_indexed" : "/instance"),
                [file, layout](benchmark::State& state) {
                    instanceFrame(state, file.bytes, MODEL_FORMAT_MS3D, layout);
                });
        registerCase("ms3d_skin/" + file.name + "/corners_only",
                     [file](benchmark::State& state) { ms3dCornersOnly(state, file.bytes); });
        registerCase(("ms3d_skin/" + file.name + "/set_frame_only").c_str(),
                     [file](benchmark::State& state) { ms3dSetFrameOnly(state, file.bytes); });
    }
    struct Size {
        const char* name;
        int triangles;
    };
    // The number is what the generator is asked for, and 64k stands for 65534, not 65536. The
    // triangles counter is taken from the loaded model, not from this table.
    for (const Size& s : {Size{"1k", 1024}, Size{"8k", 8192}, Size{"64k", 65534}}) {
        const std::vector<uint8_t> md2 = genmodels::md2Grid(s.triangles);
        // The generated bytes belong to this pass of the loop, so the lambda keeps its own copy
        // for when the case runs.
        registerCase((std::string("scale/md2/") + s.name + "/ours").c_str(),
                     [md2](benchmark::State& state) { md2Fill(state, md2); });
        const std::vector<uint8_t> ms3d = genmodels::ms3dGrid(s.triangles);
        registerCase((std::string("scale/ms3d/") + s.name + "/ours").c_str(),
                     [ms3d](benchmark::State& state) { ms3dSkin(state, ms3d, true); });
    }
}

}  // namespace compare
