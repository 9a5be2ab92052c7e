// A faster MS3D skinned fill that produces the same bits as the reference
// (src/ms3d/skinning.cpp): every position, normal, bound and flag.
//
// What it changes is only where work is done and how often:
//   - the influence list of every vertex (joints, weights as floats, count)
//     is worked out once, when the cache is built, instead of per vertex and
//     per corner in every fill;
//   - the bind-space terms VectorITransform(P, bindGlobal) and
//     VectorIRotate(N, bindGlobal) depend on the bind pose only: they are kept
//     in the cache and rebuilt when any joint's bindGlobal changes (a byte
//     comparison per fill);
//   - corners that share a vertex and a bit-identical normal are skinned once
//     (the result is the same function of the same inputs) and copied;
//   - the pose matrices are transposed once per fill into columns so that one
//     4-lane multiply-add chain computes x, y and z with the same operations,
//     in the same order, as the three scalar dot products: lane k of
//     ((tx*c0 + ty*c1) + tz*c2) + c3 is ((tx*m[k][0] + ty*m[k][1]) + tz*m[k][2]) + m[k][3].
// No fused multiply-add, no reassociation: the build keeps -ffp-contract=off.
#ifndef MODEL_BENCH_COMPARE_PROPOSAL_MS3D_SKINNING_H
#define MODEL_BENCH_COMPARE_PROPOSAL_MS3D_SKINNING_H

#include <cstdint>

#include "ms3d/ms3d_model.h"
#include "ms3d/skinning.h"

namespace proposal {

struct MsSkinCache;

// Builds the cache of a loaded model (its vertices, triangles and groups
// never change after the load). Null when memory runs out.
MsSkinCache* buildMsSkinCache(const Ms3dModel* model);
void freeMsSkinCache(MsSkinCache* cache);

// beginMsFill, fillMsGroup and endMsFill of the reference, with the cache.
int32_t beginMsFillFast(Ms3dModel* model, MsSkinCache* cache, const MsFillOptions* options, int32_t numBuffers);
void fillMsGroupFast(Ms3dModel* model, MsSkinCache* cache, const MsFillOptions* options, int32_t group,
                     float* vertices, float* normals);
void fillMsRenderBufferFast(Ms3dModel* model, MsSkinCache* cache, const MsFillOptions* options,
                            const MsGroupBuffers* buffers, int32_t numBuffers);

}  // namespace proposal

#endif
