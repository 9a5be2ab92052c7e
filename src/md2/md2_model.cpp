// SPDX-License-Identifier: Apache-2.0
// An MD2 record made and released: zero-filled when made, every owned
// pointer freed at the release.
#include "md2/md2_model.h"

#include "io/zeroed.h"

extern "C" {

Md2Model* md2NewModel(const ModelAllocator* from) { return allocZeroed<Md2Model>(1, from); }

void md2ReleaseModelData(Md2Model* model, const ModelAllocator* from) {
    if (model == nullptr) return;
    releaseOwned(model->skins, from);
    releaseOwned(model->texCoords, from);
    releaseOwned(model->triangles, from);
    if (model->frames != nullptr) {
        // The frames' arrays live in frameData, freed once below; a frame
        // pointer outside it (a record assembled by hand) is its own block.
        for (int32_t f = 0; f < model->numFrames; ++f) {
            Md2Frame& frame = model->frames[f];
            if (model->frameData == nullptr) {
                releaseOwned(frame.vertices, from);
                releaseOwned(frame.normals, from);
            }
            frame.vertices = nullptr;
            frame.normals = nullptr;
        }
    }
    releaseOwned(model->frameData, from);
    releaseOwned(model->frames, from);
    releaseOwned(model->currentVertices, from);
    releaseOwned(model->currentNormals, from);
    releaseOwned(model->triangleTexCoords, from);
    releaseOwned(model->shadowColors, from);
    releaseBlock(model, from);
}

}  // extern "C"
