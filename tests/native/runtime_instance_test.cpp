// SPDX-License-Identifier: Apache-2.0
// Instances of the public C API against models loaded alone: instances of one
// asset at different frames write, bit for bit, what separately loaded models
// driven as the Java layer drives them write at those frames; cross-fades
// start and end exactly on the plain poses; joint transforms are the matrices
// that skinning applies to fully weighted vertices.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "testing/ms3d_fill.h"
#include "io/zeroed.h"
#include "md2/loader.h"
#include "md2/md2_model.h"
#include "model_runtime.h"
#include "ms3d/keyframes.h"
#include "ms3d/loader.h"
#include "ms3d/shadow.h"
#include "ms3d/skeleton.h"
#include "ms3d/skinning.h"
#include "runtime/runtime.h"
#include "support/model_files.h"
#include "testing/files.h"
#include "testing/md2_writer.h"
#include "testing/ms3d_writer.h"
#include "testing/test_allocator.h"
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define MODEL_MAKE_MEM_DEFINED(p, n) (void)VALGRIND_MAKE_MEM_DEFINED(p, n)
#else
#define MODEL_MAKE_MEM_DEFINED(p, n) (void)0
#endif

namespace {

struct File {
    std::string path;
    bool md2;
};

std::vector<File> files() {
    const std::string samples = std::string(MODEL_SOURCE_DIR) + "/samples/";
    const std::string system = std::string(MODEL_SYSTEM_MODELS) + "/";
    const std::string shared = std::string(MODEL_SHARED_DIR) + "/models/ms3d/";
    return {{samples + "robot.ms3d", false},   {samples + "fish.md2", true},   {system + "MS3D/Wuson.ms3d", false},
            {system + "MD2/faerie.md2", true}, {shared + "ninja.ms3d", false}, {shared + "Woman4.ms3d", false}};
}

// Every stream of every group, as floats.
struct Output {
    std::vector<std::vector<float>> streams[MODEL_STREAM_COUNT];
    float box[6];
};

bool same(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), 4 * a.size()) == 0);
}

void expectSame(const Output& a, const Output& b, const std::string& what) {
    for (int s = 0; s < MODEL_STREAM_COUNT; ++s) {
        ASSERT_EQ(a.streams[s].size(), b.streams[s].size()) << what;
        for (size_t g = 0; g < a.streams[s].size(); ++g)
            EXPECT_TRUE(same(a.streams[s][g], b.streams[s][g])) << what << ": stream " << s << ", group " << g;
    }
    EXPECT_EQ(std::memcmp(a.box, b.box, sizeof a.box), 0) << what << ": bounds";
}

// Binds every stream the asset has into out (sized to fit).
void bindAll(ModelInstance* instance, Output* out) {
    const ModelAsset* asset = modelInstanceAsset(instance);
    for (int s = 0; s < MODEL_STREAM_COUNT; ++s) {
        out->streams[s].assign(modelGroupCount(asset), {});
        for (int32_t g = 0; g < modelGroupCount(asset); ++g) {
            const int32_t floats = modelStreamFloats(asset, g, s);
            if (floats < 0) continue;
            out->streams[s][g].assign(floats, 0.0f);
            ASSERT_EQ(modelInstanceBind(instance, g, s, out->streams[s][g].data(), floats), MODEL_OK);
        }
    }
}

void fillAndBox(ModelInstance* instance, Output* out) {
    modelInstanceFill(instance);
    modelInstanceBounds(instance, out->box);
}

ModelLoadOptions everything(bool fit) {
    ModelLoadOptions o;
    std::memset(&o, 0, sizeof o);
    o.normals = 1;
    o.shadows = 1;
    o.md2BackNormals = 1;
    if (fit) {
        o.md2FitWidth = 3.0f;
        o.md2FitHeight = 5.0f;
    }
    return o;
}

// An MS3D model loaded alone and set to `frame` with the steps of the Java
// layer's Ms3dModel (load, setup, frame 0 and a fill, then the frame and a
// fill), its streams laid out like an instance's.
Output ms3dAlone(const std::vector<uint8_t>& bytes, float frame) {
    Output out;
    Ms3dModel* m = allocZeroed<Ms3dModel>(1);
    const Ms3dLoadOptions lo = {static_cast<int32_t>(bytes.size()), 1};
    EXPECT_EQ(ms3dLoadModelData(m, bytes.data(), static_cast<int32_t>(bytes.size()), &lo), MODEL_LOAD_OK);
    ms3dPrepareJoints(m);
    const int32_t groups = m->numGroups;
    for (auto& s : out.streams) s.assign(groups, {});
    std::vector<MsGroupBuffers> buffers(groups);
    for (int32_t g = 0; g < groups; ++g) {
        const size_t t = m->groups[g].numTriangles;
        out.streams[MODEL_STREAM_POSITIONS][g].assign(9 * t, 0.0f);
        out.streams[MODEL_STREAM_NORMALS][g].assign(9 * t, 0.0f);
        out.streams[MODEL_STREAM_SHADOW_POSITIONS][g].assign(9 * t, 0.0f);
        out.streams[MODEL_STREAM_SHADOW_COLORS][g].assign(12 * t, 0.0f);
        out.streams[MODEL_STREAM_TEXCOORDS][g].assign(m->groups[g].texCoords, m->groups[g].texCoords + 6 * t);
        buffers[g] = {out.streams[MODEL_STREAM_POSITIONS][g].data(), static_cast<int64_t>(9 * t),
                      out.streams[MODEL_STREAM_NORMALS][g].data(), static_cast<int64_t>(9 * t)};
    }
    const MsFillOptions options = {1, 1, 1.0f, 1.0f};
    for (float f : {0.0f, frame}) {
        ms3dPoseAtFrame(m, f);
        m->dirtFlag = 1;
        ms3dFillGroups(m, &options, buffers.data(), groups);
        ms3dApplyShadowHeight(m, 0.5f);
        for (int32_t g = 0; g < groups; ++g) {
            ms3dCopyShadowVertices(m, g, out.streams[MODEL_STREAM_SHADOW_POSITIONS][g].data(), 1 << 30);
            ms3dCopyShadowColors(m, g, out.streams[MODEL_STREAM_SHADOW_COLORS][g].data(), 1 << 30);
        }
    }
    const float box[6] = {m->boundsMin.x, m->boundsMin.y, m->boundsMin.z,
                          m->boundsMax.x, m->boundsMax.y, m->boundsMax.z};
    std::memcpy(out.box, box, sizeof box);
    ms3dReleaseModelData(m);
    return out;
}

// The same for an MD2 model and the steps of the Java layer's Md2Model (with
// its default, outward normals).
Output md2Alone(const std::vector<uint8_t>& bytes, float frame, bool fit) {
    Output out;
    Md2Model* m = allocZeroed<Md2Model>(1);
    const Md2LoadOptions lo = {1, 1, 1, 0};
    EXPECT_EQ(md2LoadModelData(m, bytes.data(), static_cast<int32_t>(bytes.size()), &lo), MODEL_LOAD_OK);
    const size_t t = m->numTriangles;
    for (auto& s : out.streams) s.assign(1, std::vector<float>(9 * t, 0.0f));
    out.streams[MODEL_STREAM_TEXCOORDS][0].assign(m->triangleTexCoords, m->triangleTexCoords + 6 * t);
    out.streams[MODEL_STREAM_SHADOW_COLORS][0].assign(m->shadowColors, m->shadowColors + 12 * t);
    Md2FitOptions options = {1, 1, 1, 1, 0.0f, 0.0f, 0.0f};
    if (fit) options = {1, 1, 1, 1, 3.0f, 5.0f, 1.0f};
    for (float f : {0.0f, frame}) {
        m->currentFrame = f;
        m->dirtFlag = 1;
        md2FillFitFrame(
            m, &options, out.streams[MODEL_STREAM_POSITIONS][0].data(), out.streams[MODEL_STREAM_NORMALS][0].data(),
            out.streams[MODEL_STREAM_SHADOW_POSITIONS][0].data(), out.streams[MODEL_STREAM_BACK_NORMALS][0].data());
    }
    const float box[6] = {m->boundsMin.x, m->boundsMin.y, m->boundsMin.z,
                          m->boundsMax.x, m->boundsMax.y, m->boundsMax.z};
    std::memcpy(out.box, box, sizeof box);
    md2ReleaseModelData(m);
    return out;
}

TEST(RuntimeInstances, InstancesAtDifferentFramesEqualModelsLoadedAloneAtThoseFrames) {
    modelfiles::Missing missing;
    for (const File& file : files()) {
        if (missing.absent(file.path)) continue;
        const std::vector<uint8_t> bytes = testfiles::readFile(file.path);
        for (bool fit : {false, true}) {
            if (fit && !file.md2) continue;
            const ModelLoadOptions options = everything(fit);
            ModelAsset* asset = modelLoad(bytes.data(), bytes.size(), &options, nullptr);
            ASSERT_NE(asset, nullptr) << file.path;
            const float last = modelLastFrame(asset);
            const float frames[2] = {last * 0.3f + 0.25f, last * 0.8f};
            ModelInstance* instances[2] = {modelInstanceCreate(asset), modelInstanceCreate(asset)};
            Output out[2];
            for (int i = 0; i < 2; ++i) bindAll(instances[i], &out[i]);
            for (int i = 0; i < 2; ++i) ASSERT_EQ(modelInstanceSetFrame(instances[i], frames[i]), MODEL_OK);
            // Filled in the other order than posed: each pose is the instance's own.
            for (int i = 1; i >= 0; --i) fillAndBox(instances[i], &out[i]);
            for (int i = 0; i < 2; ++i) {
                const Output alone = file.md2 ? md2Alone(bytes, frames[i], fit) : ms3dAlone(bytes, frames[i]);
                expectSame(out[i], alone, file.path + " at frame " + std::to_string(frames[i]));
            }
            modelRelease(asset);  // before its instances
            for (ModelInstance* instance : instances) modelInstanceRelease(instance);
        }
    }
    MODEL_SKIP_IF_ANY_MISSING(missing);
}

// An instance's output after setting it to frame, through a second instance.
Output plainAt(ModelAsset* asset, float frame) {
    ModelInstance* plain = modelInstanceCreate(asset);
    Output out;
    bindAll(plain, &out);
    EXPECT_EQ(modelInstanceSetFrame(plain, frame), MODEL_OK);
    fillAndBox(plain, &out);
    modelInstanceRelease(plain);
    return out;
}

TEST(RuntimeInstances, CrossFadesStartAndEndOnThePlainPoses) {
    modelfiles::Missing missing;
    for (const File& file : files()) {
        if (missing.absent(file.path)) continue;
        const std::vector<uint8_t> bytes = testfiles::readFile(file.path);
        const ModelLoadOptions options = everything(false);
        ModelAsset* asset = modelLoad(bytes.data(), bytes.size(), &options, nullptr);
        ASSERT_NE(asset, nullptr);
        const float last = modelLastFrame(asset);
        if (last < 4.0f) {
            modelRelease(asset);
            continue;
        }
        ModelInstance* instance = modelInstanceCreate(asset);
        Output out;
        bindAll(instance, &out);
        const float start = std::floor(last * 0.2f) + 0.5f;
        ASSERT_EQ(modelInstanceSetFrame(instance, start), MODEL_OK);
        // Weight 0: the pose faded from.
        ASSERT_EQ(modelInstanceCrossFade(instance, last * 0.5f, last, 1, 1.0), MODEL_OK);
        fillAndBox(instance, &out);
        const Output startPose = plainAt(asset, start);
        expectSame(out, startPose, file.path + ": start of the fade");
        // Half way: neither pose.
        ASSERT_EQ(modelInstanceUpdate(instance, 0.5), MODEL_OK);
        fillAndBox(instance, &out);
        const float middle = modelInstanceFrame(instance);
        const Output newPose = plainAt(asset, middle);
        const std::vector<float>& positions = out.streams[MODEL_STREAM_POSITIONS][0];
        if (!same(startPose.streams[MODEL_STREAM_POSITIONS][0], newPose.streams[MODEL_STREAM_POSITIONS][0])) {
            EXPECT_FALSE(same(positions, newPose.streams[MODEL_STREAM_POSITIONS][0])) << file.path;
        }
        // A fade asked now starts from the blended pose shown.
        const Output blended = out;
        ASSERT_EQ(modelInstanceCrossFade(instance, 0.0f, last * 0.25f, 0, 0.75), MODEL_OK);
        fillAndBox(instance, &out);
        expectSame(out, blended, file.path + ": a fade during a fade starts from the blend");
        // Its end: exactly the new clip at its own elapsed time.
        ASSERT_EQ(modelInstanceUpdate(instance, 0.75), MODEL_OK);
        fillAndBox(instance, &out);
        expectSame(out, plainAt(asset, modelInstanceFrame(instance)), file.path + ": end of the fade");
        modelInstanceRelease(instance);
        modelRelease(asset);
    }
    MODEL_SKIP_IF_ANY_MISSING(missing);
}

// A fully weighted vertex (one joint, weight 100) is moved by its joint alone:
// the fill's position is the joint transform applied to the vertex in the
// joint's bind space, and the skin palette applied to the bind-pose vertex.
TEST(RuntimeInstances, JointTransformsMoveFullyWeightedVerticesAsTheFillDoes) {
    const std::string path = std::string(MODEL_SHARED_DIR) + "/models/ms3d/ninja.ms3d";
    MODEL_SKIP_IF_MISSING(path);
    const std::vector<uint8_t> bytes = testfiles::readFile(path);
    ModelAsset* asset = modelLoad(bytes.data(), bytes.size(), nullptr, nullptr);
    ASSERT_NE(asset, nullptr);
    const Ms3dModel* model = asset->ms3d;
    const int32_t joints = modelJointCount(asset);
    ASSERT_GT(joints, 0);
    ModelInstance* instance = modelInstanceCreate(asset);
    Output out;
    bindAll(instance, &out);
    for (float scaleX : {1.0f, 2.0f}) {
        ASSERT_EQ(modelInstanceSetScale(instance, scaleX, 1.0f / scaleX), MODEL_OK);
        ASSERT_EQ(modelInstanceSetFrame(instance, modelLastFrame(asset) * 0.6f), MODEL_OK);
        modelInstanceFill(instance);
        std::vector<float> palette(12 * joints);
        ASSERT_EQ(modelInstanceSkinPalette(instance, palette.data(), palette.size()), MODEL_OK);
        int32_t checked = 0;
        for (int32_t g = 0; g < model->numGroups; ++g) {
            const Ms3dGroup& group = model->groups[g];
            for (int32_t t = 0; t < group.numTriangles; ++t) {
                for (int k = 0; k < 3; ++k) {
                    const Ms3dVertex& v = model->vertices[model->triangles[group.triangleIndices[t]].vertexIndices[k]];
                    uint8_t joint[4];
                    float weight[4];
                    if (ms3dVertexInfluences(&v, model->numJoints, joint, weight) != 1 || weight[0] != 1.0f) continue;
                    float m[16], bind[16];
                    ASSERT_EQ(modelInstanceJointTransform(instance, joint[0], m), MODEL_OK);
                    ASSERT_EQ(modelBindTransform(asset, joint[0], bind), MODEL_OK);
                    // The vertex in the joint's bind space: transpose(R) (p - t).
                    float d[3], local[3];
                    for (int r = 0; r < 3; ++r) d[r] = v.vertex[r] - bind[12 + r];
                    for (int r = 0; r < 3; ++r)
                        local[r] = (d[0] * bind[4 * r] + d[1] * bind[4 * r + 1]) + d[2] * bind[4 * r + 2];
                    const float* p = palette.data() + 12 * joint[0];
                    const float* filled = out.streams[MODEL_STREAM_POSITIONS][g].data() + 9 * t + 3 * k;
                    for (int r = 0; r < 3; ++r) {
                        const float byJoint =
                            ((m[r] * local[0] + m[4 + r] * local[1]) + m[8 + r] * local[2]) + m[12 + r];
                        const float byPalette =
                            ((p[4 * r] * v.vertex[0] + p[4 * r + 1] * v.vertex[1]) + p[4 * r + 2] * v.vertex[2]) +
                            p[4 * r + 3];
                        const float tolerance = 1e-4f * (1.0f + std::fabs(filled[r]));
                        ASSERT_NEAR(byJoint, filled[r], tolerance) << "joint " << int(joint[0]) << " axis " << r;
                        ASSERT_NEAR(byPalette, filled[r], tolerance) << "joint " << int(joint[0]) << " axis " << r;
                    }
                    ++checked;
                }
            }
        }
        EXPECT_GT(checked, 100);
    }
    modelInstanceRelease(instance);
    modelRelease(asset);
}

// A new instance shows its asset's fresh pose, neither worked out nor copied:
// the joints sampled at frame 0 and chained from zeroed matrices. Its joint
// queries and its first fill give what that pose gives (and what a model
// loaded alone fills at frame 0), and so does every later pose, which chains
// onto the matrices of the pose before wherever a parent is listed after its
// child.
TEST(RuntimeInstances, ANewInstanceHoldsThePoseWorkedOutAtFrameZero) {
    ms3dw::Model childFirst = ms3dw::sampleModel();
    std::swap(childFirst.joints[0], childFirst.joints[1]);
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {{"a child listed before its parent", ms3dw::write(childFirst)}};
    modelfiles::Missing missing;
    for (const File& file : files())
        if (!file.md2 && !missing.absent(file.path)) cases.push_back({file.path, testfiles::readFile(file.path)});
    for (const Case& c : cases) {
        const ModelLoadOptions options = everything(false);
        ModelAsset* asset = modelLoad(c.bytes.data(), c.bytes.size(), &options, nullptr);
        ASSERT_NE(asset, nullptr) << c.name;
        const Ms3dModel* model = asset->ms3d;
        const int32_t joints = model->numJoints;
        std::vector<MsJointSample> samples(joints);
        std::vector<matrix3x4> global(joints, matrix3x4{});
        ModelInstance* instance = modelInstanceCreate(asset);
        Output out;
        bindAll(instance, &out);
        const float last = modelLastFrame(asset);
        for (float frame : {0.0f, last * 0.4f + 0.25f, last * 0.9f}) {
            if (frame != 0.0f) {
                ASSERT_EQ(modelInstanceSetFrame(instance, frame), MODEL_OK);
            }
            EXPECT_EQ(modelInstanceFrame(instance), frame) << c.name;
            for (int32_t j = 0; j < joints; ++j) ms3dSampleJoint(&model->joints[j], nullptr, frame, &samples[j]);
            ms3dChainSkeleton(model, samples.data(), global.data());
            for (int32_t j = 0; j < joints; ++j) {
                float expected[16], got[16];
                modelColumnMajor(&global[j], 1.0f, 1.0f, expected);
                ASSERT_EQ(modelInstanceJointTransform(instance, j, got), MODEL_OK);
                EXPECT_EQ(std::memcmp(expected, got, sizeof got), 0) << c.name << ": joint " << j << " at " << frame;
            }
            ASSERT_EQ(modelInstanceFill(instance), 1) << c.name;
            modelInstanceBounds(instance, out.box);
            if (frame == 0.0f && c.name != cases[0].name) {
                expectSame(out, ms3dAlone(c.bytes, 0.0f), c.name + ": the first fill");
            }
        }
        modelInstanceRelease(instance);
        modelRelease(asset);
    }
    MODEL_SKIP_IF_ANY_MISSING(missing);
}

}  // namespace

namespace {

// Creating an instance either succeeds or gives null, whichever allocation
// fails; once made, an instance poses, plays and fills with every allocation
// failing (and allocates nothing), and writes what it writes with memory to
// spare. The asset's allocator sees every allocation.
TEST(RuntimeInstances, InstancesAllocateOnlyWhenMadeAndSurviveMemoryRunningOut) {
    for (const File& file : files()) {
        if (!modelfiles::present(file.path)) continue;
        const std::vector<uint8_t> bytes = testfiles::readFile(file.path);
        const ModelLoadOptions options = everything(false);
        TestAllocator memory;
        ModelAsset* asset = modelLoadWith(bytes.data(), bytes.size(), &options, memory.get(), nullptr);
        ASSERT_NE(asset, nullptr);
        const int64_t assetBlocks = memory.live();
        int made = 0;
        for (int64_t n = 0; n < 4; ++n) {
            memory.failAfter = memory.allocations() + n;
            ModelInstance* instance = modelInstanceCreate(asset);
            made += instance != nullptr;
            modelInstanceRelease(instance);
            EXPECT_EQ(memory.live(), assetBlocks) << file.path << ", " << n;
        }
        memory.failAfter = -1;
        EXPECT_GT(made, 0) << file.path;
        Output out[2];
        ModelInstance* instances[2] = {modelInstanceCreate(asset), modelInstanceCreate(asset)};
        for (int i = 0; i < 2; ++i) bindAll(instances[i], &out[i]);
        const float last = modelLastFrame(asset);
        const int64_t allocations = memory.allocations();
        for (int i = 0; i < 2; ++i) {
            if (i == 1) memory.failAfter = 0;
            ASSERT_EQ(modelInstancePlay(instances[i], 0.0f, last, 1), MODEL_OK);
            ASSERT_EQ(modelInstanceUpdate(instances[i], 0.3), MODEL_OK);
            ASSERT_EQ(modelInstanceCrossFade(instances[i], last * 0.5f, last, 0, 0.5), MODEL_OK);
            ASSERT_EQ(modelInstanceUpdate(instances[i], 0.2), MODEL_OK);
            ASSERT_EQ(modelInstanceCrossFade(instances[i], 0.0f, last * 0.5f, 1, 0.5), MODEL_OK);
            ASSERT_EQ(modelInstanceUpdate(instances[i], 0.1), MODEL_OK);
            ASSERT_EQ(modelInstanceFill(instances[i]), 1);
            modelInstanceBounds(instances[i], out[i].box);
        }
        EXPECT_EQ(memory.allocations(), allocations) << file.path << ": playing allocated";
        expectSame(out[0], out[1], file.path + ": without memory");
        for (ModelInstance* instance : instances) modelInstanceRelease(instance);
        modelRelease(asset);
        EXPECT_EQ(memory.live(), 0) << file.path;
    }
}

}  // namespace

namespace {

// What one instance writes over a playback sequence, as a hash of every
// float it filled.
uint64_t playSequence(ModelAsset* asset, int seed) {
    ModelInstance* instance = modelInstanceCreate(asset);
    Output out;
    bindAll(instance, &out);
    const float last = modelLastFrame(asset);
    uint64_t hash = 1469598103934665603ull;
    modelInstancePlay(instance, 0.0f, last, 1);
    for (int step = 0; step < 40; ++step) {
        if (step % 13 == 5) modelInstanceCrossFade(instance, last * 0.25f, last * 0.75f, step % 2, 0.3);
        modelInstanceUpdate(instance, 0.01 * (1 + (seed + step) % 7));
        modelInstanceFill(instance);
        for (const auto& stream : out.streams)
            for (const std::vector<float>& group : stream)
                for (float f : group) {
                    uint32_t bits;
                    std::memcpy(&bits, &f, 4);
                    hash = (hash ^ bits) * 1099511628211ull;
                }
    }
    modelInstanceRelease(instance);
    return hash;
}

// A hash of every byte of the heap blocks an asset holds (each block whole,
// as the allocator sized it), for telling whether anything wrote them.
uint64_t assetBytes(const ModelAsset* asset) {
    uint64_t hash = 14695981039346656037ull;
    auto block = [&](const void* p) {
        if (p == nullptr) return;
        const uint8_t* b = static_cast<const uint8_t*>(p);
        const size_t n = malloc_usable_size(const_cast<void*>(p));
        // Padding between a block's arrays and the allocator's slack are never
        // written: under memcheck they count as defined here, since only
        // whether they change matters.
        MODEL_MAKE_MEM_DEFINED(b, n);
        for (size_t i = 0; i < n; ++i) hash = (hash ^ b[i]) * 1099511628211ull;
    };
    block(asset->inverseBind);
    block(asset->freshSamples);
    block(asset->freshGlobal);
    block(asset->clips);
    block(asset->clipNames);
    if (const Ms3dModel* m = asset->ms3d) {
        block(m);
        block(m->vertices);
        block(m->triangles);
        block(m->groups);
        for (int32_t g = 0; g < m->numGroups; ++g) {
            block(m->groups[g].triangleIndices);
            block(m->groups[g].texCoords);
        }
        block(m->materials);
        block(m->joints);
        for (int32_t j = 0; j < m->numJoints; ++j) {
            block(m->joints[j].keyFramesRot);
            block(m->joints[j].keyFramesTrans);
            block(m->joints[j].tangents);
        }
        block(m->keyframeData);
        block(m->keyMemo.entries);
        block(m->skinCache);
    }
    if (const Md2Model* m = asset->md2) {
        block(m);
        block(m->frames);
        block(m->frameData);
        block(m->triangles);
        block(m->triangleTexCoords);
    }
    return hash;
}

// Instances of one asset played on several threads at once write what they
// write one after another (the posing data worked out on first use
// included: each thread starts on a freshly loaded asset), and none of them
// writes the asset: each keeps what it works out in its own memory.
TEST(RuntimeInstances, InstancesOfOneAssetOnSeveralThreadsWriteWhatOneThreadWritesAndNeverTheAsset) {
    modelfiles::Missing missing;
    for (const File& file : files()) {
        if (missing.absent(file.path)) continue;
        const std::vector<uint8_t> bytes = testfiles::readFile(file.path);
        const ModelLoadOptions options = everything(false);
        constexpr int kThreads = 6;
        uint64_t alone[kThreads], together[kThreads];
        ModelAsset* first = modelLoad(bytes.data(), bytes.size(), &options, nullptr);
        for (int t = 0; t < kThreads; ++t) alone[t] = playSequence(first, t);
        modelRelease(first);
        ModelAsset* shared = modelLoad(bytes.data(), bytes.size(), &options, nullptr);
        const uint64_t loaded = assetBytes(shared);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) threads.emplace_back([&, t] { together[t] = playSequence(shared, t); });
        for (std::thread& t : threads) t.join();
        EXPECT_EQ(assetBytes(shared), loaded) << file.path << ": posing and filling instances wrote the asset";
        modelRelease(shared);
        for (int t = 0; t < kThreads; ++t) EXPECT_EQ(alone[t], together[t]) << file.path << ", thread " << t;
    }
    MODEL_SKIP_IF_ANY_MISSING(missing);
}

}  // namespace

namespace {

// The clips that MD2 frame names make: runs of one base with numbers that
// follow by 1, a base shared by several runs numbered 1, 2, ... in order;
// and a file of many frames, each its own run of one base, loads in time
// (no comparison of every pair of runs).
TEST(RuntimeInstances, Md2FrameNamesMakeNamedClips) {
    const struct {
        std::vector<std::string> names;
        const char* clips;
    } cases[] = {
        {{"walk1", "walk2", "walk3"}, "walk[0..2]"},
        {{"a1", "a3", "a4"}, "a1[0..0] a2[1..2]"},  // a gap in the numbers starts a new run
        {{"run9", "run10", "jump1", "run11"}, "run1[0..1] jump[2..2] run2[3..3]"},
        {{"idle", "idle", "x7"}, "idle1[0..0] idle2[1..1] x[2..2]"},  // no number: each frame alone
        {{"", "1", "2"}, "1[0..0] 2[1..2]"},
        {{"t999999999999999", "t1"}, "t1[0..0] t2[1..1]"},
        {{"b", "a1", "b", "a1", "ab"}, "b1[0..0] a1[1..1] b2[2..2] a2[3..3] ab[4..4]"},
    };
    for (const auto& c : cases) {
        md2w::Model model = md2w::sampleModel();
        const md2w::Frame frame = model.frames[0];
        model.frames.assign(c.names.size(), frame);
        for (size_t f = 0; f < c.names.size(); ++f) model.frames[f].name = c.names[f];
        const std::vector<uint8_t> bytes = md2w::write(model);
        ModelAsset* asset = modelLoad(bytes.data(), bytes.size(), nullptr, nullptr);
        ASSERT_NE(asset, nullptr);
        std::string got;
        for (int32_t i = 0; i < modelClipCount(asset); ++i) {
            ModelClip clip;
            ASSERT_EQ(modelClip(asset, i, &clip), MODEL_OK);
            if (!got.empty()) got += ' ';
            got += std::string(clip.name) + "[" + std::to_string(static_cast<int>(clip.firstFrame)) + ".." +
                   std::to_string(static_cast<int>(clip.lastFrame)) + "]";
        }
        EXPECT_EQ(got, c.clips);
        modelRelease(asset);
    }
    md2w::Model many = md2w::sampleModel();
    const md2w::Frame frame = many.frames[0];
    many.frames.assign(60000, frame);
    for (size_t f = 0; f < many.frames.size(); ++f) many.frames[f].name = f % 2 ? "odd" : "even";
    const std::vector<uint8_t> bytes = md2w::write(many);
    ModelAsset* asset = modelLoad(bytes.data(), bytes.size(), nullptr, nullptr);
    ASSERT_NE(asset, nullptr);
    ASSERT_EQ(modelClipCount(asset), 60000);
    ModelClip last;
    ASSERT_EQ(modelClip(asset, 59999, &last), MODEL_OK);
    EXPECT_STREQ(last.name, "odd30000");
    modelRelease(asset);
}

}  // namespace
