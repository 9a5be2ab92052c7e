// SPDX-License-Identifier: Apache-2.0
// The MS3D part of an instance: its pose (each joint sampled from the shared
// keys through the instance's own memo, blended during a fade, chained into
// the instance's own matrices), the
// skinned fill of its bound streams and its shadow, in the steps of the Java
// layer's Ms3dModel fill.
#include <cstring>

#include "ms3d/shadow.h"
#include "ms3d/skinning_cache.h"
#include "ms3d/skinning_kernel.h"
#include "runtime/runtime.h"

void ms3dInstanceLayOut(ModelInstance* instance, BlockLayout* layout) {
    const ModelAsset* asset = instance->asset;
    const Ms3dModel* model = asset->ms3d;
    const int32_t joints = model->numJoints;
    // What a new instance writes, first (so that it touches few pages): the
    // header of the fill's memory.
    void* scratch = layout->take<uint8_t>(ms3dSkinScratchBytes(model->skinCache));
    instance->scratch = scratch != nullptr ? ms3dPlaceSkinScratch(model->skinCache, scratch) : nullptr;
    instance->samples = layout->take<MsJointSample>(joints);
    instance->global = layout->take<matrix3x4>(joints);
    instance->snapshot = layout->take<MsJointSample>(joints);
    instance->skinned = asset->options.shadows ? layout->take<vector3f>(model->numVertices) : nullptr;
    // The memo last: it is written only from the first pose on.
    int32_t keys = ms3dKeyMemoEntries(model);
    if (keys > kMaxInstanceMemoKeys) keys = 0;
    instance->keyMemo.entries = layout->take<MsKeyEntry>(keys);
    instance->keyMemoKeys = keys;
}

namespace {

// Until its first pose an instance shows its asset's fresh pose where the
// asset keeps it (ms3dState.poseGlobal points there): a new instance copies
// nothing.
bool fresh(const ModelInstance* instance) { return instance->ms3dState.poseGlobal != instance->global; }

}  // namespace

void ms3dInstanceInit(ModelInstance* instance) {
    // The instance's own arrays are written before they are read.
    const ModelAsset* asset = instance->asset;
    MsPoseState& s = instance->ms3dState;
    s = asset->ms3dFresh;
    s.poseGlobal = asset->freshGlobal;
    s.poseStride = static_cast<int64_t>(sizeof(matrix3x4));
    s.skinnedVertices = instance->skinned;
}

void ms3dInstancePose(ModelInstance* instance) {
    const ModelAsset* asset = instance->asset;
    const Ms3dModel* model = asset->ms3d;
    const PlaybackSample& p = instance->sample;
    // The first pose chains onto the fresh matrices (a parent listed after
    // its child contributes the one it holds): they become the instance's.
    if (fresh(instance)) {
        if (model->numJoints > 0)
            std::memcpy(instance->global, asset->freshGlobal, sizeof(matrix3x4) * model->numJoints);
        instance->ms3dState.poseGlobal = instance->global;
        if (instance->keyMemoKeys > 0)
            std::memset(static_cast<void*>(instance->keyMemo.entries), 0, sizeof(MsKeyEntry) * instance->keyMemoKeys);
    }
    const MsKeyMemo* memo = instance->keyMemoKeys > 0 ? &instance->keyMemo : nullptr;
    // Each joint's motion at the current clip's frame, blended with the one
    // faded from; then the chain, as ms3dPoseAtFrame chains it.
    for (int32_t j = 0; j < model->numJoints; ++j) {
        MsJointSample* out = &instance->samples[j];
        ms3dSampleJoint(&model->joints[j], memo, p.frameTo, out);
        if (p.weight == 1.0f) continue;
        MsJointSample from;
        if (p.fromSnapshot)
            from = instance->snapshot[j];
        else
            ms3dSampleJoint(&model->joints[j], memo, p.frameFrom, &from);
        ms3dBlendJointSamples(&from, out, p.weight, out);
    }
    // The layers over the base, the root's travel out, then the chain.
    MsJointSample* shown = ms3dApplyLayers(instance, memo, instance->samples);
    ms3dTakeOutRootTravel(instance, shown);
    ms3dChainSkeleton(model, shown, instance->global);
    instance->ms3dState.currentFrame = p.frameTo;
}

void ms3dInstanceSnapshot(ModelInstance* instance) {
    const int32_t joints = instance->asset->ms3d->numJoints;
    const MsJointSample* shown = fresh(instance) ? instance->asset->freshSamples : instance->samples;
    if (joints > 0) std::memcpy(instance->snapshot, shown, sizeof(MsJointSample) * joints);
}

bool ms3dInstanceFill(ModelInstance* instance) {
    const Ms3dModel* model = instance->asset->ms3d;
    const MsSkinCache* cache = model->skinCache;
    const ModelLoadOptions& o = instance->asset->options;
    MsPoseState* state = &instance->ms3dState;
    MsFillOptions options;
    options.enableNormal = o.normals ? 1 : 0;
    options.enableShadow = o.shadows ? 1 : 0;
    options.scaleX = instance->scaleX;
    options.scaleY = instance->scaleY;
    ms3dStartPoseFill(model, cache, instance->scratch, state, &options);
    bool wrote = false;
    // A group's streams are written when they are bound; the shadow corners
    // go into the bound shadow stream as the fill copies them, and are
    // mirrored there once the floor is known (it is, after the start).
    // An indexed group's distinct vertices take their corners' values.
    const bool indexed = instance->layout == MODEL_LAYOUT_INDEXED;
    for (int32_t g = 0; g < model->numGroups; ++g) {
        float* positions = bindingOf(instance, g, MODEL_STREAM_POSITIONS).out;
        float* normals = bindingOf(instance, g, MODEL_STREAM_NORMALS).out;
        float* shadow = bindingOf(instance, g, MODEL_STREAM_SHADOW_POSITIONS).out;
        if (positions == nullptr) continue;
        wrote = true;
        MsFillOptions group = options;
        if (normals == nullptr) group.enableNormal = 0;
        if (shadow == nullptr) group.enableShadow = 0;
        const IndexedGroup& ig = instance->asset->indexed[g];
        if (indexed)
            ms3dFillIndexedCached(cache, instance->scratch, state, &group, ig.ms3dVertex, ig.ms3dNormal, ig.vertices,
                                  positions, normals, shadow);
        else
            ms3dFillGroupCached(model, cache, instance->scratch, state, &group, g, positions, normals, shadow);
        const int32_t floats = indexed ? 3 * ig.vertices : 9 * model->groups[g].numTriangles;
        if (shadow != nullptr) ms3dMirrorShadow(shadow, floats, state->floorY, shadow);
    }
    ms3dEndPoseFill(state);
    if (!o.shadows) return wrote;
    for (int32_t g = 0; g < model->numGroups; ++g) {
        float* colors = bindingOf(instance, g, MODEL_STREAM_SHADOW_COLORS).out;
        if (colors == nullptr) continue;
        const IndexedGroup& ig = instance->asset->indexed[g];
        if (indexed)
            ms3dShadowColorsOf(ig.ms3dVertex, ig.vertices, state->skinnedVertices, state->boundsMin, state->boundsMax,
                               instance->shadowColorScale, instance->shadowAlphaScale, instance->shadowHeight, colors);
        else
            ms3dShadowColors(model, g, state->skinnedVertices, state->boundsMin, state->boundsMax,
                             instance->shadowColorScale, instance->shadowAlphaScale, instance->shadowHeight, colors);
        wrote = true;
    }
    return wrote;
}

void ms3dInstanceBounds(const ModelInstance* instance, float out[6]) {
    const MsPoseState& s = instance->ms3dState;
    const float box[6] = {s.boundsMin.x, s.boundsMin.y, s.boundsMin.z, s.boundsMax.x, s.boundsMax.y, s.boundsMax.z};
    std::memcpy(out, box, sizeof box);
}
