// SPDX-License-Identifier: Apache-2.0
// The per-frame skinning kernel: one pose skinned through the model's cache
// (skinning_cache.h) into the pose's working memory, then each group's
// corners written from it. Nothing here allocates; the cache is only read, so
// any number of poses of one model may be filled at once.
#ifndef MODEL_MS3D_SKINNING_KERNEL_H
#define MODEL_MS3D_SKINNING_KERNEL_H

#include <cstdint>

#include "ms3d/ms3d_model.h"
#include "ms3d/pose_state.h"

extern "C" {

// ms3dBeginFill after its two checks (buffer count, dirt flag), the box re-seed
// and ms3dRefreshSkinBind, for the pose in *pose with its working memory s:
// skins every vertex, applies the scales, folds the box and floor in vertex
// order into *pose and, with enableNormal, skins the distinct corner normals
// for ms3dFillGroupCached.
void ms3dSkinVerticesCached(const Ms3dModel* model, const MsSkinCache* cache, MsSkinScratch* s, MsPoseState* pose,
                            const MsFillOptions* options);
// ms3dFillGroup with the cache: the corners of one group from the skinned
// positions and normals; with enableShadow, the positions also into shadow
// when it is not null.
void ms3dFillGroupCached(const Ms3dModel* model, const MsSkinCache* cache, MsSkinScratch* s, const MsPoseState* pose,
                         const MsFillOptions* options, int32_t group, float* vertices, float* normals, float* shadow);

// Test hook: on x86-64 the kernel skins two batches with the same joints at
// once with AVX2 when the processor has it (the 256-bit forms of the same
// operations); ms3dUseAvx2Skinning(0) makes later fills use the four-lane
// form only, ms3dUseAvx2Skinning(1) restores the choice by processor. Both
// give the same bits.
void ms3dUseAvx2Skinning(int enable);

}  // extern "C"

#endif
