// SPDX-License-Identifier: Apache-2.0
// An MS3D record made and released: zero-filled when made, every owned
// pointer freed at the release.
#include "ms3d/ms3d_model.h"

#include <cstdlib>

#include "io/zeroed.h"

namespace {

template <typename T>
void release(T*& pointer) {
    free(pointer);
    pointer = nullptr;
}

}  // namespace

extern "C" {

Ms3dModel* ms3dNewModel(void) { return allocZeroed<Ms3dModel>(1); }

void ms3dReleaseModelData(Ms3dModel* model) {
    if (!model) return;
    release(model->vertices);
    release(model->triangles);
    for (int32_t i = 0; model->groups && i < model->numGroups; ++i) {
        Ms3dGroup& g = model->groups[i];
        release(g.triangleIndices);
        release(g.shadowVertices);
        release(g.texCoords);
        release(g.shadowColors);
        release(g.comment);
    }
    release(model->groups);
    for (int32_t i = 0; model->materials && i < model->numMaterials; ++i) release(model->materials[i].comment);
    release(model->materials);
    for (int32_t i = 0; model->joints && i < model->numJoints; ++i) {
        Ms3dJoint& j = model->joints[i];
        release(j.keyFramesRot);
        release(j.keyFramesTrans);
        release(j.tangents);
        release(j.comment);
    }
    release(model->joints);
    while (model->textures) {
        Ms3dTextureName* next = model->textures->next;
        free(model->textures);
        model->textures = next;
    }
    release(model->skinnedVertices);
    release(model->comment);
    free(model->skinCache);  // each one block (skinning_cache.h)
    free(model->skinScratch);
    free(model->keyframeData);
    free(model->keyMemo.quats);  // the block of both memo arrays
    free(model);
}

}  // extern "C"
