// SPDX-License-Identifier: Apache-2.0
// An MD2 record made and released: zero-filled when made, every owned
// pointer freed at the release.
#include "md2/md2_model.h"

#include <cstdlib>

#include "io/zeroed.h"

namespace {

template <typename T>
void freeOwned(T*& pointer) {
    if (pointer != nullptr) {
        std::free(pointer);
        pointer = nullptr;
    }
}

}  // namespace

extern "C" {

Md2Model* md2NewModel(void) { return allocZeroed<Md2Model>(1); }

void md2ReleaseModelData(Md2Model* model) {
    if (model == nullptr) return;
    freeOwned(model->skins);
    freeOwned(model->texCoords);
    freeOwned(model->triangles);
    if (model->frames != nullptr) {
        // The frames' arrays live in frameData, freed once below; a frame
        // pointer outside it (a record assembled by hand) is its own block.
        for (int32_t f = 0; f < model->numFrames; ++f) {
            Md2Frame& frame = model->frames[f];
            if (model->frameData == nullptr) {
                freeOwned(frame.vertices);
                freeOwned(frame.normals);
            }
            frame.vertices = nullptr;
            frame.normals = nullptr;
        }
    }
    freeOwned(model->frameData);
    freeOwned(model->frames);
    freeOwned(model->currentVertices);
    freeOwned(model->currentNormals);
    freeOwned(model->triangleTexCoords);
    freeOwned(model->shadowColors);
    std::free(model);
}

}  // extern "C"
