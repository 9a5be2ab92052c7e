// SPDX-License-Identifier: Apache-2.0
// Many characters of one file per displayed frame: 100 instances of
// ninja.ms3d, each at its own frame, posed and filled into output of its own
// (ours, through the public C interface), against Irrlicht's way of drawing
// 100 characters of one mesh: 100 animated mesh scene nodes sharing the
// skinned mesh, each rendered at its own frame on a null video driver (a
// node's render animates and software-skins the shared mesh for its frame,
// normals included, then hands it to the driver, which draws nothing).
#include <irrlicht/irrlicht.h>

#include <memory>
#include <string>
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

// sharedOutput: every instance fills the same arrays, as Irrlicht's nodes
// skin the one shared mesh; it tells the memory traffic of 100 outputs apart
// from the posing and skinning.
void ours(benchmark::State& state, const ModelFile& f, bool sharedOutput) {
    ModelLoadOptions options = {};
    options.format = MODEL_FORMAT_MS3D;
    options.normals = 1;
    ModelAsset* asset = modelLoad(f.bytes.data(), f.bytes.size(), &options, nullptr);
    if (asset == nullptr) {
        state.SkipWithError("our loader rejected the file");
        return;
    }
    std::vector<ModelInstance*> instances;
    std::vector<std::unique_ptr<PageBuffer>> out;
    for (int c = 0; c < kCharacters; ++c) {
        ModelInstance* in = modelInstanceCreate(asset);
        for (int32_t g = 0; g < modelGroupCount(asset); ++g) {
            for (int32_t s : {MODEL_STREAM_POSITIONS, MODEL_STREAM_NORMALS}) {
                const int32_t floats = modelStreamFloats(asset, g, s);
                const size_t at = static_cast<size_t>(g * 2 + (s == MODEL_STREAM_NORMALS ? 1 : 0));
                if (!sharedOutput || c == 0)
                    out.push_back(std::make_unique<PageBuffer>(static_cast<size_t>(floats) * sizeof(float)));
                float* array = sharedOutput ? out[at]->floats() : out.back()->floats();
                modelInstanceBind(in, g, s, array, static_cast<size_t>(floats));
            }
        }
        instances.push_back(in);
    }
    const std::vector<float> frames = ms3dPositions(ms3dAnimationFrames(f.bytes));
    size_t next = 0;
    AllocationScope allocs;
    for (auto _ : state) {
        for (int c = 0; c < kCharacters; ++c) {
            modelInstanceSetFrame(instances[static_cast<size_t>(c)], frameOf(frames, next, c));
            modelInstanceFill(instances[static_cast<size_t>(c)]);
        }
        benchmark::ClobberMemory();
        if (++next == frames.size()) next = 0;
    }
    allocs.report(state);
    for (ModelInstance* in : instances) modelInstanceRelease(in);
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
        registerCase(group + "ours", [f](benchmark::State& state) { ours(state, f, false); });
        registerCase(group + "ours_one_output", [f](benchmark::State& state) { ours(state, f, true); });
        registerCase(group + "irrlicht", [f](benchmark::State& state) { irrlicht(state, f); });
    }
}

}  // namespace compare
