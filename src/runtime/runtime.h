// SPDX-License-Identifier: Apache-2.0
// The records behind the public C API (include/model_runtime.h): an asset is
// one loaded record of its format, set up once and never written again; an
// instance owns its pose and output and reads the asset.
#ifndef MODEL_RUNTIME_RUNTIME_H
#define MODEL_RUNTIME_RUNTIME_H

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "md2/md2_model.h"
#include "model_runtime.h"
#include "ms3d/ms3d_model.h"

struct ModelAsset {
    // One hold for the caller of modelLoad and one per live instance; the
    // last release frees the asset.
    std::atomic<int32_t> holds;
    int32_t format;  // ModelFormat
    ModelLoadOptions options;
    float framesPerSecond;
    float lastFrame;
    Ms3dModel* ms3d;  // set up (joints, keyframe data, skinning data) at load
    Md2Model* md2;
    matrix3x4* inverseBind;  // MS3D: per joint, the inverse of bindGlobal
    uint8_t* bytes;  // a copy of the file, from which each instance loads its own record
    int32_t size;
    int32_t numClips;
    ModelClip* clips;  // names point into clipNames
    char* clipNames;
};

// Where the fill writes one stream of one group.
struct StreamBinding {
    float* out;
    size_t capacity;  // floats
};

struct ModelInstance {
    ModelAsset* asset;
    // The instance's own pose and output.
    Ms3dModel* ms3d;
    Md2Model* md2;
    StreamBinding* bindings;  // numGroups * MODEL_STREAM_COUNT
    float scaleX, scaleY;
    float shadowHeight;
    float shadowColorScale, shadowAlphaScale;
    float frame;  // the frame position posed last
    int32_t dirty;  // the next fill writes
    int32_t playing, finished;
};

// The format's part of an instance: the pose and output it owns (Init
// returns 0 without memory), posing at a frame, the fill of the bound
// streams and the joints.
int32_t ms3dInstanceInit(ModelInstance* instance);
void ms3dInstanceFree(ModelInstance* instance);
void ms3dInstancePose(ModelInstance* instance, float frame);
void ms3dInstanceFill(ModelInstance* instance);
void ms3dInstanceBounds(const ModelInstance* instance, float out[6]);
const matrix3x4* ms3dInstanceJointPose(const ModelInstance* instance, int32_t joint);

int32_t md2InstanceInit(ModelInstance* instance);
void md2InstanceFree(ModelInstance* instance);
void md2InstancePose(ModelInstance* instance, float frame);
void md2InstanceFill(ModelInstance* instance);
void md2InstanceBounds(const ModelInstance* instance, float out[6]);
// Writes the shadow colours of the instance's settings into out (12 floats
// per triangle).
void md2InstanceShadowColors(const ModelInstance* instance, float* out);

// The binding of a group's stream.
inline StreamBinding& bindingOf(const ModelInstance* instance, int32_t group, int32_t stream) {
    return instance->bindings[group * MODEL_STREAM_COUNT + stream];
}

// m (rows 0 and 1 times sx and sy) as a column-major 4x4.
void modelColumnMajor(const matrix3x4* m, float sx, float sy, float out[16]);

// Frees an asset whose holds are gone (or that never left modelLoad).
void modelAssetFree(ModelAsset* asset);
// Drops one hold; frees the asset with the last.
void modelAssetDrop(ModelAsset* asset);

#endif
