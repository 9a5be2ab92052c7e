// SPDX-License-Identifier: Apache-2.0
// Linear blend skinning: the plain reference transforms, and the fill, which
// runs the fast kernel of skinning_kernel.cpp.
#include "ms3d/skinning.h"

#include "math/box.h"
#include "ms3d/skinning_cache.h"
#include "ms3d/skinning_kernel.h"

namespace {

// The joints that move one vertex, as counted by the influence rule.
struct Influences {
    int32_t count;
    uint8_t joint[4];
    float weight[4];
};

// The counted influences of a vertex, 0 when it is not skinned.
inline int32_t gather(const Ms3dModel* model, const Ms3dVertex* vertex, Influences* inf) {
    if (model->currentFrame < 0.0f) return inf->count = 0;
    return inf->count = ms3dVertexInfluences(vertex, model->numJoints, inf->joint, inf->weight);
}

// Sum over the influences of weight * pose(inverse bind(v)): a point
// (kPoint: VectorITransform then VectorTransform) or a direction
// (VectorIRotate then VectorRotate). A vertex that is not skinned keeps v.
template <bool kPoint>
void blend(const Ms3dModel* model, const Ms3dVertex* vertex, vector3f v, vector3f* out) {
    Influences inf;
    if (gather(model, vertex, &inf) == 0) {
        *out = v;
        return;
    }
    vector3f sum = {0.0f, 0.0f, 0.0f};
    for (int32_t i = 0; i < inf.count; ++i) {
        const Ms3dJoint* joint = &model->joints[inf.joint[i]];
        vector3f tmp;
        vector3f q;
        if (kPoint) {
            VectorITransform(v, &joint->bindGlobal, &tmp);
            VectorTransform(tmp, &joint->poseGlobal, &q);
        } else {
            VectorIRotate(v, &joint->bindGlobal, &tmp);
            VectorRotate(tmp, &joint->poseGlobal, &q);
        }
        sum.x = sum.x + inf.weight[i] * q.x;
        sum.y = sum.y + inf.weight[i] * q.y;
        sum.z = sum.z + inf.weight[i] * q.z;
    }
    *out = sum;
}

}  // namespace

extern "C" {

// The two transforms below are the plain reference, built on the exported
// bone mathematics; the fill's fast kernel (skinning_kernel.cpp) gives the
// same floats bit for bit (the tests hold the fill against these two).
void transformVertex(const Ms3dModel* model, const Ms3dVertex* vertex, vector3f* out) {
    blend<true>(model, vertex, vector3f{vertex->vertex[0], vertex->vertex[1], vertex->vertex[2]}, out);
}

void transformNormal(const Ms3dModel* model, const Ms3dVertex* vertex, vector3f normal, vector3f* out) {
    blend<false>(model, vertex, normal, out);
}

int32_t ms3dBufferFits(const Ms3dModel* model, int32_t group, const float* buffer, int64_t capacity) {
    if (buffer == nullptr) return 0;
    return capacity >= 9 * static_cast<int64_t>(model->groups[group].numTriangles) ? 1 : 0;
}

MsPoseState ms3dRecordPose(const Ms3dModel* model) {
    MsPoseState p;
    p.currentFrame = model->currentFrame;
    p.poseGlobal = model->numJoints > 0 ? &model->joints[0].poseGlobal : nullptr;
    p.poseStride = static_cast<int64_t>(sizeof(Ms3dJoint));
    p.skinnedVertices = model->skinnedVertices;
    p.boundsDirtFlag = model->boundsDirtFlag;
    p.boundsMin = model->boundsMin;
    p.boundsMax = model->boundsMax;
    p.sphereCenter = model->sphereCenter;
    p.sphereRadius = model->sphereRadius;
    p.floorY = model->floorY;
    return p;
}

int32_t ms3dBeginFill(Ms3dModel* model, const MsFillOptions* options, int32_t numBuffers, const ModelAllocator* from) {
    if (numBuffers != static_cast<int32_t>(model->numGroups)) return MS_FILL_NOT_NEEDED;
    if (model->dirtFlag == 0) return MS_FILL_NOT_NEEDED;
    // The fill's derived data (skinning_cache.h) and working memory, made by
    // ms3dPrepareJoints or, for a model never set up, here. Without memory for
    // them the fill cannot run, and changes nothing.
    if (model->skinCache == nullptr) model->skinCache = ms3dBuildSkinCache(model, from);
    if (model->skinCache != nullptr && model->skinScratch == nullptr)
        model->skinScratch = ms3dNewSkinScratch(model->skinCache, from);
    if (model->skinScratch == nullptr) return MS_FILL_OUT_OF_MEMORY;
    ms3dRefreshSkinBind(model, model->skinCache);
    MsPoseState pose = ms3dRecordPose(model);
    ms3dStartPoseFill(model, model->skinCache, model->skinScratch, &pose, options);
    model->boundsDirtFlag = pose.boundsDirtFlag;
    model->boundsMin = pose.boundsMin;
    model->boundsMax = pose.boundsMax;
    model->floorY = pose.floorY;
    return MS_FILL_STARTED;
}

void ms3dFillGroup(Ms3dModel* model, const MsFillOptions* options, int32_t group, float* vertices, float* normals) {
    if (model->skinScratch == nullptr) return;  // no fill was started
    const MsPoseState pose = ms3dRecordPose(model);
    ms3dFillGroupCached(model, model->skinCache, model->skinScratch, &pose, options, group, vertices, normals,
                        model->groups[group].shadowVertices);
}

void ms3dEndFill(Ms3dModel* model) {
    if (model->boundsDirtFlag != 0) {
        box::sphereFromBox(model->boundsMin, model->boundsMax, &model->sphereCenter, &model->sphereRadius);
        model->boundsDirtFlag = 0;
    }
    model->dirtFlag = 0;
}

void ms3dStartPoseFill(const Ms3dModel* model, const MsSkinCache* cache, MsSkinScratch* scratch, MsPoseState* pose,
                       const MsFillOptions* options) {
    if (options->scaleX > 0.0f && options->scaleY > 0.0f) {
        pose->boundsDirtFlag = 1;
        pose->boundsMin = vector3f{99999.0f, 99999.0f, 99999.0f};
        pose->boundsMax = vector3f{-99999.0f, -99999.0f, -99999.0f};
    }
    ms3dSkinVerticesCached(model, cache, scratch, pose, options);
}

void ms3dEndPoseFill(MsPoseState* pose) {
    if (pose->boundsDirtFlag != 0) {
        box::sphereFromBox(pose->boundsMin, pose->boundsMax, &pose->sphereCenter, &pose->sphereRadius);
        pose->boundsDirtFlag = 0;
    }
}

}  // extern "C"
