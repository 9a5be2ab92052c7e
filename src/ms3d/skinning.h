// SPDX-License-Identifier: Apache-2.0
// Linear blend skinning of an MS3D model and the fill of its render buffers.
//
// The fill runs in three steps so that a caller (the JNI glue, a test, a
// benchmark) can fetch each group's output memory right before the group is
// written:
//
//   if (ms3dBeginFill(model, &options, numBuffers) == MS_FILL_STARTED) {
//       for (g = 0; g < model->numGroups; ++g) {
//           fetch the group's buffers; if one is unusable (ms3dBufferFits),
//           skip the group (or stop)
//           ms3dFillGroup(model, &options, g, vertices, normals);
//       }
//       ms3dEndFill(model);   // only when every group was written
//   }
//
// testing/ms3d_fill.h does exactly this for buffers gathered beforehand.
// Nothing here allocates, except the fill's per-model data (skinning_cache.h)
// for a model that ms3dPrepareJoints never prepared; the model's
// cross-references (group to triangle, triangle to vertex) are trusted as the
// loader checked them.
//
// Two implementations: transformVertex / transformNormal are the plain
// reference; the fill runs the fast kernel (skinning_kernel.h), which the
// tests hold to the reference bit for bit.
#ifndef MODEL_MS3D_SKINNING_H
#define MODEL_MS3D_SKINNING_H

#include <cstdint>

#include "ms3d/influences.h"
#include "ms3d/ms3d_model.h"
#include "ms3d/pose_state.h"
#include "fixed_interface.h"

extern "C" {

// The record's own pose: its frame, its joints' poseGlobal, its skinned
// positions, box, sphere and floor.
MsPoseState ms3dRecordPose(const Ms3dModel* model);

// Skinned position of the vertex with the joints' bindGlobal and poseGlobal.
// Unchanged when currentFrame < 0 or boneId is not below numJoints. Up to four
// influences, counted while the weight is positive and the joint exists;
// weights are percent, not renormalised. Never reads a joint outside the
// model's array.
MODEL_FIXED void transformVertex(const Ms3dModel* model, const Ms3dVertex* vertex, vector3f* out);

// The same for a normal: rotations only, no translation.
MODEL_FIXED void transformNormal(const Ms3dModel* model, const Ms3dVertex* vertex, vector3f normal, vector3f* out);

// 1 when buffer is non-null and holds capacity >= 9 floats per triangle of
// the group, else 0.
int32_t ms3dBufferFits(const Ms3dModel* model, int32_t group, const float* buffer, int64_t capacity);

// What ms3dBeginFill did.
enum MsFillStatus {
    MS_FILL_NOT_NEEDED = 0,  // numBuffers differs from numGroups, or the model is clean: nothing changed
    MS_FILL_STARTED = 1,  // every vertex skinned
    MS_FILL_OUT_OF_MEMORY = 2  // no memory for the fill's per-model data: nothing changed or written
};

// Start of a fill with numBuffers render buffers (an MsFillStatus). Unless it
// is not needed or cannot run, it re-seeds the box when both scales are
// positive, skins and scales every vertex into skinnedVertices, folds them
// into the box while boundsDirtFlag is set, records floorY, and returns
// MS_FILL_STARTED. The fill's per-model data, when the model has none yet,
// come from the record's allocator (null: malloc).
int32_t ms3dBeginFill(Ms3dModel* model, const MsFillOptions* options, int32_t numBuffers,
                      const ModelAllocator* from = nullptr);

// Writes group `group` (0 <= group < numGroups): 9 floats per triangle of
// skinned positions into vertices, of skinned normals into normals with
// enableNormal, and the positions into the group's shadowVertices with
// enableShadow when the model has them. The buffers must fit (ms3dBufferFits).
// Writes nothing unless a fill was started.
void ms3dFillGroup(Ms3dModel* model, const MsFillOptions* options, int32_t group, float* vertices, float* normals);

// End of a fill that wrote every group: the sphere from the box while
// boundsDirtFlag is set, then both flags cleared.
void ms3dEndFill(Ms3dModel* model);

// The same steps for a pose kept apart from the record, with the model's
// cache (ms3dRefreshSkinBind done) and the pose's working memory: start
// re-seeds the box when both scales are positive and skins every vertex
// (ms3dSkinVerticesCached); each group is then written by ms3dFillGroupCached;
// end makes the sphere from the box while boundsDirtFlag is set and clears it.
struct MsSkinCache;
struct MsSkinScratch;
void ms3dStartPoseFill(const Ms3dModel* model, const MsSkinCache* cache, MsSkinScratch* scratch, MsPoseState* pose,
                       const MsFillOptions* options);
void ms3dEndPoseFill(MsPoseState* pose);

}  // extern "C"

#endif
