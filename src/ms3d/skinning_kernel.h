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

// The forms of the batch kernel in this build (math/kernel_forms.h: the plain
// one first, four lanes, NEON code on AArch64; two batches of the same joints
// at once with AVX2 on x86-64), of which the fills use the widest the
// processor runs, chosen at the first fill: their number and the instruction
// set (a kernelforms::Isa) of each.
int32_t ms3dSkinFormCount(void);
int32_t ms3dSkinFormIsa(int32_t form);
// For the tests: the pose's matrices laid out in s, then every batch of the
// cache skinned with the given form (one that the processor runs), positions
// (with the translation) into positions[numVertices] and distinct normals into
// normals[ms3dSkinDistinctNormals(cache)]; an entry that no batch writes (a
// vertex without influences, a normal passed through) is all one bits.
void ms3dSkinWithForm(int32_t form, const MsSkinCache* cache, MsSkinScratch* s, const MsPoseState* pose,
                      float (*positions)[4], float (*normals)[4]);
int32_t ms3dSkinDistinctNormals(const MsSkinCache* cache);

// Indexed output: count vertices, vertex i at skinned position vertexOf[i]
// with the normal that ms3dCornerNormalSources found for its corner: 3 floats
// per vertex into vertices, normals (with enableNormal) and shadow (with
// enableShadow, when not null), the bits ms3dFillGroupCached writes for that
// corner.
void ms3dFillIndexedCached(const MsSkinCache* cache, MsSkinScratch* s, const MsPoseState* pose,
                           const MsFillOptions* options, const uint16_t* vertexOf, const uint32_t* normalOf,
                           int32_t count, float* vertices, float* normals, float* shadow);

}  // extern "C"

#endif
