// SPDX-License-Identifier: Apache-2.0
// What a fill of an MS3D pose reads and writes beside the model: the options
// it takes from the Config, and the state of the pose (the record's own or an
// instance's).
#ifndef MODEL_MS3D_POSE_STATE_H
#define MODEL_MS3D_POSE_STATE_H

#include <cstdint>

#include "model_geometry.h"

extern "C" {

// The Config values a fill reads.
struct MsFillOptions {
    int32_t enableNormal;  // also write normals
    int32_t enableShadow;  // also copy the corners into the groups' shadowVertices
    float scaleX;  // > 0: factor on x of the skinned positions
    float scaleY;  // > 0: factor on y
};

// The state of one pose that a fill reads and writes beside the model: the
// record's own (its fields, see ms3dBeginFill) or an instance's.
struct MsPoseState {
    float currentFrame;  // below 0: the bind pose (positions and normals as loaded)
    const matrix3x4* poseGlobal;  // joint j's posed matrix at (bytes) poseGlobal + j * poseStride
    int64_t poseStride;
    // numVertices, written by the fill; null: not written (the fill's corners
    // come from its working memory)
    vector3f* skinnedVertices;
    int32_t boundsDirtFlag;  // set: the fill folds the box
    vector3f boundsMin, boundsMax;
    vector3f sphereCenter;
    float sphereRadius;
    float floorY;
};

}  // extern "C"

#endif
