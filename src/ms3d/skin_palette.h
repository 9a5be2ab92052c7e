// SPDX-License-Identifier: Apache-2.0
// What skinning on the GPU needs of an MS3D model: per triangle corner the
// bind-pose position and normal with up to four joints and weights, made once;
// per pose the joint palette, each joint's posed matrix times the inverse of
// its bind matrix as three rows of four floats. A vertex shader that sums
// weight * palette[joint] * (position, 1) over the corner's influences
// computes what transformVertex computes (and, with the palette's rotation,
// transformNormal), up to the rounding of its own arithmetic: the influences
// are counted by ms3dVertexInfluences, the weights are the same percent values,
// not renormalised.
#ifndef MODEL_MS3D_SKIN_PALETTE_H
#define MODEL_MS3D_SKIN_PALETTE_H

#include <cstdint>

#include "ms3d/ms3d_model.h"

extern "C" {

// Floats per palette entry (three rows of four) and per corner of each
// attribute stream.
enum {
    MS_PALETTE_FLOATS = 12,
    MS_CORNER_POSITION_FLOATS = 3,
    MS_CORNER_JOINT_FLOATS = 4  // joint indices, and weights
};

// Joints the palette holds: those a vertex can name, min(numJoints, 256);
// 0 for a model without joints.
int32_t ms3dPaletteJoints(const Ms3dModel* model);

// The skinning attributes of group `group`'s corners, triangles in the
// group's order and corners in vertex order, as the fill writes its streams:
// 9 floats per triangle into positions and normals (the bind pose as stored),
// 12 into joints and weights. A corner's joints are the palette indices of
// its counted influences and its weights theirs (0 for influences not
// counted, with joint 0); a vertex that skinning leaves as stored (its boneId
// names no joint) has all four weights 0. Any of the four outputs may be null
// and is then skipped. Returns 1, or 0 (nothing written) when the group is
// out of range.
int32_t ms3dSkinCorners(const Ms3dModel* model, int32_t group, float* positions, float* normals, float* joints,
                        float* weights);

// The same for count corners of the group (0 <= group < numGroups), entry
// i from the group's corner corners[i] (3 * triangle + k; corners null:
// corner i).
void ms3dSkinCornerList(const Ms3dModel* model, int32_t group, const uint32_t* corners, int32_t count, float* positions,
                        float* normals, float* joints, float* weights);

// One palette entry, the plain definition: pose times the inverse of bind
// (inverted as VectorITransform applies it: the transposed rotation, the
// translation undone) by R_ConcatTransforms, row by row. ms3dSkinPalette
// computes four floats at a time and gives these bits (the tests hold it to
// them).
void ms3dSkinPaletteEntry(const matrix3x4* pose, const matrix3x4* bind, float out[12]);

// The palette of the current pose into out: for each of the first
// ms3dPaletteJoints joints, poseGlobal times the inverse of bindGlobal (the
// inverse as VectorITransform applies it: the transposed rotation, the
// translation undone), row by row, 12 floats. Returns the joints written, or
// -1 (nothing written) when capacity holds fewer than 12 floats per joint.
// A model in its bind pose (currentFrame < 0), whose fill leaves every vertex
// as stored, gets identity rows; the caller draws it unskinned.
int32_t ms3dSkinPalette(const Ms3dModel* model, float* out, int64_t capacity);

// The same palette of another pose of the model: joint j's posed matrix at
// (bytes) poseGlobal + j * poseStride, in its bind pose when currentFrame < 0.
int32_t ms3dSkinPaletteOfPose(const Ms3dModel* model, float currentFrame, const matrix3x4* poseGlobal,
                              int64_t poseStride, float* out, int64_t capacity);

}  // extern "C"

// The inverse of a rigid bind matrix as VectorITransform applies it: rotation
// transpose(R), translation -transpose(R) t, summed in that order.
matrix3x4 ms3dInverseRigid(const matrix3x4& bind);

#endif
