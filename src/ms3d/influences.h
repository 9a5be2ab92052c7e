// SPDX-License-Identifier: Apache-2.0
// The joints and weights that skin one MS3D vertex, as the plain reference and
// the cached kernel both count them.
#ifndef MODEL_MS3D_INFLUENCES_H
#define MODEL_MS3D_INFLUENCES_H

#include <cstdint>

#include "fixed_interface.h"
#include "ms3d/ms3d_model.h"

extern "C" {

// indices = (boneId, boneIds[0], boneIds[1], boneIds[2]); weights =
// (100, 0, 0, 0) when the three stored weights are 0, else (w0, w1, w2,
// 100 - w0 - w1 - w2), the last possibly zero or negative.
MODEL_FIXED void fillJointIndicesAndWeights(const Ms3dVertex* vertex, int32_t indices[4], int32_t weights[4]);

// The influences that skin the vertex, as both implementations count them:
// while the weight is positive and the joint exists, up to four, joint[i]
// and weight[i] = weights[i] / 100 (percent, not renormalised); none counted
// gives joint 0 with weight 1. Returns the count, or 0 when the vertex is not
// skinned (boneId is not below numJoints). Only the counted entries are
// written.
int32_t ms3dVertexInfluences(const Ms3dVertex* vertex, int32_t numJoints, uint8_t joint[4], float weight[4]);

}  // extern "C"

#endif
