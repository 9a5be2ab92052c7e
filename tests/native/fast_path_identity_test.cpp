// SPDX-License-Identifier: Apache-2.0
// The per-frame fills against straightforward references, bit for bit.
//
// The MS3D and MD2 fills are tuned for speed (cached per-vertex data, four
// lanes at a time, wide copies); their results must still be exactly those of
// the operation-by-operation definition. The references below are that
// definition written plainly: the MS3D one on the exported transformVertex and
// transformNormal, the MD2 one as scalar loops. Both run on real files and on
// generated models (Wuson.ms3d with a generated four-influence skeleton,
// grids of 1k and 8k triangles) over many frames, option sets and scales, and
// every output float, every cached position and every bound is compared as
// bits.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "math/kernel_forms.h"
#include "testing/ms3d_fill.h"
#include "md2/frame_decode.h"
#include "md2/loader.h"
#include "md2/md2_model.h"
#include "ms3d/keyframes.h"
#include "ms3d/loader.h"
#include "ms3d/queries.h"
#include "ms3d/skeleton.h"
#include "ms3d/skinning.h"
#include "ms3d/skinning_cache.h"
#include "ms3d/skinning_kernel.h"
#include "support/model_files.h"
#include "testing/generated_models.h"
#include "testing/md2_writer.h"
#include "testing/ms3d_pose_reference.h"

namespace {

bool sameBits(const void* a, const void* b, size_t bytes) { return bytes == 0 || std::memcmp(a, b, bytes) == 0; }
bool sameBits(float a, float b) { return std::memcmp(&a, &b, 4) == 0; }
bool sameBits(const vector3f& a, const vector3f& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(const matrix3x4& a, const matrix3x4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// ---- MS3D ------------------------------------------------------------------

struct Ms3dCase {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The shared folder's models when they are there (the others noted in
// `missing`), Debian's and generated ones.
std::vector<Ms3dCase> ms3dCases(modelfiles::Missing& missing) {
    std::vector<Ms3dCase> cases;
    const std::string shared = std::string(MODEL_SHARED_DIR) + "/models/ms3d/";
    const std::string system = std::string(MODEL_SYSTEM_MODELS) + "/MS3D/";
    for (const char* f : {"ninja.ms3d", "TBone.ms3d", "Woman4.ms3d"})
        if (!missing.absent(shared + f)) cases.push_back({f, genmodels::readFile(shared + f)});
    for (const char* f : {"Wuson.ms3d", "jeep1.ms3d"}) cases.push_back({f, genmodels::readFile(system + f)});
    cases.push_back({"Wuson with a four-influence skeleton", genmodels::riggedWuson(MODEL_SYSTEM_MODELS)});
    // Every influence rule at once: no extras, (60, 40, 0), (30, 30, 30) with
    // a missing fourth joint, (0, 100, 0), a joint index of 255 or 200.
    cases.push_back({"skeletal fixture", ms3dw::write(ms3dref::skeletalFixture())});
    cases.push_back({"1k grid", genmodels::ms3dGrid(1024)});
    cases.push_back({"8k grid", genmodels::ms3dGrid(8192)});
    return cases;
}

// A loaded, set-up record. A reference record (`reference`) poses its joints
// from the keys, as defined, without the data that setup derives for posing.
struct Ms3dRecord {
    Ms3dModel* model = nullptr;
    Ms3dRecord(const std::vector<uint8_t>& bytes, bool shadow, bool reference = false) {
        model = static_cast<Ms3dModel*>(std::calloc(1, sizeof(Ms3dModel)));
        const int32_t size = static_cast<int32_t>(bytes.size());
        const Ms3dLoadOptions loadOptions = {size, shadow ? 1 : 0};
        if (ms3dLoadModelData(model, bytes.data(), size, &loadOptions) != MODEL_LOAD_OK) {
            ms3dReleaseModelData(model);
            model = nullptr;
            return;
        }
        ms3dPrepareJoints(model);
        if (reference) ms3dReleaseKeyframes(model);
    }
    ~Ms3dRecord() { ms3dReleaseModelData(model); }
};

struct Ms3dOut {
    std::vector<std::vector<float>> vertices, normals;
    std::vector<MsGroupBuffers> buffers;
    explicit Ms3dOut(const Ms3dModel& m) {
        for (int g = 0; g < m.numGroups; ++g) {
            vertices.emplace_back(9 * m.groups[g].numTriangles + 1, -5.0f);
            normals.emplace_back(9 * m.groups[g].numTriangles + 1, -5.0f);
        }
        for (int g = 0; g < m.numGroups; ++g)
            buffers.push_back({vertices[g].data(), static_cast<int64_t>(vertices[g].size() - 1), normals[g].data(),
                               static_cast<int64_t>(normals[g].size() - 1)});
    }
};

// The fill as defined: every vertex through transformVertex, every corner
// normal through transformNormal, box, floor and sphere in the defined order.
// The box and floor start from +inf and -inf where their start is a seed
// (99999 or 65535, negated for a maximum), unless a coordinate is not finite;
// an axis that no vertex entered keeps its start.
void referenceMs3dFill(Ms3dModel* m, const MsFillOptions& o, Ms3dOut* out) {
    if (m->dirtFlag == 0) return;
    if (o.scaleX > 0 && o.scaleY > 0) {
        m->boundsDirtFlag = 1;
        m->boundsMin = vector3f{99999.0f, 99999.0f, 99999.0f};
        m->boundsMax = vector3f{-99999.0f, -99999.0f, -99999.0f};
    }
    m->floorY = 65535.0f;
    bool finite = true;
    for (int v = 0; v < m->numVertices; ++v) {
        vector3f p;
        transformVertex(m, &m->vertices[v], &p);
        if (o.scaleX > 0) p.x = o.scaleX * p.x;
        if (o.scaleY > 0) p.y = o.scaleY * p.y;
        m->skinnedVertices[v] = p;
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    }
    const vector3f startMin = m->boundsMin, startMax = m->boundsMax;
    const float startFloor = m->floorY;
    auto seed = [](float s) { return s == 99999.0f || s == 65535.0f; };
    if (finite) {
        for (float* c : {&m->boundsMin.x, &m->boundsMin.y, &m->boundsMin.z, &m->floorY})
            if (seed(*c)) *c = std::numeric_limits<float>::infinity();
        for (float* c : {&m->boundsMax.x, &m->boundsMax.y, &m->boundsMax.z})
            if (seed(-*c)) *c = -std::numeric_limits<float>::infinity();
    }
    for (int v = 0; v < m->numVertices; ++v) {
        const vector3f p = m->skinnedVertices[v];
        if (m->boundsDirtFlag) {
            if (m->boundsMin.x > p.x) m->boundsMin.x = p.x;
            if (m->boundsMin.y > p.y) m->boundsMin.y = p.y;
            if (m->boundsMin.z > p.z) m->boundsMin.z = p.z;
            if (!(m->boundsMax.x > p.x)) m->boundsMax.x = p.x;
            if (!(m->boundsMax.y > p.y)) m->boundsMax.y = p.y;
            if (!(m->boundsMax.z > p.z)) m->boundsMax.z = p.z;
        }
        if (m->floorY > p.y) m->floorY = p.y;
    }
    const float inf = std::numeric_limits<float>::infinity();
    const float* starts[] = {&startMin.x, &startMin.y, &startMin.z, &startFloor, &startMax.x, &startMax.y, &startMax.z};
    float* ends[] = {&m->boundsMin.x, &m->boundsMin.y, &m->boundsMin.z, &m->floorY,
                     &m->boundsMax.x, &m->boundsMax.y, &m->boundsMax.z};
    for (int k = 0; k < 7; ++k)
        if (std::fabs(*ends[k]) == inf && (k < 4 ? *ends[k] > 0 : *ends[k] < 0)) *ends[k] = *starts[k];
    for (int g = 0; g < m->numGroups; ++g) {
        const Ms3dGroup& group = m->groups[g];
        float* vo = out->buffers[g].vertices;
        float* no = out->buffers[g].normals;
        for (int t = 0; t < group.numTriangles; ++t) {
            const Ms3dTriangle& tri = m->triangles[group.triangleIndices[t]];
            for (int c = 0; c < 3; ++c) {
                const int at = 9 * t + 3 * c;
                const Ms3dVertex& vertex = m->vertices[tri.vertexIndices[c]];
                if (o.enableNormal) {
                    const vector3f n = {tri.vertexNormals[c][0], tri.vertexNormals[c][1], tri.vertexNormals[c][2]};
                    vector3f r;
                    transformNormal(m, &vertex, n, &r);
                    no[at] = r.x;
                    no[at + 1] = r.y;
                    no[at + 2] = r.z;
                }
                const vector3f p = m->skinnedVertices[tri.vertexIndices[c]];
                vo[at] = p.x;
                vo[at + 1] = p.y;
                vo[at + 2] = p.z;
                if (o.enableShadow && group.shadowVertices) {
                    group.shadowVertices[at] = p.x;
                    group.shadowVertices[at + 1] = p.y;
                    group.shadowVertices[at + 2] = p.z;
                }
            }
        }
    }
    if (m->boundsDirtFlag) {
        m->sphereRadius = 0.5f * vector3fDistance(m->boundsMin, m->boundsMax);
        m->sphereCenter = vector3f{0.5f * (m->boundsMin.x + m->boundsMax.x), 0.5f * (m->boundsMin.y + m->boundsMax.y),
                                   0.5f * (m->boundsMin.z + m->boundsMax.z)};
        m->boundsDirtFlag = 0;
    }
    m->dirtFlag = 0;
}

float ms3dLength(const Ms3dModel& m) {
    if (m.totalFrames > 0) return static_cast<float>(m.totalFrames);
    return 30.0f;
}

TEST(FastPathIdentity, Ms3dFillMatchesTheDefinitionOnRealAndGeneratedModels) {
    const MsFillOptions optionSets[] = {
        {1, 0, 1.0f, 1.0f}, {1, 1, 0.0f, 0.0f}, {0, 0, 2.0f, 0.5f}, {1, 1, 3.0f, -1.0f}, {0, 1, 1.0f, 1.0f}};
    modelfiles::Missing missing;
    for (const Ms3dCase& c : ms3dCases(missing)) {
        ASSERT_FALSE(c.bytes.empty());
        for (bool shadow : {false, true}) {
            SCOPED_TRACE(c.name + (shadow ? ", shadow" : ""));
            Ms3dRecord fast(c.bytes, shadow), ref(c.bytes, shadow, true);
            ASSERT_TRUE(fast.model && ref.model);
            Ms3dOut fastOut(*fast.model), refOut(*ref.model);
            std::vector<float> frames = {-1.0f, 0.0f, 1.0f, 0.5f};
            const float length = ms3dLength(*fast.model);
            for (int k = 1; k <= 12; ++k) frames.push_back(length * static_cast<float>(k) / 11.0f + 0.37f);
            int step = 0;
            for (float frame : frames) {
                for (const MsFillOptions& o : optionSets) {
                    SCOPED_TRACE("frame " + std::to_string(frame) + ", step " + std::to_string(step++));
                    ms3dPoseAtFrame(fast.model, frame);
                    ms3dPoseAtFrame(ref.model, frame);
                    fast.model->dirtFlag = ref.model->dirtFlag = 1;
                    ms3dFillGroups(fast.model, &o, fastOut.buffers.data(),
                                   static_cast<int32_t>(fastOut.buffers.size()));
                    referenceMs3dFill(ref.model, o, &refOut);
                    const Ms3dModel& a = *fast.model;
                    const Ms3dModel& b = *ref.model;
                    for (int j = 0; j < a.numJoints; ++j) {
                        ASSERT_TRUE(sameBits(a.joints[j].poseLocal, b.joints[j].poseLocal)) << "joint " << j;
                        ASSERT_TRUE(sameBits(a.joints[j].poseGlobal, b.joints[j].poseGlobal)) << "joint " << j;
                    }
                    for (int g = 0; g < a.numGroups; ++g) {
                        // One float past each buffer shows that nothing spills.
                        ASSERT_TRUE(sameBits(fastOut.vertices[g].data(), refOut.vertices[g].data(),
                                             fastOut.vertices[g].size() * 4))
                            << "positions of group " << g;
                        ASSERT_TRUE(sameBits(fastOut.normals[g].data(), refOut.normals[g].data(),
                                             fastOut.normals[g].size() * 4))
                            << "normals of group " << g;
                        if (a.groups[g].shadowVertices) {
                            ASSERT_TRUE(sameBits(a.groups[g].shadowVertices, b.groups[g].shadowVertices,
                                                 36u * a.groups[g].numTriangles))
                                << "shadow copy of group " << g;
                        }
                    }
                    ASSERT_TRUE(sameBits(a.skinnedVertices, b.skinnedVertices, a.numVertices * sizeof(vector3f)));
                    ASSERT_TRUE(sameBits(a.boundsMin, b.boundsMin));
                    ASSERT_TRUE(sameBits(a.boundsMax, b.boundsMax));
                    ASSERT_TRUE(sameBits(a.sphereCenter, b.sphereCenter));
                    ASSERT_TRUE(sameBits(a.sphereRadius, b.sphereRadius));
                    ASSERT_TRUE(sameBits(a.floorY, b.floorY));
                    ASSERT_EQ(a.dirtFlag, b.dirtFlag);
                    ASSERT_EQ(a.boundsDirtFlag, b.boundsDirtFlag);
                }
            }
        }
    }
    MODEL_SKIP_IF_ANY_MISSING(missing);
}

// The fill folds the box in four runs of vertices side by side; zeros of
// either sign, infinities and NaNs at the runs' ends and inside them must give
// the bits of the fold in vertex order (unscaled and scaled, bind pose and
// posed).
TEST(FastPathIdentity, Ms3dBoxOfOddPositionsMatchesTheDefinition) {
    const std::vector<uint8_t> bytes = genmodels::ms3dGrid(1024);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Edit {
        int at;  // vertex, counted from the start, or (negative) from the end
        int axis;
        float value;
    };
    // Every x is moved to 1 or more before the edits (to -1 or less for
    // patterns 2 and 3, whose zeros are then the greatest x).
    const std::vector<std::vector<Edit>> patterns = {
        {{3, 0, -0.0f}, {140, 0, 0.0f}, {420, 0, -0.0f}, {-1, 0, 0.0f}},
        {{140, 0, 0.0f}, {420, 0, -0.0f}},
        {{140, 0, -0.0f}, {420, 0, 0.0f}},
        {{2, 0, 0.0f}, {141, 0, -0.0f}, {300, 0, 0.0f}},
        {{0, 1, 0.0f}, {1, 1, -0.0f}, {-2, 1, -0.0f}},
        {{5, 2, nan}},
        {{-3, 0, nan}, {10, 1, -0.0f}},
        {{200, 0, inf}, {500, 1, -inf}},
        {},
        {{7, 2, nan}},
    };
    // The last two patterns also move every vertex beyond the folds' seeds:
    // x above 99999, y below -99999 and z above 65535.
    const float shifts[3] = {3e5f, -2e5f, 7e4f};
    for (size_t k = 0; k < patterns.size(); ++k) {
        SCOPED_TRACE("pattern " + std::to_string(k));
        Ms3dRecord fast(bytes, false), ref(bytes, false, true);
        ASSERT_TRUE(fast.model && ref.model);
        const int n = fast.model->numVertices;
        ASSERT_GE(n, 256);
        for (Ms3dModel* m : {fast.model, ref.model}) {
            // Every vertex on one scale, so that zeros stay zeros when posed.
            const float sign = k >= 2 && k <= 3 ? -1.0f : 1.0f;
            for (int v = 0; v < n; ++v) m->vertices[v].vertex[0] = sign * (std::fabs(m->vertices[v].vertex[0]) + 1.0f);
            if (k + 2 >= patterns.size())
                for (int v = 0; v < n; ++v)
                    for (int a = 0; a < 3; ++a) m->vertices[v].vertex[a] += shifts[a];
            for (const Edit& e : patterns[k]) m->vertices[e.at < 0 ? n + e.at : e.at].vertex[e.axis] = e.value;
            ms3dReleaseSkinCache(m);
            ms3dPrepareJoints(m);
        }
        Ms3dOut fastOut(*fast.model), refOut(*ref.model);
        for (float frame : {-1.0f, 0.0f, 3.5f}) {
            for (const MsFillOptions& o :
                 {MsFillOptions{0, 0, 1.0f, 1.0f}, MsFillOptions{0, 0, 0.0f, 0.0f}, MsFillOptions{1, 0, 2.0f, 3.0f}}) {
                ms3dPoseAtFrame(fast.model, frame);
                ms3dPoseAtFrame(ref.model, frame);
                fast.model->dirtFlag = ref.model->dirtFlag = 1;
                ms3dFillGroups(fast.model, &o, fastOut.buffers.data(), static_cast<int32_t>(fastOut.buffers.size()));
                referenceMs3dFill(ref.model, o, &refOut);
                ASSERT_TRUE(sameBits(fast.model->boundsMin, ref.model->boundsMin)) << frame;
                ASSERT_TRUE(sameBits(fast.model->boundsMax, ref.model->boundsMax)) << frame;
                ASSERT_TRUE(sameBits(fast.model->floorY, ref.model->floorY)) << frame;
                ASSERT_TRUE(sameBits(fast.model->sphereRadius, ref.model->sphereRadius)) << frame;
                ASSERT_TRUE(sameBits(fast.model->skinnedVertices, ref.model->skinnedVertices, n * sizeof(vector3f)));
            }
        }
    }
}

// Every form of the MS3D batch kernel that the processor runs, called
// directly on the record's cache at its current pose, gives the plain form's
// bits (the fills, which use the widest form, are held to the definition).
void expectSkinFormsAgree(Ms3dModel* m) {
    MsSkinCache* c = m->skinCache;
    if (c == nullptr) return;  // a model without joints: nothing is skinned
    ms3dRefreshSkinBind(m, c);
    MsSkinScratch* s = ms3dNewSkinScratch(c);
    ASSERT_NE(s, nullptr);
    const MsPoseState pose = ms3dRecordPose(m);
    const size_t vertices = static_cast<size_t>(m->numVertices);
    const size_t normals = static_cast<size_t>(ms3dSkinDistinctNormals(c));
    std::vector<std::array<float, 4>> plainP(vertices), plainN(normals + 1), p(vertices), n(normals + 1);
    ms3dSkinWithForm(0, c, s, &pose, reinterpret_cast<float(*)[4]>(plainP.data()),
                     reinterpret_cast<float(*)[4]>(plainN.data()));
    for (int32_t form = 1; form < ms3dSkinFormCount(); ++form) {
        const auto isa = static_cast<kernelforms::Isa>(ms3dSkinFormIsa(form));
        if (!kernelforms::runs(isa)) continue;
        ms3dSkinWithForm(form, c, s, &pose, reinterpret_cast<float(*)[4]>(p.data()),
                         reinterpret_cast<float(*)[4]>(n.data()));
        EXPECT_TRUE(sameBits(p.data(), plainP.data(), 16 * vertices)) << kernelforms::isaName(isa) << " positions";
        EXPECT_TRUE(sameBits(n.data(), plainN.data(), 16 * normals)) << kernelforms::isaName(isa) << " normals";
    }
    std::free(s);
}

TEST(FastPathIdentity, Ms3dSkinFormsAgreeOnRealAndGeneratedModels) {
    modelfiles::Missing missing;
    for (const Ms3dCase& c : ms3dCases(missing)) {
        SCOPED_TRACE(c.name);
        Ms3dRecord r(c.bytes, false);
        ASSERT_TRUE(r.model);
        const float length = ms3dLength(*r.model);
        for (float frame : {0.0f, 1.0f, 0.5f, length * 0.37f + 0.21f, length * 0.81f}) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            ms3dPoseAtFrame(r.model, frame);
            expectSkinFormsAgree(r.model);
        }
    }
    MODEL_SKIP_IF_ANY_MISSING(missing);
}

// One to four influences per vertex, the same for every vertex, so that the
// kernel's batches (and the wide forms' pairs of batches) of each influence
// count are held to the reference, and every form to the plain one.
TEST(FastPathIdentity, Ms3dFillWithEveryInfluenceCount) {
    const std::vector<uint8_t> bytes = genmodels::riggedWuson(MODEL_SYSTEM_MODELS);
    const uint8_t weights[4][3] = {{0, 0, 0}, {60, 40, 0}, {40, 30, 30}, {30, 30, 30}};
    for (int count = 1; count <= 4; ++count) {
        SCOPED_TRACE(std::to_string(count) + " influences");
        Ms3dRecord fast(bytes, false), ref(bytes, false, true);
        ASSERT_TRUE(fast.model && ref.model);
        for (Ms3dModel* m : {fast.model, ref.model}) {
            for (int v = 0; v < m->numVertices; ++v) {
                std::memcpy(m->vertices[v].weights, weights[count - 1], 3);
                m->vertices[v].boneId = 1;
                for (int k = 0; k < 3; ++k) m->vertices[v].boneIds[k] = static_cast<uint8_t>(2 + k);
            }
            ms3dReleaseSkinCache(m);
            ms3dPrepareJoints(m);
        }
        Ms3dOut fastOut(*fast.model), refOut(*ref.model);
        const MsFillOptions o = {1, 0, 1.0f, 1.0f};
        for (float frame : {2.0f, 9.5f}) {
            ms3dPoseAtFrame(fast.model, frame);
            ms3dPoseAtFrame(ref.model, frame);
            fast.model->dirtFlag = ref.model->dirtFlag = 1;
            ms3dFillGroups(fast.model, &o, fastOut.buffers.data(), 1);
            referenceMs3dFill(ref.model, o, &refOut);
            ASSERT_TRUE(
                sameBits(fastOut.vertices[0].data(), refOut.vertices[0].data(), fastOut.vertices[0].size() * 4));
            ASSERT_TRUE(sameBits(fastOut.normals[0].data(), refOut.normals[0].data(), fastOut.normals[0].size() * 4));
            expectSkinFormsAgree(fast.model);
        }
    }
}

// Posing from the data derived on first use (key quaternions and slerp
// spans, brackets by bisection where key times ascend) against posing from
// the keys: every joint matrix, bit for bit, at many frames, key times
// included, and with key times that do not ascend, repeat or are NaN, whose
// rotation times differ from the translation times by one step, whose range
// is wider than the largest float, or that crowd into the start of their
// range. Each
// frame is posed twice: the first pose works out and stores what it needs,
// the second reads what is stored, and frames run forwards then backwards so
// that a stored key meets pairs it was not derived with.
TEST(FastPathIdentity, Ms3dPoseMatchesTheDefinition) {
    modelfiles::Missing missing;
    for (const Ms3dCase& c : ms3dCases(missing)) {
        for (int variant = 0; variant < 6; ++variant) {
            SCOPED_TRACE(c.name + ", variant " + std::to_string(variant));
            Ms3dRecord fast(c.bytes, false), ref(c.bytes, false, true);
            ASSERT_TRUE(fast.model && ref.model);
            std::vector<float> frames = {-1.0f, -0.0f, 0.0f, 1e-7f, 1.0f, 1e9f, INFINITY, NAN};
            for (Ms3dModel* m : {fast.model, ref.model}) {
                for (int j = 0; j < m->numJoints; ++j) {
                    Ms3dJoint& joint = m->joints[j];
                    for (Ms3dKeyframe* keys : {joint.keyFramesRot, joint.keyFramesTrans}) {
                        const int n = keys == joint.keyFramesRot ? joint.numKeyFramesRot : joint.numKeyFramesTrans;
                        if (n < 3) continue;
                        if (variant == 1) std::swap(keys[n / 2].time, keys[n / 2 + 1].time);
                        if (variant == 2) {
                            keys[1].time = keys[0].time;
                            keys[n - 1].time = NAN;
                        }
                        // Still ascending, but no longer the translation's times.
                        if (variant == 3 && keys == joint.keyFramesRot)
                            keys[n / 2].time = std::nextafter(keys[n / 2].time, INFINITY);
                        if (variant == 4) {
                            // A range wider than the largest float: no time index.
                            keys[0].time = -3e38f;
                            keys[n - 1].time = 3e38f;
                        }
                        if (variant == 5) {
                            for (int k = 1; k < n / 2; ++k)
                                keys[k].time = keys[0].time + (keys[k].time - keys[0].time) * 1e-3f;
                        }
                    }
                }
                ms3dReleaseKeyframes(m);
                ms3dPrepareJoints(m);
            }
            ms3dReleaseKeyframes(ref.model);
            for (int j = 0; j < fast.model->numJoints; ++j) {
                const Ms3dJoint& joint = fast.model->joints[j];
                for (int k = 0; k < joint.numKeyFramesRot; ++k) {
                    const float t = joint.keyFramesRot[k].time;
                    frames.insert(frames.end(), {t, std::nextafter(t, -INFINITY), std::nextafter(t, INFINITY)});
                    if (k + 1 < joint.numKeyFramesRot) frames.push_back(0.5f * (t + joint.keyFramesRot[k + 1].time));
                }
                for (int k = 0; k < joint.numKeyFramesTrans; ++k) frames.push_back(joint.keyFramesTrans[k].time);
                if (frames.size() > 1000) break;
            }
            // At most about 400 frames: the definition scans every key of a
            // long channel.
            const size_t stride = frames.size() / 400 + 1;
            std::vector<float> visits;
            for (size_t f = 0; f < frames.size(); f += stride) visits.push_back(frames[f]);
            visits.insert(visits.end(), visits.rbegin(), visits.rend());
            for (const float frame : visits) {
                ms3dPoseAtFrame(ref.model, frame);
                for (int pass = 0; pass < 2; ++pass) {
                    ms3dPoseAtFrame(fast.model, frame);
                    for (int j = 0; j < fast.model->numJoints; ++j) {
                        ASSERT_TRUE(sameBits(fast.model->joints[j].poseLocal, ref.model->joints[j].poseLocal))
                            << "frame " << frame << ", joint " << j << ", pass " << pass;
                        ASSERT_TRUE(sameBits(fast.model->joints[j].poseGlobal, ref.model->joints[j].poseGlobal))
                            << "frame " << frame << ", joint " << j << ", pass " << pass;
                    }
                }
            }
        }
    }
    MODEL_SKIP_IF_ANY_MISSING(missing);
}

// A second setup after the first fills rebuilds the bind pose; the fill must
// follow it, as the definition reads bindGlobal on every call.
TEST(FastPathIdentity, Ms3dFillFollowsAChangedBindPose) {
    const std::vector<uint8_t> bytes = genmodels::riggedWuson(MODEL_SYSTEM_MODELS);
    Ms3dRecord fast(bytes, false), ref(bytes, false);
    ASSERT_TRUE(fast.model && ref.model);
    Ms3dOut fastOut(*fast.model), refOut(*ref.model);
    const MsFillOptions o = {1, 0, 1.0f, 1.0f};
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            for (Ms3dModel* m : {fast.model, ref.model}) {
                m->joints[3].rotation[0] += 0.25f;
                ms3dPrepareJoints(m);
            }
        }
        ms3dPoseAtFrame(fast.model, 7.5f);
        ms3dPoseAtFrame(ref.model, 7.5f);
        fast.model->dirtFlag = ref.model->dirtFlag = 1;
        ms3dFillGroups(fast.model, &o, fastOut.buffers.data(), static_cast<int32_t>(fastOut.buffers.size()));
        referenceMs3dFill(ref.model, o, &refOut);
        ASSERT_TRUE(sameBits(fastOut.vertices[0].data(), refOut.vertices[0].data(), fastOut.vertices[0].size() * 4));
        ASSERT_TRUE(sameBits(fastOut.normals[0].data(), refOut.normals[0].data(), fastOut.normals[0].size() * 4));
    }
}

// ---- MD2 -------------------------------------------------------------------

struct Md2Record {
    Md2Model* model = nullptr;
    explicit Md2Record(const std::vector<uint8_t>& bytes) {
        model = static_cast<Md2Model*>(std::calloc(1, sizeof(Md2Model)));
        const Md2LoadOptions options = {1, 0, 0, 0};
        if (md2LoadModelData(model, bytes.data(), static_cast<int32_t>(bytes.size()), &options) != MODEL_LOAD_OK) {
            md2ReleaseModelData(model);
            model = nullptr;
        }
    }
    ~Md2Record() { md2ReleaseModelData(model); }
};

// The bounds of the blended pose as defined: each frame's box weighted by
// the blend factor, or the first frame's box when there is no second frame.
void referenceBlendBounds(Md2Model* m, const Md2FrameChoice& c) {
    const float t = c.t;
    if (c.b) {
        const float u = 1.0f - t;
        m->boundsMax =
            vector3f{t * c.a->max.x + u * c.b->max.x, t * c.a->max.y + u * c.b->max.y, t * c.a->max.z + u * c.b->max.z};
        m->boundsMin =
            vector3f{t * c.a->min.x + u * c.b->min.x, t * c.a->min.y + u * c.b->min.y, t * c.a->min.z + u * c.b->min.z};
    } else {
        m->boundsMax = c.a->max;
        m->boundsMin = c.a->min;
    }
}

// md2FillFrame as defined: scalar blend, scales, corner by corner copy,
// bounds blended from the frames' boxes.
void referenceMd2Fill(Md2Model* m, int enableNormal, float scaleX, float scaleY, float* vertex, float* normal) {
    if (m->dirtFlag == 0) return;
    if (scaleX > 0 && scaleY > 0) m->boundsDirtFlag = 1;
    const Md2FrameChoice c = md2ChooseFrames(m, m->currentFrame);
    const float t = c.t;
    for (int v = 0; v < m->numVertices; ++v) {
        vector3f p = c.a->vertices[v];
        if (c.b) {
            const vector3f b = c.b->vertices[v];
            p.x = b.x + t * (p.x - b.x);
            p.y = b.y + t * (p.y - b.y);
            p.z = b.z + t * (p.z - b.z);
        }
        if (scaleX > 0) p.x = scaleX * p.x;
        if (scaleY > 0) p.y = scaleY * p.y;
        m->currentVertices[v] = p;
        if (enableNormal) {
            vector3f n = c.a->normals[v];
            if (c.b) {
                const vector3f b = c.b->normals[v];
                n.x = b.x + t * (n.x - b.x);
                n.y = b.y + t * (n.y - b.y);
                n.z = b.z + t * (n.z - b.z);
            }
            m->currentNormals[v] = n;
        }
    }
    for (int i = 0; i < m->numTriangles; ++i)
        for (int k = 0; k < 3; ++k) {
            const int v = m->triangles[i].vertexIndex[k];
            const int at = 9 * i + 3 * k;
            vertex[at] = m->currentVertices[v].x;
            vertex[at + 1] = m->currentVertices[v].y;
            vertex[at + 2] = m->currentVertices[v].z;
            if (enableNormal) {
                normal[at] = m->currentNormals[v].x;
                normal[at + 1] = m->currentNormals[v].y;
                normal[at + 2] = m->currentNormals[v].z;
            }
        }
    if (m->boundsDirtFlag) {
        referenceBlendBounds(m, c);
        if (scaleX > 0) {
            m->boundsMax.x = m->boundsMax.x * scaleX;
            m->boundsMin.x = m->boundsMin.x * scaleX;
        }
        if (scaleY > 0) {
            m->boundsMax.y = m->boundsMax.y * scaleY;
            m->boundsMin.y = m->boundsMin.y * scaleY;
        }
        m->sphereRadius = 0.5f * vector3fDistance(m->boundsMin, m->boundsMax);
        m->sphereCenter = vector3f{0.5f * (m->boundsMin.x + m->boundsMax.x), 0.5f * (m->boundsMin.y + m->boundsMax.y),
                                   0.5f * (m->boundsMin.z + m->boundsMax.z)};
        m->boundsDirtFlag = 0;
    }
    m->dirtFlag = 0;
}

TEST(FastPathIdentity, Md2FillMatchesTheDefinitionOnRealAndGeneratedModels) {
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    const std::string system = std::string(MODEL_SYSTEM_MODELS) + "/MD2/";
    const std::vector<Case> cases = {{"faerie.md2", genmodels::readFile(system + "faerie.md2")},
                                     {"sydney.md2", genmodels::readFile(system + "sydney.md2")},
                                     {"1k grid", genmodels::md2Grid(1024)},
                                     {"8k grid", genmodels::md2Grid(8192, 6)},
                                     {"one-triangle grid", genmodels::md2Grid(2, 3)}};
    struct Scale {
        float x, y;
        int normals;
    };
    const Scale scales[] = {{1.0f, 1.0f, 1}, {0.0f, 0.0f, 1}, {2.0f, -1.0f, 0}, {0.5f, 3.0f, 1}, {-1.0f, 2.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        Md2Record fast(c.bytes), ref(c.bytes);
        ASSERT_TRUE(fast.model && ref.model);
        const size_t floats = 9u * static_cast<size_t>(fast.model->numTriangles) + 1;
        std::vector<float> fv(floats, -5.0f), fn(floats, -5.0f), rv(floats, -5.0f), rn(floats, -5.0f);
        const int frames = fast.model->numFrames;
        std::vector<float> positions = {0.0f,
                                        0.25f,
                                        -0.5f,
                                        static_cast<float>(frames - 1),
                                        static_cast<float>(frames) - 0.5f,
                                        static_cast<float>(frames) + 3.0f};
        for (int k = 0; k < 16; ++k) positions.push_back(static_cast<float>((k * 23 + 5) % frames) + 0.25f * (k % 4));
        for (float p : positions)
            for (const Scale& s : scales) {
                SCOPED_TRACE("position " + std::to_string(p));
                fast.model->currentFrame = ref.model->currentFrame = p;
                fast.model->dirtFlag = ref.model->dirtFlag = 1;
                md2FillFrame(fast.model, s.normals, s.x, s.y, fv.data(), fn.data());
                referenceMd2Fill(ref.model, s.normals, s.x, s.y, rv.data(), rn.data());
                const Md2Model& a = *fast.model;
                const Md2Model& b = *ref.model;
                ASSERT_TRUE(sameBits(fv.data(), rv.data(), floats * 4)) << "positions";
                ASSERT_TRUE(sameBits(fn.data(), rn.data(), floats * 4)) << "normals";
                ASSERT_TRUE(sameBits(a.currentVertices, b.currentVertices, a.numVertices * sizeof(vector3f)));
                ASSERT_TRUE(sameBits(a.currentNormals, b.currentNormals, a.numVertices * sizeof(vector3f)));
                ASSERT_TRUE(sameBits(a.boundsMin, b.boundsMin));
                ASSERT_TRUE(sameBits(a.boundsMax, b.boundsMax));
                ASSERT_TRUE(sameBits(a.sphereCenter, b.sphereCenter));
                ASSERT_TRUE(sameBits(a.sphereRadius, b.sphereRadius));
                ASSERT_EQ(a.dirtFlag, b.dirtFlag);
                ASSERT_EQ(a.boundsDirtFlag, b.boundsDirtFlag);
            }
    }
}

// The frames as the format defines their decoding, one value at a time from
// the bytes: translate + scale * byte (or the file's floats), stored as
// (X, Z, -Y); the normal table entry stored as (nx, nz, ny) or (nx, nz, -ny);
// the box folded vertex by vertex, the maximum taking p when greater, the
// minimum unless greater, from +inf and -inf when every coordinate is finite
// and there are vertices, else from the seeds 65535 and -65535; the name up
// to its first NUL.
struct ReferenceFrame {
    char name[17] = {};
    std::vector<vector3f> vertices, normals;
    vector3f min{65535.0f, 65535.0f, 65535.0f}, max{-65535.0f, -65535.0f, -65535.0f};
};

float leFloat(const uint8_t* p) {
    const uint32_t bits = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                          static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Where the frames of a file in the usual section order start.
size_t frameSectionOffset(const Md2Model& m, bool compressed) {
    return 68 + 64u * m.numSkins + (compressed ? 4u : 8u) * m.numTexCoords + 12u * m.numTriangles;
}

std::vector<ReferenceFrame> referenceMd2Frames(const Md2Model& m, const std::vector<uint8_t>& bytes, bool compressed,
                                               bool reverseNormal) {
    size_t at = frameSectionOffset(m, compressed);
    std::vector<ReferenceFrame> frames(m.numFrames);
    for (ReferenceFrame& f : frames) {
        float h[6];
        for (int i = 0; i < 6; ++i) h[i] = leFloat(&bytes[at + 4 * i]);
        for (int i = 0; i < 16 && bytes[at + 24 + i] != 0; ++i) f.name[i] = static_cast<char>(bytes[at + 24 + i]);
        at += 40;
        for (int v = 0; v < m.numVertices; ++v) {
            float X, Y, Z;
            if (compressed) {
                X = h[3] + h[0] * static_cast<float>(bytes[at]);
                Y = h[4] + h[1] * static_cast<float>(bytes[at + 1]);
                Z = h[5] + h[2] * static_cast<float>(bytes[at + 2]);
            } else {
                X = leFloat(&bytes[at]);
                Y = leFloat(&bytes[at + 4]);
                Z = leFloat(&bytes[at + 8]);
            }
            const vector3f p{X, Z, -Y};
            const float* n = aVertexMormals[bytes[at + (compressed ? 3 : 12)]];
            f.vertices.push_back(p);
            f.normals.push_back(vector3f{n[0], n[2], (reverseNormal ? -1.0f : 1.0f) * n[1]});
            at += compressed ? 4 : 13;
        }
        bool finite = m.numVertices > 0;
        for (const vector3f& p : f.vertices)
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        if (finite) {
            const float inf = std::numeric_limits<float>::infinity();
            f.min = vector3f{inf, inf, inf};
            f.max = vector3f{-inf, -inf, -inf};
        }
        for (const vector3f& p : f.vertices) {
            if (p.x > f.max.x) f.max.x = p.x;
            if (!(p.x > f.min.x)) f.min.x = p.x;
            if (p.y > f.max.y) f.max.y = p.y;
            if (!(p.y > f.min.y)) f.min.y = p.y;
            if (p.z > f.max.z) f.max.z = p.z;
            if (!(p.z > f.min.z)) f.min.z = p.z;
        }
    }
    return frames;
}

// A model whose frames take the decode's rare paths: vertex counts that are
// not a multiple of four, box components of zero (of either sign) or reached
// by several vertices, scale and translate that are infinite or NaN, a
// translate of -0, a name with bytes after its NUL, every vertex beyond the
// box's seeds (in the float variant by the offset of frames 7 and 8).
md2w::Model oddFramesModel(int vertices, bool compressed) {
    md2w::Model m;
    m.compressed = compressed;
    m.texCoords.resize(1);
    md2w::Triangle t;
    m.triangles.push_back(t);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const std::array<float, 3> scales[] = {{{1, 1, 1}},         {{0.5f, -0.25f, 2}}, {{inf, 1, 1}},
                                           {{1, nan, 1}},       {{0, 0, 0}},         {{-1, 1, -1}},
                                           {{1e38f, 1e38f, 1}}, {{2, 1, 3}},         {{1, 4, 1}}};
    const std::array<float, 3> translates[] = {{{0, 0, 0}},      {{-0.0f, -0.0f, -0.0f}}, {{-64, 32, 0}},
                                               {{0, -inf, nan}}, {{-0.0f, 0, 5}},         {{12.5f, -12.5f, 0}},
                                               {{-inf, inf, 0}}, {{1e5f, -2e5f, 7e4f}},   {{-3e6f, 1e5f, -7e4f}}};
    const float offsets[] = {0, 0, 0, 0, 0, 0, 0, 2e5f, -1e6f};
    for (int f = 0; f < 9; ++f) {
        md2w::Frame fr;
        fr.scale = scales[f];
        fr.translate = translates[f];
        fr.name = f == 2 ? std::string("ab\0cdefgh", 9) : "odd" + std::to_string(f);
        for (int v = 0; v < vertices; ++v) {
            md2w::Vertex x;
            // Bytes 0 and 25 bring X to -0 / 0 with some of the translates.
            const int b = (v * 37 + f * 11) % 5 == 0 ? 0 : (v * 53 + f) % 256;
            x.x = static_cast<float>(f == 5 ? 25 : b);
            x.y = static_cast<float>((v * 29 + 3 * f) % 256);
            x.z = static_cast<float>(v % 3 == 0 ? 0 : (v * 17) % 256);
            if (!compressed) {
                x.x = (v % 4 == 0) ? -0.0f : x.x - 100.0f;
                x.y = f == 3 ? nan : x.y;
                x.x += offsets[f];
                x.y += offsets[f];
                x.z += offsets[f];
            }
            x.normal = static_cast<uint8_t>((v * 7 + f) % 162);
            fr.vertices.push_back(x);
        }
        m.frames.push_back(fr);
    }
    return m;
}

TEST(FastPathIdentity, Md2FramesDecodeAsDefinedOnRealAndGeneratedModels) {
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        bool compressed;
    };
    const std::string system = std::string(MODEL_SYSTEM_MODELS) + "/MD2/";
    std::vector<Case> cases = {{"faerie.md2", genmodels::readFile(system + "faerie.md2"), true},
                               {"sydney.md2", genmodels::readFile(system + "sydney.md2"), true},
                               {"1k grid", genmodels::md2Grid(1024), true},
                               {"8k grid", genmodels::md2Grid(8192, 6), true},
                               {"one-triangle grid", genmodels::md2Grid(2, 3), true}};
    for (int vertices : {1, 2, 3, 4, 5, 7, 8, 9, 64, 67})
        for (bool compressed : {true, false})
            cases.push_back({"odd frames, " + std::to_string(vertices) + (compressed ? " vertices" : " float vertices"),
                             md2w::write(oddFramesModel(vertices, compressed)), compressed});
    for (const Case& c : cases)
        for (bool reverse : {false, true}) {
            SCOPED_TRACE(c.name + (reverse ? ", reversed normals" : ""));
            ASSERT_FALSE(c.bytes.empty());
            Md2Model* m = static_cast<Md2Model*>(std::calloc(1, sizeof(Md2Model)));
            const Md2LoadOptions options = {c.compressed ? 1 : 0, reverse ? 1 : 0, 0, 0};
            ASSERT_EQ(md2LoadModelData(m, c.bytes.data(), static_cast<int32_t>(c.bytes.size()), &options),
                      MODEL_LOAD_OK);
            const std::vector<ReferenceFrame> ref = referenceMd2Frames(*m, c.bytes, c.compressed, reverse);
            const size_t bytes = sizeof(vector3f) * m->numVertices;
            for (int f = 0; f < m->numFrames; ++f) {
                SCOPED_TRACE("frame " + std::to_string(f));
                const Md2Frame& a = m->frames[f];
                ASSERT_TRUE(sameBits(a.vertices, ref[f].vertices.data(), bytes)) << "positions";
                ASSERT_TRUE(sameBits(a.normals, ref[f].normals.data(), bytes)) << "normals";
                ASSERT_TRUE(sameBits(a.min, ref[f].min)) << "min";
                ASSERT_TRUE(sameBits(a.max, ref[f].max)) << "max";
                ASSERT_TRUE(sameBits(a.name, ref[f].name, sizeof a.name)) << "name";
            }
            // Every form of the standard variant's decode that this processor
            // runs, called directly on each frame's bytes (the load above used
            // the widest).
            size_t count = 0;
            const Md2DecodeForm* forms = md2DecodeForms(&count);
            lanes4::f4 table[256];
            md2NormalTable(reverse ? 1 : 0, table);
            const uint8_t* entry = c.bytes.data() + frameSectionOffset(*m, c.compressed);
            const size_t frameBytes = kMd2FrameHeaderBytes + (c.compressed ? 4u : 13u) * m->numVertices;
            for (size_t k = 0; c.compressed && k < count; ++k) {
                if (!kernelforms::runs(forms[k].isa)) continue;
                SCOPED_TRACE(std::string(kernelforms::isaName(forms[k].isa)) + " form");
                std::vector<float> block(6u * m->numVertices + 4);
                for (int f = 0; f < m->numFrames; ++f) {
                    SCOPED_TRACE("frame " + std::to_string(f));
                    const uint8_t* p = entry + f * frameBytes;
                    char name[17];
                    float header[6];
                    p = md2FrameHeader(p, name, header);
                    float* vo = block.data();
                    float* no = vo + 3 * m->numVertices;
                    lanes4::f4 low, high;
                    ASSERT_TRUE(forms[k].decode(p, m->numVertices, header, table, vo, no, &low, &high));
                    ASSERT_TRUE(sameBits(vo, ref[f].vertices.data(), bytes)) << "positions";
                    ASSERT_TRUE(sameBits(no, ref[f].normals.data(), bytes)) << "normals";
                    ASSERT_TRUE(sameBits(
                        vector3f{lanes4::f4lane(low, 0), lanes4::f4lane(low, 1), lanes4::f4lane(low, 2)}, ref[f].min))
                        << "min";
                    ASSERT_TRUE(
                        sameBits(vector3f{lanes4::f4lane(high, 0), lanes4::f4lane(high, 1), lanes4::f4lane(high, 2)},
                                 ref[f].max))
                        << "max";
                }
            }
            md2ReleaseModelData(m);
        }
}

// Every form of the standard variant's decode rejects a normal index past
// the table wherever the vertex lies: in the first or a later block of a
// wide form, or among the last vertices that go one at a time.
TEST(FastPathIdentity, Md2DecodeFormsRejectANormalIndexPastTheTable) {
    size_t count = 0;
    const Md2DecodeForm* forms = md2DecodeForms(&count);
    lanes4::f4 table[256];
    md2NormalTable(0, table);
    const float header[6] = {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    for (size_t k = 0; k < count; ++k) {
        if (!kernelforms::runs(forms[k].isa)) continue;
        for (int vertices : {1, 4, 11, 21})
            for (int bad = 0; bad < vertices; bad += 3)
                for (int index : {162, 255}) {
                    SCOPED_TRACE(std::string(kernelforms::isaName(forms[k].isa)) + ", vertex " + std::to_string(bad) +
                                 " of " + std::to_string(vertices) + ", index " + std::to_string(index));
                    std::vector<uint8_t> entries(4u * vertices);
                    for (int v = 0; v < vertices; ++v) {
                        for (int a = 0; a < 3; ++a) entries[4 * v + a] = static_cast<uint8_t>(v * 7 + a);
                        entries[4 * v + 3] = static_cast<uint8_t>(v == bad ? index : 161 - v);
                    }
                    std::vector<float> block(6u * vertices + 4);
                    lanes4::f4 low, high;
                    EXPECT_FALSE(forms[k].decode(entries.data(), vertices, header, table, block.data(),
                                                 block.data() + 3 * vertices, &low, &high));
                }
    }
}

// md2FillFitFrame as defined: the scalar blend, fit scaling per axis (an axis
// whose region size is 0 left as it is), shadow plane and streams corner by
// corner, bounds from the frames' boxes when init is set.
void referenceMd2FitFill(Md2Model* m, const Md2FitOptions& o, float* vertex, float* normal, float* shadow,
                         float* back) {
    if (m->dirtFlag == 0) return;
    const Md2FrameChoice c = md2ChooseFrames(m, m->currentFrame);
    const float t = c.t;
    const bool fit = o.width > 0 && o.height > 0 && o.scale > 0;
    if (fit) m->fitWidth = o.width, m->fitHeight = o.height, m->fitEnabled = 1;
    const bool fitX = fit && m->regionSize.x != 0.0f, fitY = fit && m->regionSize.y != 0.0f;
    const float sx = fitX ? o.width / m->regionSize.x : 1.0f, sy = fitY ? o.height / m->regionSize.y : 1.0f;
    float h = c.a->min.y;
    if (c.b) h = t * c.a->min.y + (1.0f - t) * c.b->min.y;
    if (fitY) h = h * sy;
    for (int v = 0; v < m->numVertices; ++v) {
        vector3f p = c.a->vertices[v];
        if (c.b) {
            const vector3f b = c.b->vertices[v];
            p = vector3f{b.x + t * (p.x - b.x), b.y + t * (p.y - b.y), b.z + t * (p.z - b.z)};
        }
        m->currentVertices[v] = vector3f{fitX ? sx * p.x : p.x, fitY ? sy * p.y : p.y, fitX ? sx * p.z : p.z};
        if (o.enableNormal) {
            vector3f n = c.a->normals[v];
            if (c.b) {
                const vector3f b = c.b->normals[v];
                n = vector3f{b.x + t * (n.x - b.x), b.y + t * (n.y - b.y), b.z + t * (n.z - b.z)};
            }
            m->currentNormals[v] = n;
        }
    }
    const float h2 = h + h;
    for (int i = 0; i < m->numTriangles; ++i)
        for (int k = 0; k < 3; ++k) {
            const vector3f p = m->currentVertices[m->triangles[i].vertexIndex[k]];
            const vector3f q = m->currentNormals[m->triangles[i].vertexIndex[k]];
            const int at = 9 * i + 3 * k;
            vertex[at] = p.x, vertex[at + 1] = p.y, vertex[at + 2] = p.z;
            if (o.enableShadow) shadow[at] = p.x, shadow[at + 1] = h2 - p.y, shadow[at + 2] = p.z;
            if (o.enableNormal) normal[at] = q.x, normal[at + 1] = q.y, normal[at + 2] = q.z;
            if (o.enableNormal && o.enableBack) back[at] = -q.x, back[at + 1] = -q.y, back[at + 2] = -q.z;
        }
    if (o.init) {
        referenceBlendBounds(m, c);
        if (fit) {
            const vector3f size = m->regionSize;
            for (vector3f* corner : {&m->boundsMin, &m->boundsMax}) {
                if (size.x != 0.0f) corner->x = o.width * (corner->x / size.x);
                if (size.y != 0.0f) corner->y = o.height * (corner->y / size.y);
                if (size.x != 0.0f) corner->z = o.width * (corner->z / size.x);
            }
        }
        m->sphereRadius = 0.5f * vector3fDistance(m->boundsMin, m->boundsMax);
        m->sphereCenter = vector3f{0.5f * (m->boundsMin.x + m->boundsMax.x), 0.5f * (m->boundsMin.y + m->boundsMax.y),
                                   0.5f * (m->boundsMin.z + m->boundsMax.z)};
    }
    m->dirtFlag = 0;
    m->boundsDirtFlag = 0;
}

TEST(FastPathIdentity, Md2FitFillMatchesTheDefinition) {
    const std::string system = std::string(MODEL_SYSTEM_MODELS) + "/MD2/";
    const std::vector<std::vector<uint8_t>> models = {genmodels::readFile(system + "faerie.md2"),
                                                      genmodels::md2Grid(1024), genmodels::md2Grid(14, 3)};
    const Md2FitOptions options[] = {{1, 1, 1, 1, 2.0f, 3.0f, 1.0f},
                                     {1, 1, 1, 0, 100.0f, 50.0f, 1.0f},
                                     {1, 0, 1, 1, 2.0f, 3.0f, 0.0f},
                                     {0, 1, 1, 1, 7.0f, 0.5f, 2.0f},
                                     {1, 1, 0, 1, -1.0f, 3.0f, 1.0f}};
    for (const std::vector<uint8_t>& bytes : models) {
        ASSERT_FALSE(bytes.empty());
        Md2Record fast(bytes), ref(bytes);
        ASSERT_TRUE(fast.model && ref.model);
        const size_t floats = 9u * static_cast<size_t>(fast.model->numTriangles) + 1;
        const int frames = fast.model->numFrames;
        for (float p : {0.0f, 0.25f, -0.5f, static_cast<float>(frames - 1), static_cast<float>(frames) - 0.5f, 1.75f})
            for (const Md2FitOptions& o : options) {
                SCOPED_TRACE("position " + std::to_string(p) + ", width " + std::to_string(o.width));
                std::vector<float> f[4], r[4];
                for (int k = 0; k < 4; ++k) f[k].assign(floats, -5.0f), r[k].assign(floats, -5.0f);
                fast.model->currentFrame = ref.model->currentFrame = p;
                fast.model->dirtFlag = ref.model->dirtFlag = 1;
                md2FillFitFrame(fast.model, &o, f[0].data(), f[1].data(), f[2].data(), f[3].data());
                referenceMd2FitFill(ref.model, o, r[0].data(), r[1].data(), r[2].data(), r[3].data());
                for (int k = 0; k < 4; ++k) ASSERT_TRUE(sameBits(f[k].data(), r[k].data(), floats * 4)) << k;
                const Md2Model& a = *fast.model;
                const Md2Model& b = *ref.model;
                ASSERT_TRUE(sameBits(a.currentVertices, b.currentVertices, a.numVertices * sizeof(vector3f)));
                ASSERT_TRUE(sameBits(a.currentNormals, b.currentNormals, a.numVertices * sizeof(vector3f)));
                ASSERT_TRUE(sameBits(a.boundsMin, b.boundsMin));
                ASSERT_TRUE(sameBits(a.boundsMax, b.boundsMax));
                ASSERT_TRUE(sameBits(a.sphereCenter, b.sphereCenter));
                ASSERT_TRUE(sameBits(a.sphereRadius, b.sphereRadius));
                ASSERT_EQ(a.fitEnabled, b.fitEnabled);
            }
    }
}

// fillFrameBuffer with every combination of streams (the fit-to-size fill's
// shadow and back normals included) against the corner-by-corner definition:
// shadow corners (x, 2h - y, z) with 2h = h + h, back normals negated.
TEST(FastPathIdentity, Md2CornerStreamsMatchTheDefinition) {
    const std::string system = std::string(MODEL_SYSTEM_MODELS) + "/MD2/";
    const std::vector<std::vector<uint8_t>> models = {genmodels::readFile(system + "faerie.md2"),
                                                      genmodels::md2Grid(1024), genmodels::md2Grid(2, 3),
                                                      genmodels::md2Grid(14, 3)};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const std::vector<uint8_t>& bytes : models) {
        ASSERT_FALSE(bytes.empty());
        Md2Record r(bytes);
        ASSERT_TRUE(r.model);
        Md2Model* m = r.model;
        const size_t floats = 9u * static_cast<size_t>(m->numTriangles);
        std::vector<float> scratch(floats + 1);
        m->currentFrame = 1.25f;
        md2FillFrame(m, 1, 1.0f, 1.0f, scratch.data(), scratch.data());
        for (float h : {0.0f, -0.0f, -1.5f, 3.25f, 1e30f, nan})
            for (int streams = 0; streams < 8; ++streams) {
                SCOPED_TRACE("h " + std::to_string(h) + ", streams " + std::to_string(streams));
                const bool shadow = streams & 1, normal = streams & 2, back = streams & 4;
                std::vector<float> f[4], e[4];
                for (int k = 0; k < 4; ++k) {
                    f[k].assign(floats + 1, -5.0f);
                    e[k].assign(floats + 1, -5.0f);
                }
                fillFrameBuffer(m, f[0].data(), normal ? f[1].data() : nullptr, shadow ? f[2].data() : nullptr,
                                back ? f[3].data() : nullptr, h);
                const float h2 = h + h;
                for (int i = 0; i < m->numTriangles; ++i)
                    for (int k = 0; k < 3; ++k) {
                        const vector3f p = m->currentVertices[m->triangles[i].vertexIndex[k]];
                        const vector3f q = m->currentNormals[m->triangles[i].vertexIndex[k]];
                        float* at[4] = {&e[0][9 * i + 3 * k], &e[1][9 * i + 3 * k], &e[2][9 * i + 3 * k],
                                        &e[3][9 * i + 3 * k]};
                        at[0][0] = p.x, at[0][1] = p.y, at[0][2] = p.z;
                        if (shadow) at[2][0] = p.x, at[2][1] = h2 - p.y, at[2][2] = p.z;
                        if (normal) at[1][0] = q.x, at[1][1] = q.y, at[1][2] = q.z;
                        if (normal && back) at[3][0] = -q.x, at[3][1] = -q.y, at[3][2] = -q.z;
                    }
                for (int k = 0; k < 4; ++k) ASSERT_TRUE(sameBits(f[k].data(), e[k].data(), f[k].size() * 4)) << k;
            }
    }
}

// Streams that share memory are written in the defined order, corner by
// corner (the position, then the normal), whatever the fast path.
// Java may hand one FloatBuffer as a group's vertex and normal buffer, or
// buffers that overlap: the fill then writes corner by corner in the defined
// order (normal, position, shadow copy), as the definition does.
TEST(FastPathIdentity, Ms3dFillWithOverlappingStreamsKeepsTheDefinedOrder) {
    // Skinned, and without joints (every normal passing through as loaded).
    for (const std::vector<uint8_t>& bytes :
         {genmodels::riggedWuson(MODEL_SYSTEM_MODELS),
          genmodels::readFile(std::string(MODEL_SYSTEM_MODELS) + "/MS3D/Wuson.ms3d")})
        for (bool shadow : {false, true}) {
            Ms3dRecord fast(bytes, shadow), ref(bytes, shadow, true);
            ASSERT_TRUE(fast.model && ref.model);
            ASSERT_EQ(fast.model->numGroups, 1);
            const size_t floats = 9u * fast.model->groups[0].numTriangles;
            for (size_t shift : {size_t{0}, size_t{1}, size_t{3}, size_t{7}}) {
                SCOPED_TRACE("shift " + std::to_string(shift) + (shadow ? ", shadow" : ""));
                std::vector<float> f(floats + shift, -5.0f), r(floats + shift, -5.0f);
                Ms3dOut fastOut(*fast.model), refOut(*ref.model);
                fastOut.buffers[0] = {f.data(), static_cast<int64_t>(floats), f.data() + shift,
                                      static_cast<int64_t>(floats)};
                refOut.buffers[0] = {r.data(), static_cast<int64_t>(floats), r.data() + shift,
                                     static_cast<int64_t>(floats)};
                const MsFillOptions o = {1, shadow ? 1 : 0, 1.0f, 1.0f};
                ms3dPoseAtFrame(fast.model, 4.25f);
                ms3dPoseAtFrame(ref.model, 4.25f);
                fast.model->dirtFlag = ref.model->dirtFlag = 1;
                ms3dFillGroups(fast.model, &o, fastOut.buffers.data(), 1);
                referenceMs3dFill(ref.model, o, &refOut);
                ASSERT_TRUE(sameBits(f.data(), r.data(), f.size() * 4));
                if (shadow) {
                    ASSERT_TRUE(sameBits(fast.model->groups[0].shadowVertices, ref.model->groups[0].shadowVertices,
                                         floats * 4));
                }
            }
            // The shadow copy in place of the normals.
            if (shadow) {
                std::vector<float> v(floats, -5.0f), r(floats, -5.0f);
                Ms3dOut fastOut(*fast.model), refOut(*ref.model);
                fastOut.buffers[0] = {v.data(), static_cast<int64_t>(floats), fast.model->groups[0].shadowVertices,
                                      static_cast<int64_t>(floats)};
                refOut.buffers[0] = {r.data(), static_cast<int64_t>(floats), ref.model->groups[0].shadowVertices,
                                     static_cast<int64_t>(floats)};
                const MsFillOptions o = {1, 1, 0.0f, 0.0f};
                fast.model->dirtFlag = ref.model->dirtFlag = 1;
                ms3dFillGroups(fast.model, &o, fastOut.buffers.data(), 1);
                referenceMs3dFill(ref.model, o, &refOut);
                ASSERT_TRUE(sameBits(v.data(), r.data(), floats * 4));
                ASSERT_TRUE(
                    sameBits(fast.model->groups[0].shadowVertices, ref.model->groups[0].shadowVertices, floats * 4));
            }
        }
}

// A fill started without normals whose group is then written with normals
// skins the normals for it: the group's calls may ask for more than the start.
TEST(FastPathIdentity, Ms3dGroupAskingForNormalsAfterAStartWithoutThem) {
    const std::vector<uint8_t> bytes = genmodels::riggedWuson(MODEL_SYSTEM_MODELS);
    for (float frame : {-1.0f, 6.0f}) {
        Ms3dRecord fast(bytes, false), ref(bytes, false, true);
        ASSERT_TRUE(fast.model && ref.model);
        Ms3dOut fastOut(*fast.model), refOut(*ref.model);
        ms3dPoseAtFrame(fast.model, frame);
        ms3dPoseAtFrame(ref.model, frame);
        const MsFillOptions without = {0, 0, 1.0f, 1.0f}, with = {1, 0, 1.0f, 1.0f};
        ASSERT_EQ(ms3dBeginFill(fast.model, &without, 1), MS_FILL_STARTED);
        ms3dFillGroup(fast.model, &with, 0, fastOut.buffers[0].vertices, fastOut.buffers[0].normals);
        ms3dEndFill(fast.model);
        referenceMs3dFill(ref.model, with, &refOut);
        ASSERT_TRUE(sameBits(fastOut.vertices[0].data(), refOut.vertices[0].data(), fastOut.vertices[0].size() * 4));
        ASSERT_TRUE(sameBits(fastOut.normals[0].data(), refOut.normals[0].data(), fastOut.normals[0].size() * 4));
    }
}

TEST(FastPathIdentity, Md2FillWithOverlappingStreamsKeepsTheDefinedOrder) {
    const std::vector<uint8_t> bytes = genmodels::md2Grid(64, 3);
    Md2Record fast(bytes), ref(bytes);
    ASSERT_TRUE(fast.model && ref.model);
    const size_t floats = 9u * static_cast<size_t>(fast.model->numTriangles) + 8;
    for (size_t shift : {size_t{0}, size_t{1}, size_t{3}, size_t{5}}) {
        std::vector<float> f(floats + shift, -5.0f), r(floats + shift, -5.0f);
        fast.model->currentFrame = ref.model->currentFrame = 1.25f;
        fast.model->dirtFlag = ref.model->dirtFlag = 1;
        md2FillFrame(fast.model, 1, 1.0f, 1.0f, f.data(), f.data() + shift);
        referenceMd2Fill(ref.model, 1, 1.0f, 1.0f, r.data(), r.data() + shift);
        ASSERT_TRUE(sameBits(f.data(), r.data(), f.size() * 4)) << "shift " << shift;
    }
}

}  // namespace
