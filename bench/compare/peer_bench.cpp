// SPDX-License-Identifier: Apache-2.0
// The peers (bench/workloads/peers.h): Assimp's import from memory and
// Irrlicht's mesh loaders, Irrlicht's MD2 frame interpolation and its
// skinned-mesh animation at the same animation positions as our fills.
#include <cstdio>
#include <string>

#include "compare_common.h"
#include "peers.h"

namespace compare {
namespace {

// The format string does three jobs: part of the case name, file extension, and format argument to
// the Assimp import. For "md2" and a file named x, the stem is "load/md2/x/" and the file name
// "x.md2".
void registerLoads(const std::string& format, const std::vector<ModelFile>& files) {
    for (const ModelFile& f : files) {
        const std::string stem = "load/" + format + "/" + f.name + "/";
        const std::string fileName = f.name + "." + format;
        registerCase((stem + "assimp").c_str(), [f, format](benchmark::State& state) {
            std::string error;
            // The result is ignored here: a file that fails will fail again in the loop, where the
            // error is reported.
            peers::assimpImport(f.bytes, format.c_str(), &error);  // the importer made before the count
            AllocationScope allocs;
            for (auto _ : state) {
                if (!peers::assimpImport(f.bytes, format.c_str(), &error)) {
                    state.SkipWithError(error.c_str());
                    break;
                }
            }
            allocs.report(state);
        });
        registerCase((stem + "irrlicht").c_str(), [f, fileName](benchmark::State& state) {
            // Fetched once, so looking up the loader is neither timed nor counted as an
            // allocation.
            irr::scene::IMeshLoader* loader = peers::irrlichtLoader(fileName.c_str());
            if (!loader) {
                state.SkipWithError("no Irrlicht loader");
                return;
            }
            AllocationScope allocs;
            for (auto _ : state) {
                irr::scene::IAnimatedMesh* mesh = peers::irrlichtLoad(loader, f.bytes, fileName.c_str());
                if (!mesh) {
                    state.SkipWithError("Irrlicht rejected the file");
                    break;
                }
                benchmark::DoNotOptimize(mesh);
                // Gives up the reference that the load returned. Without it the meshes of all
                // iterations would pile up in memory.
                mesh->drop();
            }
            allocs.report(state);
        });
    }
}

}  // namespace

// Uses the same file lists as our own registrations, so each peer row has a counterpart of ours.
void registerPeerBenchmarks() {
    registerLoads("md2", md2Files());
    registerLoads("ms3d", ms3dLoadFiles());

    for (const ModelFile& f : md2Files()) {
        registerCase(("md2_fill/" + f.name + "/irrlicht").c_str(), [f](benchmark::State& state) {
            // The mesh is loaded in the constructor, before the loop, so only the interpolation is
            // timed.
            peers::IrrlichtMd2 md2(f.bytes, f.name + ".md2");
            if (!md2.ok()) {
                state.SkipWithError("Irrlicht did not load the MD2 file");
                return;
            }
            AllocationScope allocs;
            for (auto _ : state) {
                // Takes no position, so the stepping is kept inside the md2 object. Its result is
                // passed on so that the call cannot be optimised away.
                benchmark::DoNotOptimize(md2.next());
                benchmark::ClobberMemory();
            }
            allocs.report(state);
        });
    }

    for (const ModelFile& f : skinnedFiles()) {
        registerCase(("ms3d_skin/" + f.name + "/irrlicht").c_str(), [f](benchmark::State& state) {
            // The positions come from the frame count in the file, computed as in instanceFrame,
            // and are handed over before timing starts.
            peers::IrrlichtSkinned skinned(f.bytes, f.name + ".ms3d", ms3dPositions(ms3dAnimationFrames(f.bytes)));
            if (!skinned.ok()) {
                state.SkipWithError("Irrlicht did not load the MS3D file");
                return;
            }
            // Set once before the loop: it describes the loaded mesh and does not grow with the
            // iterations.
            state.counters["weights"] = static_cast<double>(skinned.weights());
            AllocationScope allocs;
            for (auto _ : state) {
                skinned.next();
                benchmark::ClobberMemory();
            }
            allocs.report(state);
        });
    }
}

}  // namespace compare
