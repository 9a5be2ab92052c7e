// SPDX-License-Identifier: Apache-2.0
// The peers: Assimp's import from memory (no post-processing) and Irrlicht's
// mesh loaders on a null device reading a memory file; Irrlicht's MD2 frame
// interpolation (IAnimatedMeshMD2::getMesh) and its skinned-mesh animation
// (ISkinnedMesh::animateMesh + skinMesh, normals included) at the same
// animation positions as our fills.
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <irrlicht/irrlicht.h>

#include <cstdio>
#include <string>

#include "compare_common.h"

namespace compare {
namespace {

using namespace irr;

IrrlichtDevice* device() {
    static IrrlichtDevice* d = [] {
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_NULL;
        p.LoggingLevel = ELL_NONE;
        IrrlichtDevice* dev = createDeviceEx(p);
        if (dev) dev->getLogger()->setLogLevel(ELL_NONE);
        return dev;
    }();
    return d;
}

// The Irrlicht loader for a file name's extension. Loaders are called directly
// so that the scene manager's mesh cache cannot turn a load into a lookup.
scene::IMeshLoader* irrlichtLoader(const char* fileName) {
    scene::ISceneManager* sm = device()->getSceneManager();
    for (u32 i = 0; i < sm->getMeshLoaderCount(); ++i)
        if (sm->getMeshLoader(i)->isALoadableFileExtension(fileName)) return sm->getMeshLoader(i);
    return nullptr;
}

scene::IAnimatedMesh* irrlichtLoad(scene::IMeshLoader* loader, const ModelFile& f, const char* fileName) {
    io::IReadFile* file = device()->getFileSystem()->createMemoryReadFile(
        const_cast<uint8_t*>(f.bytes.data()), static_cast<s32>(f.bytes.size()), fileName, false);
    scene::IAnimatedMesh* mesh = loader->createMesh(file);
    file->drop();
    return mesh;
}

void registerLoads(const std::string& format, const std::vector<ModelFile>& files) {
    for (const ModelFile& f : files) {
        const std::string stem = "load/" + format + "/" + f.name + "/";
        const std::string fileName = f.name + "." + format;
        registerCase((stem + "assimp").c_str(), [f, format](benchmark::State& state) {
            Assimp::Importer importer;
            AllocationScope allocs;
            for (auto _ : state) {
                const aiScene* scene = importer.ReadFileFromMemory(f.bytes.data(), f.bytes.size(), 0, format.c_str());
                if (!scene) {
                    state.SkipWithError(importer.GetErrorString());
                    break;
                }
                benchmark::DoNotOptimize(scene);
                importer.FreeScene();
            }
            allocs.report(state);
        });
        registerCase((stem + "irrlicht").c_str(), [f, fileName](benchmark::State& state) {
            scene::IMeshLoader* loader = device() ? irrlichtLoader(fileName.c_str()) : nullptr;
            if (!loader) {
                state.SkipWithError("no Irrlicht loader");
                return;
            }
            AllocationScope allocs;
            for (auto _ : state) {
                scene::IAnimatedMesh* mesh = irrlichtLoad(loader, f, fileName.c_str());
                if (!mesh) {
                    state.SkipWithError("Irrlicht rejected the file");
                    break;
                }
                benchmark::DoNotOptimize(mesh);
                mesh->drop();
            }
            allocs.report(state);
        });
    }
}

}  // namespace

void registerPeerBenchmarks() {
    registerLoads("md2", md2Files());
    registerLoads("ms3d", ms3dLoadFiles());

    for (const ModelFile& f : md2Files()) {
        registerCase(("md2_fill/" + f.name + "/irrlicht").c_str(), [f](benchmark::State& state) {
            const std::string fileName = f.name + ".md2";
            scene::IMeshLoader* loader = device() ? irrlichtLoader(fileName.c_str()) : nullptr;
            scene::IAnimatedMesh* mesh = loader ? irrlichtLoad(loader, f, fileName.c_str()) : nullptr;
            if (!mesh || mesh->getMeshType() != scene::EAMT_MD2) {
                state.SkipWithError("Irrlicht did not load the MD2 file");
                if (mesh) mesh->drop();
                return;
            }
            auto* md2 = static_cast<scene::IAnimatedMeshMD2*>(mesh);
            // Irrlicht's frame argument counts quarter frames.
            const int frames = static_cast<int>(md2->getFrameCount() / 4);
            std::vector<s32> quarters;
            for (float p : md2Positions(frames)) quarters.push_back(static_cast<s32>(p * 4.0f));
            size_t next = 0;
            AllocationScope allocs;
            for (auto _ : state) {
                scene::IMesh* m = md2->getMesh(quarters[next]);
                benchmark::DoNotOptimize(m);
                benchmark::ClobberMemory();
                if (++next == quarters.size()) next = 0;
            }
            allocs.report(state);
            mesh->drop();
        });
    }

    for (const ModelFile& f : skinnedFiles()) {
        registerCase(("ms3d_skin/" + f.name + "/irrlicht").c_str(), [f](benchmark::State& state) {
            const std::string fileName = f.name + ".ms3d";
            scene::IMeshLoader* loader = device() ? irrlichtLoader(fileName.c_str()) : nullptr;
            scene::IAnimatedMesh* mesh = loader ? irrlichtLoad(loader, f, fileName.c_str()) : nullptr;
            if (!mesh || mesh->getMeshType() != scene::EAMT_SKINNED) {
                state.SkipWithError("Irrlicht did not load the MS3D file");
                if (mesh) mesh->drop();
                return;
            }
            auto* skinned = static_cast<scene::ISkinnedMesh*>(mesh);
            skinned->updateNormalsWhenAnimating(true);
            skinned->setHardwareSkinning(false);
            // Irrlicht's MS3D key frames are the file's key times in frames
            // minus one (its loader subtracts one), so our frame f is its f - 1.
            std::vector<f32> frames;
            for (float p : ms3dPositions(ms3dAnimationFrames(f.bytes))) frames.push_back(p - 1.0f);
            size_t weights = 0;
            for (u32 j = 0; j < skinned->getAllJoints().size(); ++j)
                weights += skinned->getAllJoints()[j]->Weights.size();
            state.counters["weights"] = static_cast<double>(weights);
            size_t next = 0;
            AllocationScope allocs;
            for (auto _ : state) {
                skinned->animateMesh(frames[next], 1.0f);
                skinned->skinMesh();
                benchmark::ClobberMemory();
                if (++next == frames.size()) next = 0;
            }
            allocs.report(state);
            mesh->drop();
        });
    }
}

}  // namespace compare
