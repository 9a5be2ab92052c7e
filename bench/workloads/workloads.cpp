// SPDX-License-Identifier: Apache-2.0
// Our loaders and fills, called through the plain C++ core that the JNI glue
// calls.
#include "testing/ms3d_fill.h"
#include "workloads.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "md2/loader.h"
#include "ms3d/keyframes.h"
#include "ms3d/loader.h"
#include "ms3d/queries.h"
#include "ms3d/skeleton.h"
#include "testing/generated_models.h"

namespace workloads {

PageBuffer::~PageBuffer() { std::free(data_); }

// The old block goes before the new one is allocated, so earlier contents are lost and pointers
// taken from data() or floats() become stale. size_ keeps the requested count, not the rounded
// one.
void PageBuffer::resize(size_t bytes) {
    std::free(data_);
    size_ = bytes;
    // aligned_alloc wants a size that is a multiple of the alignment: 4097 bytes become 8192, and
    // a request for 0 still asks for one page.
    const size_t rounded = bytes ? (bytes + 4095) / 4096 * 4096 : 4096;
    data_ = static_cast<uint8_t*>(std::aligned_alloc(4096, rounded));
    std::memset(data_, 0, rounded);
}

void PageBuffer::assign(const std::vector<uint8_t>& bytes) {
    resize(bytes.size());
    // An empty vector may hand out a null pointer, which memcpy must not receive even for zero
    // bytes.
    if (!bytes.empty()) std::memcpy(data_, bytes.data(), bytes.size());
}

std::vector<float> md2Positions(int frames) {
    std::vector<float> out;
    // With one frame there is nothing to blend, and the modulo below would divide by zero.
    if (frames < 2) {
        out.push_back(0.0f);
        return out;
    }
    for (int j = 0; j < 16; ++j) {
        // whole stays at or below frames - 2, so the frame after it exists too. With 20 frames, j
        // = 1 gives 28 % 19 = 9 and two quarters, hence 9.5.
        const int whole = (j * 23 + 5) % (frames - 1);
        const int quarters = 1 + j % 3;  // .25, .5, .75
        out.push_back(static_cast<float>(whole) + 0.25f * static_cast<float>(quarters));
    }
    return out;
}

std::vector<float> ms3dPositions(float lastKeyFrame) {
    std::vector<float> out;
    for (int j = 0; j < 16; ++j) {
        // Fractions of golden-ratio multiples spread over the range without clustering: 0.618,
        // 0.236, 0.854 and so on.
        const double u = std::fmod(0.618034 * (j + 1), 1.0);
        // For lastKeyFrame of at least 2 the result runs from 1.37 up to lastKeyFrame - 0.63. With
        // 30, j = 0 gives 1 + 0.618 * 28 + 0.37, about 18.68.
        out.push_back(static_cast<float>(1.0 + u * (lastKeyFrame - 2.0)) + 0.37f);
    }
    return out;
}

namespace {

const Md2LoadOptions kMd2Load = {1, 0, 0, 0};
const MsFillOptions kMsFill = {1, 0, 1.0f, 1.0f};

}  // namespace

Md2Fixture::Md2Fixture(const std::vector<uint8_t>& bytes) {
    model = static_cast<Md2Model*>(std::calloc(1, sizeof(Md2Model)));
    if (md2LoadModelData(model, bytes.data(), static_cast<int32_t>(bytes.size()), &kMd2Load) != MODEL_LOAD_OK) {
        md2ReleaseModelData(model);
        // The destructor releases model again, so the pointer must not outlive this release.
        model = nullptr;
        return;
    }
    // Sizes are in bytes: 3 corners of 3 floats of 4 bytes make 36 per triangle, so 100 triangles
    // take 3600.
    vertices.resize(static_cast<size_t>(model->numTriangles) * 36);
    normals.resize(static_cast<size_t>(model->numTriangles) * 36);
}

Md2Fixture::~Md2Fixture() { md2ReleaseModelData(model); }

// Needs a loaded model, since a refused load leaves model null and it is dereferenced here.
void Md2Fixture::fill(float position) {
    model->currentFrame = position;
    model->dirtFlag = 1;
    md2FillFrame(model, 1, 1.0f, 1.0f, vertices.floats(), normals.floats());
}

void Md2Fixture::scatter() {
    const Md2PoseState pose = md2RecordPose(model);
    md2ScatterPose(model, &pose, vertices.floats(), normals.floats(), nullptr, nullptr, 0.0f);
}

Ms3dFixture::Ms3dFixture(const std::vector<uint8_t>& bytes) {
    model = static_cast<Ms3dModel*>(std::calloc(1, sizeof(Ms3dModel)));
    const int32_t size = static_cast<int32_t>(bytes.size());
    const Ms3dLoadOptions loadOptions = {size, 0};
    if (ms3dLoadModelData(model, bytes.data(), size, &loadOptions) != MODEL_LOAD_OK) {
        ms3dReleaseModelData(model);
        model = nullptr;
        return;
    }
    ms3dPrepareJoints(model);
    for (int32_t g = 0; g < model->numGroups; ++g) {
        // Nine floats per triangle for positions and as many for normals. A group without
        // triangles still gets its pair, which keeps buffers[g] matched to group g, as corners()
        // relies on.
        const size_t floats = 9u * model->groups[g].numTriangles;
        storage.push_back(std::make_unique<PageBuffer>(floats * 4));
        storage.push_back(std::make_unique<PageBuffer>(floats * 4));
        MsGroupBuffers b;
        // storage holds pointers to the blocks, so its growth in later rounds moves no block and
        // these raw addresses stay valid. Capacities count floats, whereas PageBuffer sizes count
        // bytes.
        b.vertices = storage[storage.size() - 2]->floats();
        b.vertexCapacity = static_cast<int64_t>(floats);
        b.normals = storage.back()->floats();
        b.normalCapacity = static_cast<int64_t>(floats);
        buffers.push_back(b);
    }
}

Ms3dFixture::~Ms3dFixture() { ms3dReleaseModelData(model); }

float Ms3dFixture::lastKeyFrame() const {
    if (model->totalFrames > 0) return static_cast<float>(model->totalFrames);
    // The fallback takes the latest final key over both tracks of every joint. It reads just the
    // last element of each track, so it relies on keys in ascending time; a model without keys
    // yields 0.
    float last = 0.0f;
    for (int32_t j = 0; j < model->numJoints; ++j) {
        const Ms3dJoint& joint = model->joints[j];
        if (joint.numKeyFramesRot) last = std::max(last, joint.keyFramesRot[joint.numKeyFramesRot - 1].time);
        if (joint.numKeyFramesTrans) last = std::max(last, joint.keyFramesTrans[joint.numKeyFramesTrans - 1].time);
    }
    return last;
}

void Ms3dFixture::warm(const std::vector<float>& frames) {
    for (const float frame : frames) ms3dPoseAtFrame(model, frame);
}

void Ms3dFixture::fill(float frame, bool setFrame) {
    // Without setFrame the argument is ignored and the pose set last is filled again.
    if (setFrame) ms3dPoseAtFrame(model, frame);
    model->dirtFlag = 1;
    ms3dFillGroups(model, &kMsFill, buffers.data(), static_cast<int32_t>(buffers.size()));
}

void Ms3dFixture::corners() {
    for (int32_t g = 0; g < model->numGroups; ++g)
        ms3dFillGroup(model, &kMsFill, g, buffers[static_cast<size_t>(g)].vertices,
                      buffers[static_cast<size_t>(g)].normals);
}

bool md2Parse(const std::vector<uint8_t>& bytes) {
    Md2Model* model = static_cast<Md2Model*>(std::calloc(1, sizeof(Md2Model)));
    // The status is kept in a local because the model is released before the result is returned.
    const ModelLoadStatus status = md2LoadModelData(model, bytes.data(), static_cast<int32_t>(bytes.size()), &kMd2Load);
    md2ReleaseModelData(model);
    return status == MODEL_LOAD_OK;
}

bool ms3dParse(const std::vector<uint8_t>& bytes) {
    const int32_t size = static_cast<int32_t>(bytes.size());
    Ms3dModel* model = static_cast<Ms3dModel*>(std::calloc(1, sizeof(Ms3dModel)));
    const Ms3dLoadOptions loadOptions = {size, 0};
    const int result = ms3dLoadModelData(model, bytes.data(), size, &loadOptions);
    ms3dReleaseModelData(model);
    return result == MODEL_LOAD_OK;
}

bool ms3dReady(const std::vector<uint8_t>& bytes, std::vector<MsGroupBuffers>& buffers) {
    const int32_t size = static_cast<int32_t>(bytes.size());
    const Ms3dLoadOptions loadOptions = {size, 0};
    Ms3dModel* model = static_cast<Ms3dModel*>(std::calloc(1, sizeof(Ms3dModel)));
    if (ms3dLoadModelData(model, bytes.data(), size, &loadOptions) != MODEL_LOAD_OK) {
        ms3dReleaseModelData(model);
        return false;
    }
    ms3dPrepareJoints(model);
    // Shrinking a vector keeps its capacity, so repeated calls with the same model allocate this
    // array once.
    buffers.resize(static_cast<size_t>(model->numGroups));
    // One block serves all groups, at 9 position, 9 normal and 6 texture floats per triangle. The
    // groups' triangles must therefore add up to no more than model->numTriangles. The extra byte
    // keeps the request above zero for a model without triangles.
    float* out = static_cast<float*>(std::malloc(24u * model->numTriangles * sizeof(float) + 1));
    float* next = out;
    for (int32_t g = 0; g < model->numGroups; ++g) {
        const Ms3dGroup& group = model->groups[g];
        const int64_t floats = 9 * static_cast<int64_t>(group.numTriangles);
        // For a first group of 2 triangles, positions start at float 0, normals at 18 and texture
        // coordinates at 36; the next group starts at 48.
        buffers[static_cast<size_t>(g)] = {next, floats, next + floats, floats};
        std::memcpy(next + 2 * floats, group.texCoords, 6u * group.numTriangles * sizeof(float));
        next += 24 * static_cast<int64_t>(group.numTriangles);
    }
    ms3dPoseAtFrame(model, 0.0f);
    model->dirtFlag = 1;
    ms3dFillGroups(model, &kMsFill, buffers.data(), static_cast<int32_t>(buffers.size()));
    // The pointers left in buffers are stale from here on; a caller may reuse the vector but not
    // what its entries point to.
    std::free(out);
    ms3dReleaseModelData(model);
    return true;
}

bool md2Ready(const std::vector<uint8_t>& bytes) {
    const Md2FitOptions fit = {1, 0, 0, 1, 0.0f, 0.0f, 0.0f};
    Md2Model* model = static_cast<Md2Model*>(std::calloc(1, sizeof(Md2Model)));
    if (md2LoadModelData(model, bytes.data(), static_cast<int32_t>(bytes.size()), &kMd2Load) != MODEL_LOAD_OK) {
        md2ReleaseModelData(model);
        return false;
    }
    const size_t triangles = static_cast<size_t>(model->numTriangles);
    // Unlike the per-group layout of ms3dReady, each attribute is one run over the whole mesh: for
    // 100 triangles, normals start at float 900, texture coordinates at 1800, and the end is 2400.
    float* out = static_cast<float*>(std::malloc(24u * triangles * sizeof(float) + 1));
    std::memcpy(out + 18 * triangles, model->triangleTexCoords, 6u * triangles * sizeof(float));
    model->currentFrame = 0.0f;
    model->dirtFlag = 1;
    md2FillFitFrame(model, &fit, out, out + 9 * triangles, nullptr, nullptr);
    std::free(out);
    md2ReleaseModelData(model);
    return true;
}

int readRunnerArgs(int argc, char** argv, const char* program, RunnerArgs* out) {
    // The program name counts as the first of the four. A wrong count leaves out untouched, while
    // status 1 comes after its fields are set.
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s WORK FILE ITERATIONS\n", program);
        return 2;
    }
    out->work = argv[1];
    out->file = argv[2];
    // Text that does not start with a number gives 0, and characters after the digits are ignored.
    out->iterations = std::strtol(argv[3], nullptr, 10);
    out->bytes = out->file == "wuson4" ? genmodels::riggedWuson(MODEL_SYSTEM_MODELS) : genmodels::readFile(out->file);
    // A file that exists but holds no bytes is reported the same way as one that cannot be opened.
    if (out->bytes.empty()) {
        std::fprintf(stderr, "%s: cannot read %s\n", program, out->file.c_str());
        return 1;
    }
    return 0;
}

}  // namespace workloads
