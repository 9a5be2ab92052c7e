// SPDX-License-Identifier: Apache-2.0
// Copies of the static per-corner texture coordinates.
#include <cstring>

#include "md2/md2_model.h"

extern "C" {

int md2CopyTextureCoords(const Md2Model* model, float* dst, int64_t capacity) {
    if (dst == nullptr || model->triangleTexCoords == nullptr) return 0;
    const int64_t floats = static_cast<int64_t>(model->numTriangles) * 6;
    if (floats < 1 || capacity < floats) return 0;
    std::memcpy(dst, model->triangleTexCoords, static_cast<size_t>(floats) * sizeof(float));
    return 1;
}

}  // extern "C"
