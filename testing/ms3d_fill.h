// SPDX-License-Identifier: Apache-2.0
// The fill of an MS3D record over buffers gathered beforehand, as the tests
// and benchmarks drive it (the JNI glue fetches each group's buffers between
// ms3dBeginFill and ms3dEndFill instead), and the release of the record's fill
// data so that the next fill builds it again.
#ifndef MODEL_TESTING_MS3D_FILL_H
#define MODEL_TESTING_MS3D_FILL_H

#include <cstdint>

#include "ms3d/ms3d_model.h"
#include "ms3d/pose_state.h"

// One group's output memory: capacities in floats. A null pointer stands for
// a missing RenderBuffer, a missing FloatBuffer or one that is not direct.
struct MsGroupBuffers {
    float* vertices;
    int64_t vertexCapacity;
    float* normals;  // read only with enableNormal
    int64_t normalCapacity;
};

// A whole fill over buffers[0 .. numBuffers-1]. A group whose vertex buffer
// (or normal buffer with enableNormal) is null or too small is skipped, and
// the other groups are written; the fill then does not end: skinnedVertices,
// floorY and the box hold the new pose, the sphere is not recomputed and both
// flags stay set, so the next fill does the whole work again.
// Returns ms3dBeginFill's status (from: the record's allocator, see there).
int32_t ms3dFillGroups(Ms3dModel* model, const MsFillOptions* options, const MsGroupBuffers* buffers,
                       int32_t numBuffers, const ModelAllocator* from = nullptr);

// Frees model->skinCache and model->skinScratch, if any, and marks them
// absent.
void ms3dReleaseSkinCache(Ms3dModel* model);

#endif
