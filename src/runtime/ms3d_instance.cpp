// SPDX-License-Identifier: Apache-2.0
// The MS3D part of an instance: its pose, the skinned fill of its bound
// streams and its shadow, in the steps of the Java layer's Ms3dModel fill.
#include <cstdlib>

#include "io/zeroed.h"
#include "ms3d/keyframes.h"
#include "ms3d/loader.h"
#include "ms3d/shadow.h"
#include "ms3d/skeleton.h"
#include "ms3d/skinning.h"
#include "runtime/runtime.h"

int32_t ms3dInstanceInit(ModelInstance* instance) {
    const ModelAsset* asset = instance->asset;
    Ms3dModel* record = allocZeroed<Ms3dModel>(1);
    instance->ms3d = record;
    if (record == nullptr) return 0;
    const Ms3dLoadOptions options = {asset->size, asset->options.shadows ? 1 : 0};
    if (ms3dLoadModelData(record, asset->bytes, asset->size, &options) != MODEL_LOAD_OK) return 0;
    setupMsJoints(record);
    return record->numJoints == 0 || record->skinCache != nullptr ? 1 : 0;
}

void ms3dInstanceFree(ModelInstance* instance) {
    ms3dReleaseModelData(instance->ms3d);
    instance->ms3d = nullptr;
}

void ms3dInstancePose(ModelInstance* instance, float frame) { setMsFrame(instance->ms3d, frame); }

void ms3dInstanceFill(ModelInstance* instance) {
    Ms3dModel* model = instance->ms3d;
    const ModelLoadOptions& o = instance->asset->options;
    MsFillOptions options;
    options.enableNormal = o.normals ? 1 : 0;
    options.enableShadow = o.shadows ? 1 : 0;
    options.scaleX = instance->scaleX;
    options.scaleY = instance->scaleY;
    model->dirtFlag = 1;
    if (beginMsFill(model, &options, model->numGroups) != MS_FILL_STARTED) return;
    // Only the groups whose positions are bound are written; a group's
    // normals only when they are bound too.
    for (int32_t g = 0; g < model->numGroups; ++g) {
        float* positions = bindingOf(instance, g, MODEL_STREAM_POSITIONS).out;
        if (positions == nullptr) continue;
        float* normals = bindingOf(instance, g, MODEL_STREAM_NORMALS).out;
        MsFillOptions group = options;
        if (normals == nullptr) group.enableNormal = 0;
        fillMsGroup(model, &group, g, positions, normals);
    }
    endMsFill(model);
    if (!o.shadows) return;
    setMsShadowParameters(model, instance->shadowColorScale, instance->shadowAlphaScale);
    setMsShadowHeight(model, instance->shadowHeight);
    for (int32_t g = 0; g < model->numGroups; ++g) {
        const StreamBinding& shadow = bindingOf(instance, g, MODEL_STREAM_SHADOW_POSITIONS);
        const StreamBinding& colors = bindingOf(instance, g, MODEL_STREAM_SHADOW_COLORS);
        getMsShadowVertices(model, g, shadow.out, static_cast<int64_t>(shadow.capacity));
        getMsShadowColors(model, g, colors.out, static_cast<int64_t>(colors.capacity));
    }
}

void ms3dInstanceBounds(const ModelInstance* instance, float out[6]) {
    const Ms3dModel* model = instance->ms3d;
    const float box[6] = {model->boundsMin.x, model->boundsMin.y, model->boundsMin.z,
                          model->boundsMax.x, model->boundsMax.y, model->boundsMax.z};
    for (int i = 0; i < 6; ++i) out[i] = box[i];
}

const matrix3x4* ms3dInstanceJointPose(const ModelInstance* instance, int32_t joint) {
    return &instance->ms3d->joints[joint].poseGlobal;
}
