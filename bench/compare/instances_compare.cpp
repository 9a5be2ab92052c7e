// SPDX-License-Identifier: Apache-2.0
// Many characters of one file per displayed frame: 100 instances of
// ninja.ms3d, each at its own frame, posed and filled into output of its own
// (ours, through the public C interface), against Irrlicht's way of drawing
// 100 characters of one mesh: 100 animated mesh scene nodes sharing the
// skinned mesh, each rendered at its own frame on a null video driver (a
// node's render animates and software-skins the shared mesh for its frame,
// normals included, then hands it to the driver, which draws nothing).
#include <irrlicht/irrlicht.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "compare_common.h"
#include "model_runtime.h"

namespace compare {
namespace {

constexpr int kCharacters = 100;

// Frame positions of character c at displayed frame n: the shared list of
// positions, staggered per character.
float frameOf(const std::vector<float>& frames, size_t n, int c) {
    return frames[(n + static_cast<size_t>(c) * 7) % frames.size()];
}

// The characters of one thread: instances of the asset, each with output
// of its own (sharedOutput: every instance fills the same arrays, as
// Irrlicht's nodes skin the one shared mesh; it tells the memory traffic of
// 100 outputs apart from the posing and skinning).
struct Crowd {
    std::vector<ModelInstance*> instances;
    std::vector<std::unique_ptr<PageBuffer>> out;

    Crowd(ModelAsset* asset, int32_t layout, bool sharedOutput) {
        for (int c = 0; c < kCharacters; ++c) {
            ModelInstance* in =
                layout == MODEL_LAYOUT_INDEXED ? modelInstanceCreateIndexed(asset) : modelInstanceCreate(asset);
            for (int32_t g = 0; g < modelGroupCount(asset); ++g) {
                for (int32_t s : {MODEL_STREAM_POSITIONS, MODEL_STREAM_NORMALS}) {
                    const int32_t floats = modelInstanceStreamFloats(in, g, s);
                    const size_t at = static_cast<size_t>(g * 2 + (s == MODEL_STREAM_NORMALS ? 1 : 0));
                    if (!sharedOutput || c == 0)
                        out.push_back(std::make_unique<PageBuffer>(static_cast<size_t>(floats) * sizeof(float)));
                    float* array = sharedOutput ? out[at]->floats() : out.back()->floats();
                    modelInstanceBind(in, g, s, array, static_cast<size_t>(floats));
                }
            }
            instances.push_back(in);
        }
    }
    ~Crowd() {
        for (ModelInstance* in : instances) modelInstanceRelease(in);
    }
    // Displayed frame n: every character posed at its frame and filled.
    void frame(const std::vector<float>& frames, size_t n) {
        for (int c = 0; c < kCharacters; ++c) {
            modelInstanceSetFrame(instances[static_cast<size_t>(c)], frameOf(frames, n, c));
            modelInstanceFill(instances[static_cast<size_t>(c)]);
        }
    }
};

ModelAsset* loadNinja(const ModelFile& f) {
    ModelLoadOptions options = {};
    options.format = MODEL_FORMAT_MS3D;
    options.normals = 1;
    return modelLoad(f.bytes.data(), f.bytes.size(), &options, nullptr);
}

void ours(benchmark::State& state, const ModelFile& f, int32_t layout, bool sharedOutput) {
    ModelAsset* asset = loadNinja(f);
    if (asset == nullptr) {
        state.SkipWithError("our loader rejected the file");
        return;
    }
    {
        Crowd crowd(asset, layout, sharedOutput);
        const std::vector<float> frames = ms3dPositions(ms3dAnimationFrames(f.bytes));
        size_t next = 0;
        AllocationScope allocs;
        for (auto _ : state) {
            crowd.frame(frames, next);
            benchmark::ClobberMemory();
            if (++next == frames.size()) next = 0;
        }
        allocs.report(state);
    }
    modelRelease(asset);
}

// The same on kThreads threads at once, each with 100 characters of its own
// over the one asset: an iteration is one displayed frame of every thread's
// crowd (the threads wait for the frame's start, and the iteration for the
// last of them), so throughput against one thread is kThreads times one
// thread's time over this time.
constexpr int kThreads = 4;

void oursThreads(benchmark::State& state, const ModelFile& f, int32_t layout) {
    ModelAsset* asset = loadNinja(f);
    if (asset == nullptr) {
        state.SkipWithError("our loader rejected the file");
        return;
    }
    const std::vector<float> frames = ms3dPositions(ms3dAnimationFrames(f.bytes));
    std::atomic<int64_t> started{0};  // frames handed out; -1: stop
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            Crowd crowd(asset, layout, false);
            int64_t seen = 0;
            done.fetch_add(1);  // ready
            for (;;) {
                int64_t n;
                while ((n = started.load(std::memory_order_acquire)) == seen) std::this_thread::yield();
                if (n < 0) break;
                seen = n;
                crowd.frame(frames, static_cast<size_t>(n + 3 * t) % frames.size());
                done.fetch_add(1, std::memory_order_release);
            }
        });
    while (done.load() < kThreads) std::this_thread::yield();
    int64_t n = 0;
    for (auto _ : state) {
        done.store(0, std::memory_order_relaxed);
        started.store(++n, std::memory_order_release);
        while (done.load(std::memory_order_acquire) < kThreads) {
        }
    }
    started.store(-1, std::memory_order_release);
    for (std::thread& t : threads) t.join();
    state.counters["threads"] = kThreads;
    modelRelease(asset);
}

void irrlicht(benchmark::State& state, const ModelFile& f) {
    using namespace irr;
    SIrrlichtCreationParameters p;
    p.DriverType = video::EDT_NULL;
    p.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(p);
    if (device == nullptr) {
        state.SkipWithError("no Irrlicht device");
        return;
    }
    scene::ISceneManager* sm = device->getSceneManager();
    const std::string name = f.name + ".ms3d";
    io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(
        const_cast<uint8_t*>(f.bytes.data()), static_cast<s32>(f.bytes.size()), name.c_str(), false);
    scene::IAnimatedMesh* mesh = sm->getMesh(file);
    file->drop();
    if (mesh == nullptr || mesh->getMeshType() != scene::EAMT_SKINNED) {
        state.SkipWithError("Irrlicht did not load the MS3D file");
        device->drop();
        return;
    }
    auto* skinned = static_cast<scene::ISkinnedMesh*>(mesh);
    skinned->updateNormalsWhenAnimating(true);
    skinned->setHardwareSkinning(false);
    std::vector<scene::IAnimatedMeshSceneNode*> nodes;
    for (int c = 0; c < kCharacters; ++c) {
        scene::IAnimatedMeshSceneNode* node = sm->addAnimatedMeshSceneNode(mesh);
        node->setAnimationSpeed(0);
        nodes.push_back(node);
    }
    // Irrlicht's MS3D frames are ours minus one (its loader subtracts one).
    const std::vector<float> frames = ms3dPositions(ms3dAnimationFrames(f.bytes));
    size_t next = 0;
    AllocationScope allocs;
    for (auto _ : state) {
        for (int c = 0; c < kCharacters; ++c) {
            nodes[static_cast<size_t>(c)]->setCurrentFrame(frameOf(frames, next, c) - 1.0f);
            nodes[static_cast<size_t>(c)]->render();
        }
        benchmark::ClobberMemory();
        if (++next == frames.size()) next = 0;
    }
    allocs.report(state);
    device->drop();
}

}  // namespace

void registerInstanceBenchmarks() {
    for (const ModelFile& f : skinnedFiles()) {
        if (f.name != "ninja") continue;
        const std::string group = "instances100/" + f.name + "/";
        registerCase(group + "ours", [f](benchmark::State& state) { ours(state, f, MODEL_LAYOUT_CORNERS, false); });
        registerCase(group + "ours_one_output",
                     [f](benchmark::State& state) { ours(state, f, MODEL_LAYOUT_CORNERS, true); });
        registerCase(group + "ours_indexed",
                     [f](benchmark::State& state) { ours(state, f, MODEL_LAYOUT_INDEXED, false); });
        registerCase(group + "ours_indexed_4_threads",
                     [f](benchmark::State& state) { oursThreads(state, f, MODEL_LAYOUT_INDEXED); });
        registerCase(group + "irrlicht", [f](benchmark::State& state) { irrlicht(state, f); });
    }
}

}  // namespace compare
