// SPDX-License-Identifier: Apache-2.0
// Skeleton setup of an MS3D model: joint parents, bind-pose matrices and the
// tangents of the translation splines.
#ifndef MODEL_MS3D_SKELETON_H
#define MODEL_MS3D_SKELETON_H

#include <cstdint>

#include "ms3d/ms3d_model.h"
#include "fixed_interface.h"

extern "C" {

// Resolves every joint's parentIndex (the first joint whose name equals its
// parentName, -1 when none does), builds bindLocal from the Euler rotation and
// the position and bindGlobal = parent's bindGlobal . bindLocal (bindLocal for
// a root), then runs setupTangents. A joint whose parentName resolves to the
// joint itself is a root (-1). Does nothing for a model without joints.
// A parent listed after its child contributes the matrix it holds at that
// moment (zeros on the first call). Then makes what every pose and fill of
// the model reads (ms3dPrepareSkeleton) and what the record's own need: its
// rotation memo (ms3dNewKeyMemo) and its fill memory, all from the record's
// allocator (null: malloc).
void ms3dPrepareJoints(Ms3dModel* model, const ModelAllocator* from = nullptr);
// ms3dPrepareJoints without the record's own memory: the joints, the posing
// data (ms3dPrepareKeyframes) and the skinning cache, which poses kept apart
// from the record (instances) read and never write.
void ms3dPrepareSkeleton(Ms3dModel* model, const ModelAllocator* from = nullptr);

// Index of the first joint whose name equals name byte for byte, or -1 (also
// for a model without joints or a null name).
MODEL_FIXED int32_t findJointByName(const Ms3dModel* model, const char* name);

// Fills every joint's tangents from its translation keys: zero with fewer than
// three keys, else the cyclic Catmull-Rom-like split of P[next] - P[prev] by
// the neighbouring time steps.
MODEL_FIXED void setupTangents(Ms3dModel* model);

}  // extern "C"

#endif
