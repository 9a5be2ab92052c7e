// SPDX-License-Identifier: Apache-2.0
// Skeleton setup: parents, bind matrices and translation tangents.
#include "ms3d/skeleton.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "io/zeroed.h"
#include "ms3d/keyframes.h"
#include "ms3d/skinning_cache.h"

namespace {

// The joints' indices ordered by name, equal names by index: the first entry
// with a given name is the first joint in array order that has it. Null when
// there is no memory for it.
int32_t* jointsByName(const Ms3dModel* model, const ModelAllocator* from) {
    const int32_t n = model->numJoints;
    int32_t* order = allocZeroed<int32_t>(n, from);
    if (order == nullptr) return nullptr;
    for (int32_t j = 0; j < n; ++j) order[j] = j;
    const Ms3dJoint* joints = model->joints;
    std::sort(order, order + n, [joints](int32_t a, int32_t b) {
        const int c = std::strcmp(joints[a].name, joints[b].name);
        return c < 0 || (c == 0 && a < b);
    });
    return order;
}

// Index of the first joint whose name equals name, or -1: findJointByName's
// result, found by a binary search of the ordered indices.
int32_t findInJointsByName(const Ms3dModel* model, const int32_t* order, const char* name) {
    const Ms3dJoint* joints = model->joints;
    const int32_t* end = order + model->numJoints;
    const int32_t* at = std::lower_bound(
        order, end, name, [joints](int32_t j, const char* key) { return std::strcmp(joints[j].name, key) < 0; });
    return at != end && std::strcmp(joints[*at].name, name) == 0 ? *at : -1;
}

}  // namespace

extern "C" {

int32_t findJointByName(const Ms3dModel* model, const char* name) {
    if (name == nullptr) return -1;
    for (int32_t j = 0; j < model->numJoints; ++j) {
        if (std::strcmp(model->joints[j].name, name) == 0) return j;
    }
    return -1;
}

void setupTangents(Ms3dModel* model) {
    for (int32_t j = 0; j < model->numJoints; ++j) {
        Ms3dJoint* joint = &model->joints[j];
        const int32_t n = joint->numKeyFramesTrans;
        if (n > 0) std::memset(joint->tangents, 0, sizeof(Ms3dTangent) * static_cast<size_t>(n));
        if (n < 3) continue;
        const Ms3dKeyframe* keys = joint->keyFramesTrans;
        for (int32_t k = 0; k < n; ++k) {
            const int32_t prev = k == 0 ? n - 1 : k - 1;
            const int32_t next = k == n - 1 ? 0 : k + 1;
            const float dt1 = keys[k].time - keys[prev].time;
            const float dt2 = keys[next].time - keys[k].time;
            const float dt = dt1 + dt2;
            Ms3dTangent* tangent = &joint->tangents[k];
            for (int c = 0; c < 3; ++c) {
                const float d = keys[next].key[c] - keys[prev].key[c];
                tangent->tangentIn[c] = (d * dt1) / dt;
                tangent->tangentOut[c] = (d * dt2) / dt;
            }
        }
    }
}

void ms3dPrepareJoints(Ms3dModel* model, const ModelAllocator* from) {
    if (model->numJoints < 1) return;
    ms3dPrepareSkeleton(model, from);
    // The record's own pose and fills: its rotation memo and fill memory.
    ms3dNewKeyMemo(model, from);
    if (model->skinCache != nullptr && model->skinScratch == nullptr)
        model->skinScratch = ms3dNewSkinScratch(model->skinCache, from);
}

void ms3dPrepareSkeleton(Ms3dModel* model, const ModelAllocator* from) {
    if (model->numJoints < 1) return;
    // A file may hold tens of thousands of joints whose parent names match
    // nothing: searching the names one by one for each joint would take
    // minutes, so they are searched in name order.
    int32_t* byName = jointsByName(model, from);
    for (int32_t i = 0; i < model->numJoints; ++i) {
        Ms3dJoint* joint = &model->joints[i];
        int32_t parent = byName != nullptr ? findInJointsByName(model, byName, joint->parentName)
                                           : findJointByName(model, joint->parentName);
        // A joint named as its own parent would chain its matrix onto itself:
        // it is a root instead.
        if (parent == i) parent = -1;
        joint->parentIndex = parent;
    }
    releaseBlock(byName, from);
    for (int32_t i = 0; i < model->numJoints; ++i) {
        Ms3dJoint* joint = &model->joints[i];
        const vector3f angles = {joint->rotation[0], joint->rotation[1], joint->rotation[2]};
        AngleMatrix(angles, &joint->bindLocal);
        joint->bindLocal.m[0][3] = joint->position[0];
        joint->bindLocal.m[1][3] = joint->position[1];
        joint->bindLocal.m[2][3] = joint->position[2];
        if (joint->parentIndex == -1) {
            joint->bindGlobal = joint->bindLocal;
        } else {
            R_ConcatTransforms(&model->joints[joint->parentIndex].bindGlobal, &joint->bindLocal, &joint->bindGlobal);
        }
    }
    setupTangents(model);
    // The posing data and the fill's data are made now, so that no frame
    // allocates.
    ms3dPrepareKeyframes(model, from);
    if (model->skinCache == nullptr) model->skinCache = ms3dBuildSkinCache(model, from);
}

}  // extern "C"
