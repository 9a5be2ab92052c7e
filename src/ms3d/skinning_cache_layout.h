// SPDX-License-Identifier: Apache-2.0
// The layout of the skinning cache and of a pose's working memory, shared by
// the code that builds them once per model (skinning_cache.cpp) and the
// kernel that reads them at every fill (skinning_kernel.cpp). Nothing else
// sees these fields: the rest of the library holds the two records through
// the pointers of skinning_cache.h.
#ifndef MODEL_MS3D_SKINNING_CACHE_LAYOUT_H
#define MODEL_MS3D_SKINNING_CACHE_LAYOUT_H

#include <cstdint>

#include "math/lanes4.h"
#include "model_geometry.h"

namespace skin {

using lanes4::f4;

// Four vertices (or distinct normals) with the same joints.
struct Batch {
    uint32_t item[4];  // vertex (or distinct-normal) index per lane; unused lanes repeat lane 0
    uint8_t lanes;  // lanes in use, 1..4
    uint8_t count;  // influences, 1..4
    uint8_t joint[4];
    uint32_t first;  // first entry in the batch's influence terms
};

// The bind-space terms of one influence of a batch, lane by lane.
struct Terms {
    f4 w;  // weight
    f4 tx, ty, tz;  // VectorITransform(P) or VectorIRotate(N) with the joint's bindGlobal
};

}  // namespace skin

// One allocation: this header, then every array, at offsets worked out before
// it is made (see ms3dBuildSkinCache); freed once, with std::free.
struct MsSkinCache {
    int32_t numVertices;
    int32_t numJoints;  // joints a vertex can name: min(numJoints, 256)
    int32_t numUnique;  // distinct (vertex, normal bits) pairs of the corners
    // 1: no vertex moves with a joint, so every normal passes through as
    // loaded: uniqueNormal holds the corners' normals in corner order (one
    // per corner), and cornerUnique, uniqueVertex and the scratch's outNrm
    // are not made.
    int32_t passThrough;
    uint8_t* count;  // per vertex: 0 passes through, else 1..4
    float (*weight)[4];  // per vertex: the counted weights
    int32_t numPosBatches, numNrmBatches;
    skin::Batch* posBatch;
    skin::Batch* nrmBatch;
    skin::Terms* posTerms;
    skin::Terms* nrmTerms;
    uint16_t* uniqueVertex;
    float (*uniqueNormal)[3];
    uint32_t* cornerUnique;  // per corner, groups in order: its distinct normal
    uint16_t* cornerVertex;  // per corner, groups in order: its vertex
    uint32_t* groupStart;  // first corner of each group
    matrix3x4* bindCopy;  // the bindGlobal the terms were built from
    int32_t bindBuilt;
};

// The working memory of one pose's fills: one block, this header then the
// arrays; freed once, with std::free.
struct MsSkinScratch {
    lanes4::f4* raw;  // per vertex: the skinned position (scaled once the positions pass ran)
    lanes4::f4* outNrm;  // per distinct normal: the skinned normal of this fill
    lanes4::f4 (*pose)[12];  // per joint, each poseGlobal element in all lanes
    int32_t normalsFresh;  // outNrm holds the normals of the current fill
};

#endif
