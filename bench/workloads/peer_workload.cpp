// SPDX-License-Identifier: Apache-2.0
// peer_workload WORK FILE ITERATIONS: runs one of the peers' workloads
// (peers.h) ITERATIONS times and nothing else, as model_workload does ours,
// so that an instruction-counting emulator can take two runs apart.
//
// WORK: load_irrlicht, load_assimp (the format from the file's extension),
// md2_fill_irrlicht (getMesh), ms3d_skin_irrlicht (animateMesh + skinMesh).
// FILE "wuson4" is Wuson.ms3d with the generated skeleton.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "peers.h"
#include "workloads.h"

int main(int argc, char** argv) {
    workloads::RunnerArgs args;
    if (const int status = workloads::readRunnerArgs(argc, argv, "peer_workload", &args)) return status;
    const std::string& work = args.work;
    const long iterations = args.iterations;
    const std::vector<uint8_t>& bytes = args.bytes;
    const std::string format = args.file == "wuson4" ? "ms3d" : args.file.substr(args.file.rfind('.') + 1);
    const std::string fileName = "model." + format;
    bool ok = true;
    if (work == "load_irrlicht") {
        irr::scene::IMeshLoader* loader = peers::irrlichtLoader(fileName.c_str());
        ok = loader != nullptr;
        for (long i = 0; i < iterations && ok; ++i) {
            irr::scene::IAnimatedMesh* mesh = peers::irrlichtLoad(loader, bytes, fileName.c_str());
            ok = mesh != nullptr;
            if (mesh) mesh->drop();
        }
    } else if (work == "load_assimp") {
        for (long i = 0; i < iterations && ok; ++i) ok = peers::assimpImport(bytes, format.c_str(), nullptr);
    } else if (work == "md2_fill_irrlicht") {
        peers::IrrlichtMd2 md2(bytes, fileName);
        ok = md2.ok();
        for (long i = 0; i < iterations && ok; ++i) ok = md2.next() != nullptr;
    } else if (work == "ms3d_skin_irrlicht") {
        workloads::Ms3dFixture ours(bytes);
        ok = ours.model != nullptr;
        peers::IrrlichtSkinned skinned(bytes, fileName,
                                       ok ? workloads::ms3dPositions(ours.lastKeyFrame()) : std::vector<float>());
        ok = ok && skinned.ok();
        for (long i = 0; i < iterations && ok; ++i) skinned.next();
    } else {
        std::fprintf(stderr, "peer_workload: unknown work %s\n", work.c_str());
        return 2;
    }
    if (!ok) std::fprintf(stderr, "peer_workload: the peer refused %s\n", args.file.c_str());
    return ok ? 0 : 1;
}
