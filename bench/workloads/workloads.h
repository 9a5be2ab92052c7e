// SPDX-License-Identifier: Apache-2.0
// The work our side of the benchmarks measures, as plain functions: the
// comparison (bench/compare) times them beside the peers, and
// model_workload runs them alone, so that an emulator can count the
// instructions they execute on another CPU (bench/arm64-instructions.sh).
#ifndef MODEL_BENCH_WORKLOADS_H
#define MODEL_BENCH_WORKLOADS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testing/ms3d_fill.h"
#include "md2/md2_model.h"
#include "ms3d/ms3d_model.h"
#include "ms3d/skinning.h"

namespace workloads {

// A zero-filled heap block that starts on a 4096-byte boundary. Copy floors
// use two of them so that destination minus source is a multiple of the page
// size: glibc's memcpy runs many times slower on some AMD parts when that
// difference is 1 to 31 bytes past a multiple of 4096.
class PageBuffer {
public:
    PageBuffer() = default;
    explicit PageBuffer(size_t bytes) { resize(bytes); }
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;
    ~PageBuffer();
    void resize(size_t bytes);
    void assign(const std::vector<uint8_t>& bytes);
    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    float* floats() { return reinterpret_cast<float*>(data_); }
    size_t size() const { return size_; }

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// Fractional MD2 animation positions on quarter frames (Irrlicht's MD2 frame
// argument counts quarter frames), none of them on a whole frame or the last.
std::vector<float> md2Positions(int frames);
// Fractional MS3D animation positions in frames, inside the keyed range.
std::vector<float> ms3dPositions(float lastKeyFrame);

// A loaded MD2 model (every frame decoded) with page-aligned output for
// positions and normals; model is null when the loader refuses the bytes.
struct Md2Fixture {
    Md2Model* model = nullptr;
    PageBuffer vertices, normals;
    explicit Md2Fixture(const std::vector<uint8_t>& bytes);
    ~Md2Fixture();
    // The dirty fill with positions and normals at a position.
    void fill(float position);
    // The fill's last step alone: the corners of the pose of the last fill
    // (md2ScatterPose), without the blend.
    void scatter();
};

// A loaded, set-up MS3D model with one page-aligned pair of buffers per
// group; model is null when the loader refuses the bytes.
struct Ms3dFixture {
    Ms3dModel* model = nullptr;
    std::vector<std::unique_ptr<PageBuffer>> storage;
    std::vector<MsGroupBuffers> buffers;
    explicit Ms3dFixture(const std::vector<uint8_t>& bytes);
    ~Ms3dFixture();
    // The animation's length in frames: totalFrames, or the last key time
    // when the file gives none.
    float lastKeyFrame() const;
    // Poses every position once, so that the keys' posing data of every
    // frame measured is stored (as after the animation's first time round).
    void warm(const std::vector<float>& frames);
    // A dirty fill with normals, after setting the frame when setFrame.
    void fill(float frame, bool setFrame);
    // The fill's last step alone: every group's corners (positions and
    // normals) from the vertices and normals the last fill skinned.
    void corners();
};

// A load of the bytes and its release (every MD2 frame decoded); false
// when the loader refuses them.
bool md2Parse(const std::vector<uint8_t>& bytes);
bool ms3dParse(const std::vector<uint8_t>& bytes);

// Ready to draw, as Ms3dModel.load leaves a model: the parse, the joint
// setup, output for every group's positions, normals and texture
// coordinates (fetched once), frame 0 and the first fill; then all of it
// released again. buffers is reused working space.
bool ms3dReady(const std::vector<uint8_t>& bytes, std::vector<MsGroupBuffers>& buffers);
// Ready to draw, as Md2Model.load leaves a model: every frame decoded,
// output for positions, normals and texture coordinates (fetched once), and
// the first fill at frame 0 (the layer's fill: md2FillFitFrame, bounds
// following the pose); then released again.
bool md2Ready(const std::vector<uint8_t>& bytes);

// What a workload runner (model_workload, peer_workload) is asked: WORK FILE
// ITERATIONS, and the file's bytes (FILE "wuson4": Wuson.ms3d with the
// generated skeleton).
struct RunnerArgs {
    std::string work, file;
    long iterations = 0;
    std::vector<uint8_t> bytes;
};
// Reads the runner's arguments; on a wrong count or an unreadable file prints
// why (named after the program) and returns the exit status (2 or 1), else 0.
int readRunnerArgs(int argc, char** argv, const char* program, RunnerArgs* out);

}  // namespace workloads

#endif
