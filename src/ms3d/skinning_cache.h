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
// The kernel that reads it at every fill is skinning_kernel.h; the layout of
// both records is private to the two (skinning_cache_layout.h). The results
// are those of transformVertex and transformNormal, bit for bit.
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

extern "C" {

// The cache of a loaded model, or null when memory runs out (the fill then
// cannot run: ms3dBeginFill reports MS_FILL_OUT_OF_MEMORY), from the
// allocator (null: malloc); one block, given back with releaseBlock(cache,
// from). Its bind-space terms are built by
// ms3dRefreshSkinBind; after that a fill only reads it, so the fills of any
// number of poses may read one cache at once.
MsSkinCache* ms3dBuildSkinCache(const Ms3dModel* model, const ModelAllocator* from = nullptr);
// Rebuilds the cache's bind-space terms when a joint's bindGlobal differs
// from the one they were built from (or they were never built).
void ms3dRefreshSkinBind(const Ms3dModel* model, MsSkinCache* cache);
// The working memory one pose's fills need (skinned positions and normals of
// the fill, the pose in lanes), or null without memory; one block of the
// allocator's, like the cache.
MsSkinScratch* ms3dNewSkinScratch(const MsSkinCache* cache, const ModelAllocator* from = nullptr);
// The same working memory in a block of the caller's: its size in bytes, and
// the working memory laid out at the start of a block of that size (at a
// 16-byte boundary), which stays the caller's to free. The fills write its
// arrays before they read them, so the block need not start zeroed.
int64_t ms3dSkinScratchBytes(const MsSkinCache* cache);
MsSkinScratch* ms3dPlaceSkinScratch(const MsSkinCache* cache, void* block);
// Per corner corners[i] of a group (3 * triangle + k), where the fill finds
// its normal (ms3dFillIndexedCached): made once, at load.
void ms3dCornerNormalSources(const MsSkinCache* cache, int32_t group, const uint32_t* corners, int32_t count,
                             uint32_t* sources);

}  // extern "C"

#endif
