// SPDX-License-Identifier: Apache-2.0
// Copies of the static per-corner texture coordinates, and the release of a
// model record with everything it owns.
#include <cstdlib>
#include <cstring>

#include "md2/md2_model.h"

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

int md2CopyTextureCoords(const Md2Model* model, float* dst, int64_t capacity) {
    if (dst == nullptr || model->triangleTexCoords == nullptr) return 0;
    const int64_t floats = static_cast<int64_t>(model->numTriangles) * 6;
    if (floats < 1 || capacity < floats) return 0;
    std::memcpy(dst, model->triangleTexCoords, static_cast<size_t>(floats) * sizeof(float));
    return 1;
}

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
