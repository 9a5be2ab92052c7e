// SPDX-License-Identifier: Apache-2.0
// A proposal for ms3dSetFrame (src/ms3d/keyframes.cpp), measured here as
// "ms3d_skin/<model>/set_frame_proposal" against "set_frame_only":
//   - AngleQuaternion of every rotation key depends on the key alone; it is
//     computed once (twelve double-precision sin/cos per key) and kept, so a
//     frame evaluates only the slerp between two stored quaternions;
//   - when a channel's key times are in ascending order (checked once, NaN
//     excluded), the bracket is found by binary search: for ascending times
//     the first i with T[i] <= f < T[i+1] is the only one, so the result is
//     the linear scan's; other channels keep the scan.
// Everything else (Hermite translation, slerp, matrices, chaining) is the
// reference's code path through the exported bone mathematics, and the
// proposal is checked bit for bit against setMsFrame on every joint matrix.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "compare_common.h"
#include "ms3d/keyframes.h"
#include "ms3d/loader.h"
#include "ms3d/queries.h"
#include "ms3d/skeleton.h"
#include "model_geometry.h"

namespace compare {
namespace {

struct JointKeys {
    std::vector<quat4f> rotation;  // AngleQuaternion of each rotation key
    bool rotSorted = false, transSorted = false;
};

bool ascending(const Ms3dKeyframe* keys, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (std::isnan(keys[i].time) || (i > 0 && keys[i].time < keys[i - 1].time)) return false;
    return true;
}

int32_t bracket(const Ms3dKeyframe* keys, int32_t n, float f, bool sorted) {
    if (!sorted) return findKeyBracket(keys, n, f);
    if (n < 2 || std::isnan(f)) return -1;
    // First u with T[u] > f; the bracket is u - 1 when 1 <= u <= n - 1.
    int32_t lo = 0, hi = n;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if (keys[mid].time > f) hi = mid;
        else lo = mid + 1;
    }
    return (lo >= 1 && lo <= n - 1) ? lo - 1 : -1;
}

void evaluate(Ms3dModel* model, const std::vector<JointKeys>& cache, int32_t index, float frame) {
    Ms3dJoint* joint = &model->joints[index];
    const JointKeys& jk = cache[index];
    float pos[3] = {0.0f, 0.0f, 0.0f};
    const int32_t numTrans = joint->numKeyFramesTrans;
    if (numTrans > 0) {
        const Ms3dKeyframe* keys = joint->keyFramesTrans;
        const int32_t i = bracket(keys, numTrans, frame, jk.transSorted);
        if (i >= 0) {
            const float s = (frame - keys[i].time) / (keys[i + 1].time - keys[i].time);
            const float s2 = s * s;
            const float s3 = s * s2;
            const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
            const float h2 = s3 - 2.0f * s2 + s;
            const float h3 = 3.0f * s2 - 2.0f * s3;
            const float h4 = s3 - s2;
            const float* p0 = keys[i].key;
            const float* p1 = keys[i + 1].key;
            const float* out0 = joint->tangents[i].tangentOut;
            const float* in1 = joint->tangents[i + 1].tangentIn;
            for (int c = 0; c < 3; ++c) pos[c] = h1 * p0[c] + h2 * out0[c] + h3 * p1[c] + h4 * in1[c];
        } else if (frame < keys[0].time) {
            for (int c = 0; c < 3; ++c) pos[c] = keys[0].key[c];
        } else if (frame >= keys[numTrans - 1].time) {
            for (int c = 0; c < 3; ++c) pos[c] = keys[numTrans - 1].key[c];
        }
    }
    quat4f quat = {0.0f, 0.0f, 0.0f, 1.0f};
    const int32_t numRot = joint->numKeyFramesRot;
    if (numRot > 0) {
        const Ms3dKeyframe* keys = joint->keyFramesRot;
        const int32_t i = bracket(keys, numRot, frame, jk.rotSorted);
        if (i >= 0) {
            const float s = (frame - keys[i].time) / (keys[i + 1].time - keys[i].time);
            QuaternionSlerp(jk.rotation[i], jk.rotation[i + 1], s, &quat);
        } else if (frame < keys[0].time) {
            quat = jk.rotation[0];
        } else if (frame >= keys[numRot - 1].time) {
            quat = jk.rotation[numRot - 1];
        }
    }
    matrix3x4 animation;
    QuaternionMatrix(quat, &animation);
    animation.m[0][3] = pos[0];
    animation.m[1][3] = pos[1];
    animation.m[2][3] = pos[2];
    R_ConcatTransforms(&joint->bindLocal, &animation, &joint->poseLocal);
    const int32_t parent = joint->parentIndex;
    if (parent == -1 || parent == index) {
        joint->poseGlobal = joint->poseLocal;
    } else {
        R_ConcatTransforms(&model->joints[parent].poseGlobal, &joint->poseLocal, &joint->poseGlobal);
    }
}

std::vector<JointKeys> buildKeys(const Ms3dModel* model) {
    std::vector<JointKeys> cache(static_cast<size_t>(model->numJoints));
    for (int32_t j = 0; j < model->numJoints; ++j) {
        const Ms3dJoint& joint = model->joints[j];
        JointKeys& jk = cache[j];
        for (int32_t k = 0; k < joint.numKeyFramesRot; ++k) {
            quat4f q;
            AngleQuaternion(vector3f{joint.keyFramesRot[k].key[0], joint.keyFramesRot[k].key[1],
                                     joint.keyFramesRot[k].key[2]},
                            &q);
            jk.rotation.push_back(q);
        }
        jk.rotSorted = ascending(joint.keyFramesRot, joint.numKeyFramesRot);
        jk.transSorted = ascending(joint.keyFramesTrans, joint.numKeyFramesTrans);
    }
    return cache;
}

void setFrame(Ms3dModel* model, const std::vector<JointKeys>& cache, float frame) {
    if (frame < 0.0f) {
        for (int32_t j = 0; j < model->numJoints; ++j) {
            model->joints[j].poseLocal = model->joints[j].bindLocal;
            model->joints[j].poseGlobal = model->joints[j].bindGlobal;
        }
    } else {
        for (int32_t j = 0; j < model->numJoints; ++j) evaluate(model, cache, j, frame);
    }
    model->currentFrame = frame;
}

struct Record {
    Ms3dModel* model;
    explicit Record(const std::vector<uint8_t>& bytes) {
        model = static_cast<Ms3dModel*>(std::calloc(1, sizeof(Ms3dModel)));
        const int32_t size = static_cast<int32_t>(bytes.size());
        const Ms3dLoadOptions loadOptions = {size, 0};
        if (ms3dLoadModelData(model, bytes.data(), size, &loadOptions) != MODEL_LOAD_OK) {
            ms3dReleaseModelData(model);
            model = nullptr;
            return;
        }
        setupMsJoints(model);
    }
    ~Record() { ms3dReleaseModelData(model); }
};

void setFrameProposal(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    Record ref(bytes), fast(bytes);
    if (!ref.model || !fast.model) {
        state.SkipWithError("our loader rejected the file");
        return;
    }
    const std::vector<JointKeys> cache = buildKeys(fast.model);
    std::vector<float> frames = ms3dPositions(ms3dAnimationFrames(bytes));
    for (float f : {-1.0f, 0.0f, 1.0f, 1e6f, NAN}) frames.push_back(f);
    for (float f : frames) {
        setMsFrame(ref.model, f);
        setFrame(fast.model, cache, f);
        for (int32_t j = 0; j < ref.model->numJoints; ++j)
            if (std::memcmp(&ref.model->joints[j].poseLocal, &fast.model->joints[j].poseLocal, sizeof(matrix3x4)) ||
                std::memcmp(&ref.model->joints[j].poseGlobal, &fast.model->joints[j].poseGlobal, sizeof(matrix3x4))) {
                state.SkipWithError("proposal differs from setMsFrame");
                return;
            }
    }
    frames.resize(frames.size() - 5);
    size_t next = 0;
    for (auto _ : state) {
        setFrame(fast.model, cache, frames[next]);
        benchmark::ClobberMemory();
        if (++next == frames.size()) next = 0;
    }
}

}  // namespace

void registerFrameProposals() {
    for (const ModelFile& f : skinnedFiles())
        benchmark::RegisterBenchmark(("ms3d_skin/" + f.name + "/set_frame_proposal").c_str(),
                                     [f](benchmark::State& state) { setFrameProposal(state, f.bytes); });
}

}  // namespace compare
