// SPDX-License-Identifier: Apache-2.0
// An MS3D record made and released: zero-filled when made, every owned
// pointer freed at the release.
#include "ms3d/ms3d_model.h"

#include "io/zeroed.h"

extern "C" {

// The zero fill is what makes a partly loaded record releasable: sections the load never reached
// keep null pointers and zero counts. Both functions must be given the same allocator, which also
// has to be the one the load used.
Ms3dModel* ms3dNewModel(const ModelAllocator* from) { return allocZeroed<Ms3dModel>(1, from); }

void ms3dReleaseModelData(Ms3dModel* model, const ModelAllocator* from) {
    if (!model) return;
    releaseOwned(model->vertices, from);
    releaseOwned(model->triangles, from);
    // The pointer is tested as well as the count because the loader stores the count before it
    // allocates: a count of 5 whose array could not be allocated leaves numGroups at 5 and groups
    // null.
    for (int32_t i = 0; model->groups && i < model->numGroups; ++i) {
        Ms3dGroup& g = model->groups[i];
        releaseOwned(g.triangleIndices, from);
        releaseOwned(g.shadowVertices, from);
        releaseOwned(g.texCoords, from);
        releaseOwned(g.shadowColors, from);
        releaseOwned(g.comment, from);
    }
    // Freed only after the loop, since the entries hold the sole pointers to their buffers.
    releaseOwned(model->groups, from);
    for (int32_t i = 0; model->materials && i < model->numMaterials; ++i)
        releaseOwned(model->materials[i].comment, from);
    releaseOwned(model->materials, from);
    for (int32_t i = 0; model->joints && i < model->numJoints; ++i) {
        Ms3dJoint& j = model->joints[i];
        releaseOwned(j.keyFramesRot, from);
        releaseOwned(j.keyFramesTrans, from);
        releaseOwned(j.tangents, from);
        releaseOwned(j.comment, from);
    }
    releaseOwned(model->joints, from);
    while (model->textures) {
        // The link is read before its node is freed.
        Ms3dTextureName* next = model->textures->next;
        releaseBlock(model->textures, from);
        model->textures = next;
    }
    releaseOwned(model->skinnedVertices, from);
    releaseOwned(model->comment, from);
    releaseBlock(model->skinCache, from);  // each one block (skinning_cache.h)
    releaseBlock(model->skinScratch, from);
    releaseBlock(model->keyframeData, from);
    releaseBlock(model->keyMemo.entries, from);
    // Last, because every step above reads its pointers from the record; the caller's pointer is
    // invalid afterwards.
    releaseBlock(model, from);
}

}  // extern "C"
