// SPDX-License-Identifier: Apache-2.0
// Keyframe evaluation: poses an MS3D skeleton at a frame position.
#ifndef MODEL_MS3D_KEYFRAMES_H
#define MODEL_MS3D_KEYFRAMES_H

#include <cstdint>

#include "ms3d/ms3d_model.h"
#include "fixed_interface.h"

extern "C" {

// Index i of the first bracket T[i] <= frame < T[i + 1] among the count keys,
// or -1 when there is none (fewer than two keys, frame outside the keys,
// NaN, or keys out of order around frame).
int32_t ms3dFindKeyBracket(const Ms3dKeyframe* keys, int32_t count, float frame);

// A joint's motion at a frame, before it is put on its bind pose: the
// Hermite-spline translation and the slerped rotation of its keys.
struct MsJointSample {
    float position[3];
    quat4f rotation;
};
// The joint's sample at frame. A prepared joint (ms3dPrepareKeyframes) takes
// its rotation entries from memo, the memo of the pose being made, and stores
// there the ones it works out; with a null memo (or an unprepared joint) they
// are worked out from the keys. The same bits either way.
void ms3dSampleJoint(const Ms3dJoint* joint, const MsKeyMemo* memo, float frame, MsJointSample* out);
// The blend of two samples with the weight of `to`: translations linearly,
// rotations by QuaternionSlerp (the shorter arc). Weight 1 gives `to` and
// weight 0 `from`, bit for bit. out may be either input.
void ms3dBlendJointSamples(const MsJointSample* from, const MsJointSample* to, float weight, MsJointSample* out);
// Chains every joint's sample in joint order into global (numJoints): the
// poseGlobal matrices of ms3dPoseAtFrame, for a pose kept apart from the record
// (the local matrices are not kept). A parent listed after its child
// contributes the matrix global holds for it at that moment, as in ms3dPoseAtFrame.
void ms3dChainSkeleton(const Ms3dModel* model, const MsJointSample* samples, matrix3x4* global);

// Poses joint `index` (0 <= index < numJoints) at `frame`: its sample on top
// of bindLocal into poseLocal, chained onto the parent's poseGlobal into
// poseGlobal. Reads the parent's poseGlobal
// as it stands, so parents listed first contribute the same frame.
MODEL_FIXED void evaluateJoint(Ms3dModel* model, int32_t index, float frame);

// Poses every joint at frame and stores it in currentFrame. A negative frame
// is the bind pose: poseLocal = bindLocal and poseGlobal = bindGlobal.
// A NaN frame evaluates every joint with zero translation and identity
// rotation. Does not touch dirtFlag.
void ms3dPoseAtFrame(Ms3dModel* model, float frame);

// Prepares posing (ms3dPrepareJoints calls it): whether each channel's key times
// ascend (and then where a frame's bracket search starts, per step of the
// channel's key range, in keyframeData), whether both channels have the same
// key times, and where each joint's entries lie in a memo (MsKeyMemo), which
// each pose fills the first time a frame needs an entry, so that the keys of
// a long animation cost nothing at setup. None of this is written again, so
// any number of poses with memos of their own may read it on different
// threads at once. Posing a prepared joint gives the same bits as posing it
// from the keys. Returns 1, or 0 without memory (the joints are then posed
// from the keys); does nothing when the data exist already. The data come
// from the record's allocator (null: malloc).
int32_t ms3dPrepareKeyframes(Ms3dModel* model, const ModelAllocator* from = nullptr);
// The record's own memo, zero-filled, for the record's pose (ms3dPoseAtFrame,
// evaluateJoint) of a prepared model. Returns 1 (also when it exists already
// or the model has no rotation keys), or 0 without memory or preparation (the
// record's pose then works its entries out at every frame, to the same bits).
int32_t ms3dNewKeyMemo(Ms3dModel* model, const ModelAllocator* from = nullptr);
// The entries of a memo of the prepared model: its rotation keys (0 for a
// model never prepared).
int32_t ms3dKeyMemoEntries(const Ms3dModel* model);
// Frees the record's own memo: the record's pose then works its rotation
// entries out from the keys at every frame (the same bits).
void ms3dReleaseKeyMemo(Ms3dModel* model, const ModelAllocator* from = nullptr);
// Frees the posing data and the record's memo; the joints are posed from the
// keys again (from: the allocator of the posing data).
void ms3dReleaseKeyframes(Ms3dModel* model, const ModelAllocator* from = nullptr);

}  // extern "C"

#endif
