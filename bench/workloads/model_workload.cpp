// SPDX-License-Identifier: Apache-2.0
// model_workload WORK FILE ITERATIONS: runs one of our workloads (the work
// the comparison measures) ITERATIONS times and nothing else, so that an
// instruction-counting emulator can take two runs apart: the difference of
// two iteration counts is what the iterations execute, start-up and set-up
// taken off. FILE "wuson4" is Wuson.ms3d with the generated skeleton.
//
// WORK: md2_parse, md2_ready, md2_fill, ms3d_parse, ms3d_ready, ms3d_frame
// (set frame + fill with normals), ms3d_set_frame, ms3d_fill.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/ms3d_fill.h"
#include "ms3d/keyframes.h"
#include "workloads.h"

int main(int argc, char** argv) {
    workloads::RunnerArgs args;
    if (const int status = workloads::readRunnerArgs(argc, argv, "model_workload", &args)) return status;
    const std::string& work = args.work;
    const std::string& file = args.file;
    const long iterations = args.iterations;
    const std::vector<uint8_t>& bytes = args.bytes;
    bool ok = true;
    if (work == "md2_parse" || work == "ms3d_parse" || work == "md2_ready" || work == "ms3d_ready") {
        std::vector<MsGroupBuffers> buffers;
        for (long i = 0; i < iterations && ok; ++i) {
            if (work == "md2_parse") ok = workloads::md2Parse(bytes);
            if (work == "ms3d_parse") ok = workloads::ms3dParse(bytes);
            if (work == "md2_ready") ok = workloads::md2Ready(bytes);
            if (work == "ms3d_ready") ok = workloads::ms3dReady(bytes, buffers);
        }
    } else if (work == "md2_fill") {
        workloads::Md2Fixture f(bytes);
        ok = f.model != nullptr;
        const std::vector<float> positions = ok ? workloads::md2Positions(f.model->numFrames) : std::vector<float>();
        for (long i = 0; i < iterations && ok; ++i) f.fill(positions[static_cast<size_t>(i) % positions.size()]);
    } else if (work == "ms3d_frame" || work == "ms3d_set_frame" || work == "ms3d_fill") {
        workloads::Ms3dFixture f(bytes);
        ok = f.model != nullptr;
        const std::vector<float> frames = ok ? workloads::ms3dPositions(f.lastKeyFrame()) : std::vector<float>();
        if (ok) f.warm(frames);
        for (long i = 0; i < iterations && ok; ++i) {
            const float frame = frames[static_cast<size_t>(i) % frames.size()];
            if (work == "ms3d_set_frame")
                ms3dPoseAtFrame(f.model, frame);
            else
                f.fill(frame, work == "ms3d_frame");
        }
    } else {
        std::fprintf(stderr, "model_workload: unknown work %s\n", work.c_str());
        return 2;
    }
    if (!ok) std::fprintf(stderr, "model_workload: the loader refused %s\n", file.c_str());
    return ok ? 0 : 1;
}
