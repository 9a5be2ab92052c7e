// SPDX-License-Identifier: Apache-2.0
// Data the skinned fill derives once from a loaded MS3D model, so that every
// fill after the first does only the work that depends on the pose:
//   - each vertex's influences (joints, weights as floats, count);
//   - the bind-space terms VectorITransform(P, bindGlobal) and
//     VectorIRotate(N, bindGlobal), rebuilt whenever a joint's bindGlobal
//     changes (compared byte for byte at every fill);
//   - the distinct (vertex, normal) pairs of the corners: corners that share
//     a vertex and a normal of the same bits get the same skinned normal, so
//     it is computed once (a model none of whose vertices moves with a joint
//     keeps its corners' normals as loaded instead, in corner order, which
//     the fill copies);
//   - vertices (and distinct normals) grouped by the joints they name, four
//     to a batch, so that one four-lane operation does for four vertices
//     exactly what the scalar definition does for each.
// The results are those of transformVertex and transformNormal, bit for bit.
// The cache is built by ms3dPrepareJoints (or by the first fill of a model that
// was never set up), lives in the record's skinCache and is freed with the
// record (ms3dReleaseModelData). It is one allocation: the sizes of its arrays
// are found first (in a working block that lives only while it is built),
// then one block holds them all at offsets worked out before it is made. The
// vertices, triangles and groups it is built from never change after the
// load.
#ifndef MODEL_MS3D_SKINNING_CACHE_H
#define MODEL_MS3D_SKINNING_CACHE_H

#include <cstdint>

#include "ms3d/ms3d_model.h"
#include "ms3d/skinning.h"

extern "C" {

// The cache of a loaded model, or null when memory runs out (the fill then
// cannot run: ms3dBeginFill reports MS_FILL_OUT_OF_MEMORY). Free it with
// std::free or ms3dReleaseSkinCache. Its bind-space terms are built by
// ms3dRefreshSkinBind; after that a fill only reads it, so the fills of any
// number of poses may read one cache at once.
MsSkinCache* ms3dBuildSkinCache(const Ms3dModel* model);
// Rebuilds the cache's bind-space terms when a joint's bindGlobal differs
// from the one they were built from (or they were never built).
void ms3dRefreshSkinBind(const Ms3dModel* model, MsSkinCache* cache);
// The working memory one pose's fills need (skinned positions and normals of
// the fill, the pose in lanes), or null without memory; std::free frees it.
MsSkinScratch* ms3dNewSkinScratch(const MsSkinCache* cache);
// The same working memory in a block of the caller's: its size in bytes, and
// the working memory laid out at the start of a block of that size (at a
// 16-byte boundary), which stays the caller's to free. The fills write its
// arrays before they read them, so the block need not start zeroed.
int64_t ms3dSkinScratchBytes(const MsSkinCache* cache);
MsSkinScratch* ms3dPlaceSkinScratch(const MsSkinCache* cache, void* block);
// Frees model->skinCache and model->skinScratch, if any, and marks them
// absent.
void ms3dReleaseSkinCache(Ms3dModel* model);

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
