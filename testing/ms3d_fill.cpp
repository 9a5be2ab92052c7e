// SPDX-License-Identifier: Apache-2.0
#include "testing/ms3d_fill.h"

#include <cstdlib>

#include "ms3d/skinning.h"

// Brackets the group writes between ms3dBeginFill and ms3dEndFill, testing each group's buffers
// just before that group is written.
int32_t ms3dFillGroups(Ms3dModel* model, const MsFillOptions* options, const MsGroupBuffers* buffers,
                       int32_t numBuffers, const ModelAllocator* from) {
    const int32_t status = ms3dBeginFill(model, options, numBuffers, from);
    if (status != MS_FILL_STARTED) return status;
    bool everyGroup = true;
    for (int32_t g = 0; g < numBuffers; ++g) {
        const MsGroupBuffers* b = &buffers[g];
        // Normals are tested only with enableNormal, so they may be null without it.
        const bool usable = ms3dBufferFits(model, g, b->vertices, b->vertexCapacity) &&
                            (!options->enableNormal || ms3dBufferFits(model, g, b->normals, b->normalCapacity));
        if (usable)
            ms3dFillGroup(model, options, g, b->vertices, b->normals);
        else
            everyGroup = false;
    }
    // One skipped group withholds the end, yet the status returned is still MS_FILL_STARTED.
    if (everyGroup) ms3dEndFill(model);
    return status;
}

void ms3dReleaseSkinCache(Ms3dModel* model) {
    if (!model) return;
    // free accepts null, and clearing each pointer keeps a repeated call from freeing it twice.
    std::free(model->skinCache);
    model->skinCache = nullptr;
    std::free(model->skinScratch);
    model->skinScratch = nullptr;
}
