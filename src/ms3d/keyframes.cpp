// SPDX-License-Identifier: Apache-2.0
// Keyframe evaluation: Hermite translations, slerped rotations, chained poses.
//
// Two implementations of one definition: a joint whose keys were prepared by
// ms3dPrepareKeyframes finds its brackets through its time index or by
// bisection (when its key times ascend), slerps between key quaternions along
// a slerp span that the pose's memo keeps once worked out (the first time a
// frame needs them), and chains its matrices four floats at a time; any other
// joint computes everything from the keys with the bone mathematics, as
// defined. The tests hold the first to the second bit for bit. Nothing here
// writes the model's keys, its time indices or anything else of the model but
// the pose of the record's own functions and the memo passed in.
#include "ms3d/keyframes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "io/zeroed.h"
#include "math/lanes4.h"
#include "math/quaternion_matrix.h"

namespace {

// ms3dFindKeyBracket for key times that ascend (none NaN): the first i with
// T[i] <= frame < T[i + 1] is then the only one, found by bisection; -1 as
// ms3dFindKeyBracket gives it.
int32_t bracketAscending(const Ms3dKeyframe* keys, int32_t count, float frame) {
    if (count < 2 || std::isnan(frame)) return -1;
    // The first u with T[u] > frame lies in [base, base + n]; each step halves
    // n and keeps it there with a select rather than a branch, so the search
    // costs the same few instructions per step whatever the keys.
    uint32_t base = 0;
    uint32_t n = static_cast<uint32_t>(count);
    while (n > 1) {
        const uint32_t half = n / 2;
        base = keys[base + half].time > frame ? base : base + half;
        n -= half;
    }
    const uint32_t u = keys[base].time > frame ? base : base + 1;
    // The bracket is u - 1 when 1 <= u <= count - 1.
    return u >= 1 && u <= static_cast<uint32_t>(count) - 1 ? static_cast<int32_t>(u) - 1 : -1;
}

// ms3dFindKeyBracket for key times that ascend over a finite span, with the
// channel's time index: the search starts at the key the index gives for the
// frame's step and walks to the bracket, a step or two where keys are spread
// evenly. The walk checks every key it passes, so any start gives the bracket
// bisection gives.
inline int32_t bracketIndexed(const Ms3dKeyframe* keys, int32_t count, float frame, const uint16_t* index,
                              float stepsPerFrame) {
    // No bracket before the first key (or at NaN), nor at or after the last.
    if (count < 2 || !(frame >= keys[0].time) || frame >= keys[count - 1].time) return -1;
    // T[0] <= frame < T[count - 1]: the bracket i (T[i] <= frame < T[i + 1])
    // exists and lies in [0, count - 2]. A step past the end (or NaN, from
    // infinite times) starts at the last step.
    const float x = (frame - keys[0].time) * stepsPerFrame;
    const int32_t steps = count - 1;
    const int32_t step = x < static_cast<float>(steps) ? static_cast<int32_t>(x) : steps - 1;
    int32_t i = index[step];
    while (keys[i].time > frame) --i;
    while (keys[i + 1].time <= frame) ++i;
    return i;
}

inline int32_t bracketOf(const Ms3dKeyframe* keys, int32_t count, float frame, uint8_t ascending, const uint16_t* index,
                         float stepsPerFrame) {
    if (index != nullptr) return bracketIndexed(keys, count, frame, index, stepsPerFrame);
    return ascending ? bracketAscending(keys, count, frame) : ms3dFindKeyBracket(keys, count, frame);
}

// The time index of a channel (count - 1 entries at index) whose key times
// ascend: entry e is the last key (up to count - 2) whose time maps into a
// step at or before e. Returns the steps per frame, or 0 (no index) when the
// times do not span a finite, positive range whose steps a float counts.
float buildTimeIndex(const Ms3dKeyframe* keys, int32_t count, uint16_t* index) {
    if (count < 2) return 0.0f;
    const float span = keys[count - 1].time - keys[0].time;
    if (!(span > 0.0f) || !std::isfinite(span)) return 0.0f;
    const int32_t steps = count - 1;
    const float stepsPerFrame = static_cast<float>(steps) / span;
    if (!(stepsPerFrame > 0.0f) || !std::isfinite(stepsPerFrame)) return 0.0f;
    // One pass over the keys: the steps e < x of key k that no earlier key
    // reached start at k - 1 (step counts stay below 2^16, so the float
    // count of steps is exact).
    int32_t e = 0;
    float step = 0.0f;
    for (int32_t k = 1; k <= count - 2; ++k) {
        const float x = (keys[k].time - keys[0].time) * stepsPerFrame;
        for (; e < steps && step < x; ++e, step += 1.0f) index[e] = static_cast<uint16_t>(k - 1);
    }
    for (; e < steps; ++e) index[e] = static_cast<uint16_t>(count - 2);
    return stepsPerFrame;
}

bool timesAscend(const Ms3dKeyframe* keys, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (std::isnan(keys[i].time) || (i > 0 && keys[i].time < keys[i - 1].time)) return false;
    return true;
}

// Whether two channels have the same key times, bit for bit: then the
// bracket of a frame, and its parameter s, are the same in both.
bool sameTimes(const Ms3dKeyframe* a, int32_t countA, const Ms3dKeyframe* b, int32_t countB) {
    if (countA != countB) return false;
    for (int32_t i = 0; i < countA; ++i) {
        uint32_t x, y;
        std::memcpy(&x, &a[i].time, sizeof x);
        std::memcpy(&y, &b[i].time, sizeof y);
        if (x != y) return false;
    }
    return true;
}

// R_ConcatTransforms(a, b, out) four floats at a time: every element the
// same operations in the same order, ((a[i][0] * b[0][j] + a[i][1] * b[1][j])
// + a[i][2] * b[2][j]), plus a[i][3] in column 3. out aliases neither input.
inline void concatLanes(const matrix3x4& a, const matrix3x4& b, matrix3x4* out) {
    using namespace lanes4;
    const f4 b0 = f4load(b.m[0]), b1 = f4load(b.m[1]), b2 = f4load(b.m[2]);
    for (int i = 0; i < 3; ++i) {
        const f4 r = (f4splat(a.m[i][0]) * b0 + f4splat(a.m[i][1]) * b1) + f4splat(a.m[i][2]) * b2;
        const float t = f4lane(r, 3) + a.m[i][3];
        f4store(out->m[i], r);
        out->m[i][3] = t;
    }
}

// The Hermite sum h1 P[i] + h2 tangentOut[i] + h3 P[i + 1] + h4 tangentIn[i + 1]
// of a prepared joint, three components at once: each four-float load holds
// x, y, z in lanes 1 to 3 (a key's time, or the float before a tangent, in
// lane 0, whose result is dropped), and every lane does the scalar sum's
// operations in its order. The loads stay inside the key and tangent arrays:
// a key is four floats, and the tangents are six floats each, end to end.
static_assert(sizeof(Ms3dKeyframe) == 4 * sizeof(float), "a key is its time and three floats");
static_assert(sizeof(Ms3dTangent) == 6 * sizeof(float), "a tangent pair is six floats");
inline void hermiteLanes(const Ms3dKeyframe* keys, const Ms3dTangent* tangents, int32_t i, float h1, float h2, float h3,
                         float h4, float* pos) {
    using namespace lanes4;
    const float* t = tangents[0].tangentIn;
    const f4 p0 = f4load(&keys[i].time);
    const f4 p1 = f4load(&keys[i + 1].time);
    const f4 out0 = f4load(t + 6 * i + 2);  // tangentIn[i][2], tangentOut[i]
    const f4 in1 = f4load(t + 6 * i + 5);  // tangentOut[i][2], tangentIn[i + 1]
    const f4 r = ((f4splat(h1) * p0 + f4splat(h2) * out0) + f4splat(h3) * p1) + f4splat(h4) * in1;
    pos[0] = f4lane(r, 1);
    pos[1] = f4lane(r, 2);
    pos[2] = f4lane(r, 3);
}

inline quat4f keyQuaternion(const Ms3dKeyframe& key) {
    quat4f q;
    AngleQuaternion(vector3f{key.key[0], key.key[1], key.key[2]}, &q);
    return q;
}

// A memo entry is missing while its bytes are all zero (ms3d_model.h): the
// memo is zero-filled when made, and an entry is worked out and stored the
// first time a frame needs it. Whoever poses owns its memo, and a pose runs
// on one thread at a time, so a store never meets a reader.
inline bool missing(const quat4f& q) {
    uint64_t half[2];
    std::memcpy(half, &q, sizeof half);
    return (half[0] | half[1]) == 0;
}

inline bool missing(const SlerpSpan& span) {
    uint32_t omega, sinom;
    std::memcpy(&omega, &span.omega, sizeof omega);
    std::memcpy(&sinom, &span.sinom, sizeof sinom);
    return (omega | sinom | span.flip | span.kind) == 0;
}

// AngleQuaternion of rotation key k of a prepared joint, through the memo.
inline quat4f memoQuaternion(const Ms3dJoint& joint, const MsKeyMemo& memo, int32_t k) {
    quat4f& entry = memo.entries[joint.firstRotationKey + k].quat;
    if (missing(entry)) entry = keyQuaternion(joint.keyFramesRot[k]);
    return entry;
}

// The slerp span from key k to key k + 1 of a prepared joint, whose
// quaternions are p and q, through the memo.
inline SlerpSpan memoSpan(const Ms3dJoint& joint, const MsKeyMemo& memo, int32_t k, quat4f p, quat4f q) {
    SlerpSpan& entry = memo.entries[joint.firstRotationKey + k].span;
    if (missing(entry)) slerpSpan(p, q, &entry);
    return entry;
}

}  // namespace

extern "C" {

int32_t ms3dFindKeyBracket(const Ms3dKeyframe* keys, int32_t count, float frame) {
    // The test against the later key comes first: in ascending keys it is the
    // one that fails for every key before the bracket.
    for (int32_t i = 0; i + 1 < count; ++i) {
        if (frame < keys[i + 1].time && keys[i].time <= frame) return i;
    }
    return -1;
}

// The bodies of ms3dSampleJoint and of chaining a joint, inlined into the loops that
// pose every joint so that a joint pays no calls between its steps.
static inline __attribute__((always_inline)) void sampleJoint(const Ms3dJoint* joint, const MsKeyMemo* memo,
                                                              float frame, MsJointSample* out) {
    float* pos = out->position;
    pos[0] = 0.0f;
    pos[1] = 0.0f;
    pos[2] = 0.0f;
    // The translation bracket and its parameter, which the rotation channel
    // takes over when its key times are the same.
    int32_t bracket = -1;
    float s = 0.0f;
    const int32_t numTrans = joint->numKeyFramesTrans;
    if (numTrans > 0) {
        const Ms3dKeyframe* keys = joint->keyFramesTrans;
        const int32_t i = bracketOf(keys, numTrans, frame, joint->translationTimesAscending,
                                    joint->translationTimeIndex, joint->translationStepsPerFrame);
        bracket = i;
        if (i >= 0) {
            s = (frame - keys[i].time) / (keys[i + 1].time - keys[i].time);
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
            if (joint->keysPrepared)
                hermiteLanes(keys, joint->tangents, i, h1, h2, h3, h4, pos);
            else
                for (int c = 0; c < 3; ++c) pos[c] = h1 * p0[c] + h2 * out0[c] + h3 * p1[c] + h4 * in1[c];
        } else if (frame < keys[0].time) {
            for (int c = 0; c < 3; ++c) pos[c] = keys[0].key[c];
        } else if (frame >= keys[numTrans - 1].time) {
            for (int c = 0; c < 3; ++c) pos[c] = keys[numTrans - 1].key[c];
        }
    }

    quat4f& quat = out->rotation;
    quat = quat4f{0.0f, 0.0f, 0.0f, 1.0f};
    const int32_t numRot = joint->numKeyFramesRot;
    if (numRot > 0) {
        const Ms3dKeyframe* keys = joint->keyFramesRot;
        const bool stored = memo != nullptr && joint->keysPrepared;
        int32_t i = bracket;
        if (!joint->keyTimesShared) {
            i = bracketOf(keys, numRot, frame, joint->rotationTimesAscending, joint->rotationTimeIndex,
                          joint->rotationStepsPerFrame);
            if (i >= 0) s = (frame - keys[i].time) / (keys[i + 1].time - keys[i].time);
        }
        if (i >= 0) {
            if (stored) {
                const quat4f p = memoQuaternion(*joint, *memo, i);
                const quat4f q = memoQuaternion(*joint, *memo, i + 1);
                slerpAlong(p, q, memoSpan(*joint, *memo, i, p, q), s, &quat);
            } else {
                QuaternionSlerp(keyQuaternion(keys[i]), keyQuaternion(keys[i + 1]), s, &quat);
            }
        } else if (frame < keys[0].time) {
            quat = stored ? memoQuaternion(*joint, *memo, 0) : keyQuaternion(keys[0]);
        } else if (frame >= keys[numRot - 1].time) {
            quat = stored ? memoQuaternion(*joint, *memo, numRot - 1) : keyQuaternion(keys[numRot - 1]);
        }
    }
}

static inline __attribute__((always_inline)) void chainJoint(const Ms3dJoint* joint, const MsJointSample* sample,
                                                             const matrix3x4* parentGlobal, matrix3x4* local,
                                                             matrix3x4* global) {
    matrix3x4 animation;
    quaternionRotation(sample->rotation, &animation);
    animation.m[0][3] = sample->position[0];
    animation.m[1][3] = sample->position[1];
    animation.m[2][3] = sample->position[2];
    // A prepared joint chains its matrices four floats at a time.
    const bool prepared = joint->keysPrepared != 0;
    if (prepared)
        concatLanes(joint->bindLocal, animation, local);
    else
        R_ConcatTransforms(&joint->bindLocal, &animation, local);
    if (parentGlobal == nullptr) {
        *global = *local;
    } else if (prepared) {
        concatLanes(*parentGlobal, *local, global);
    } else {
        R_ConcatTransforms(parentGlobal, local, global);
    }
}

void ms3dSampleJoint(const Ms3dJoint* joint, const MsKeyMemo* memo, float frame, MsJointSample* out) {
    sampleJoint(joint, memo, frame, out);
}

static inline __attribute__((always_inline)) void poseJoint(Ms3dModel* model, int32_t index, float frame) {
    Ms3dJoint* joint = &model->joints[index];
    MsJointSample sample;
    sampleJoint(joint, model->keyMemo.entries != nullptr ? &model->keyMemo : nullptr, frame, &sample);
    // Before ms3dPrepareJoints every parentIndex is 0, which makes joint 0 its own
    // parent: like a self-parent it is posed as a root.
    const int32_t parent = joint->parentIndex;
    const matrix3x4* parentGlobal = parent == -1 || parent == index ? nullptr : &model->joints[parent].poseGlobal;
    chainJoint(joint, &sample, parentGlobal, &joint->poseLocal, &joint->poseGlobal);
}

void evaluateJoint(Ms3dModel* model, int32_t index, float frame) { poseJoint(model, index, frame); }

void ms3dPoseAtFrame(Ms3dModel* model, float frame) {
    if (frame < 0.0f) {
        for (int32_t j = 0; j < model->numJoints; ++j) {
            model->joints[j].poseLocal = model->joints[j].bindLocal;
            model->joints[j].poseGlobal = model->joints[j].bindGlobal;
        }
    } else {
        for (int32_t j = 0; j < model->numJoints; ++j) poseJoint(model, j, frame);
    }
    model->currentFrame = frame;
}

void ms3dBlendJointSamples(const MsJointSample* from, const MsJointSample* to, float weight, MsJointSample* out) {
    if (weight == 1.0f) {
        *out = *to;
        return;
    }
    if (weight == 0.0f) {
        *out = *from;
        return;
    }
    MsJointSample r;
    for (int c = 0; c < 3; ++c) r.position[c] = from->position[c] + weight * (to->position[c] - from->position[c]);
    QuaternionSlerp(from->rotation, to->rotation, weight, &r.rotation);
    *out = r;
}

void ms3dChainSkeleton(const Ms3dModel* model, const MsJointSample* samples, matrix3x4* global) {
    for (int32_t j = 0; j < model->numJoints; ++j) {
        const int32_t parent = model->joints[j].parentIndex;
        const matrix3x4* parentGlobal = parent == -1 || parent == j ? nullptr : &global[parent];
        matrix3x4 local;
        chainJoint(&model->joints[j], &samples[j], parentGlobal, &local, &global[j]);
    }
}

// The most key pairs, over both channels of every joint, that get time
// indices (ninja.ms3d has about 3,800, a long motion-captured take 130,000).
const int64_t kMaxIndexedSteps = 16384;

int32_t ms3dKeyMemoEntries(const Ms3dModel* model) {
    int64_t k = 0;
    for (int32_t j = 0; model->keyframeData != nullptr && j < model->numJoints; ++j)
        k += model->joints[j].numKeyFramesRot;
    // Below 2^31: the loader found room in the file for every key, at least
    // 16 bytes each.
    return static_cast<int32_t>(k);
}

int32_t ms3dPrepareKeyframes(Ms3dModel* model, const ModelAllocator* from) {
    if (model->keyframeData != nullptr) return 1;
    int64_t keys = 0;
    int64_t spans = 0;
    int64_t steps = 0;
    for (int32_t j = 0; j < model->numJoints; ++j) {
        const int32_t n = model->joints[j].numKeyFramesRot;
        const int32_t t = model->joints[j].numKeyFramesTrans;
        keys += n;
        spans += n > 0 ? n - 1 : 0;
        steps += (n > 0 ? n - 1 : 0) + (t > 0 ? t - 1 : 0);
    }
    // Building the time indices costs about twice what reading the keys
    // does; a model with more keys than kMaxIndexedSteps has no indices and
    // bisects, so that its setup stays close to its parse.
    const bool indexed = steps <= kMaxIndexedSteps;
    if (!indexed) steps = 0;
    // The time indices of both channels, read only once made (at least one
    // entry, so that a model without keys is prepared too).
    uint16_t* index = allocUninitialized<uint16_t>(steps > 0 ? steps : 1, from);
    if (index == nullptr) return 0;
    model->keyframeData = index;
    int32_t firstKey = 0;
    for (int32_t j = 0; j < model->numJoints; ++j) {
        Ms3dJoint& joint = model->joints[j];
        const int32_t n = joint.numKeyFramesRot;
        const int32_t t = joint.numKeyFramesTrans;
        const int32_t pairs = n > 0 ? n - 1 : 0;
        joint.keysPrepared = 1;
        joint.firstRotationKey = firstKey;
        joint.rotationTimesAscending = timesAscend(joint.keyFramesRot, n) ? 1 : 0;
        joint.translationTimesAscending = timesAscend(joint.keyFramesTrans, t) ? 1 : 0;
        joint.keyTimesShared = joint.rotationTimesAscending && joint.translationTimesAscending &&
                                       sameTimes(joint.keyFramesRot, n, joint.keyFramesTrans, t)
                                   ? 1
                                   : 0;
        // A rotation channel with the translation's times finds its bracket
        // through the translation's index.
        joint.rotationStepsPerFrame = indexed && joint.rotationTimesAscending && !joint.keyTimesShared
                                          ? buildTimeIndex(joint.keyFramesRot, n, index)
                                          : 0.0f;
        joint.rotationTimeIndex = joint.rotationStepsPerFrame > 0.0f ? index : nullptr;
        joint.translationStepsPerFrame =
            indexed && joint.translationTimesAscending ? buildTimeIndex(joint.keyFramesTrans, t, index + pairs) : 0.0f;
        joint.translationTimeIndex = joint.translationStepsPerFrame > 0.0f ? index + pairs : nullptr;
        if (indexed) index += pairs + (t > 0 ? t - 1 : 0);
        firstKey += n;
    }
    return 1;
}

int32_t ms3dNewKeyMemo(Ms3dModel* model, const ModelAllocator* from) {
    if (model->keyMemo.entries != nullptr) return 1;
    if (model->keyframeData == nullptr) return 0;
    const int32_t keys = ms3dKeyMemoEntries(model);
    if (keys == 0) return 1;
    model->keyMemo.entries = allocZeroed<MsKeyEntry>(keys, from);
    return model->keyMemo.entries != nullptr ? 1 : 0;
}

void ms3dReleaseKeyMemo(Ms3dModel* model, const ModelAllocator* from) {
    releaseBlock(model->keyMemo.entries, from);
    model->keyMemo.entries = nullptr;
}

void ms3dReleaseKeyframes(Ms3dModel* model, const ModelAllocator* from) {
    for (int32_t j = 0; model->joints != nullptr && j < model->numJoints; ++j) {
        Ms3dJoint& joint = model->joints[j];
        joint.keysPrepared = 0;
        joint.firstRotationKey = 0;
        joint.rotationTimesAscending = 0;
        joint.translationTimesAscending = 0;
        joint.keyTimesShared = 0;
        joint.rotationTimeIndex = nullptr;
        joint.translationTimeIndex = nullptr;
        joint.rotationStepsPerFrame = 0.0f;
        joint.translationStepsPerFrame = 0.0f;
    }
    releaseBlock(model->keyframeData, from);
    model->keyframeData = nullptr;
    ms3dReleaseKeyMemo(model, from);
}

}  // extern "C"
