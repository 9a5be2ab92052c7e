// SPDX-License-Identifier: Apache-2.0
// The data of skinning on the GPU (see skin_palette.h).
#include "ms3d/skin_palette.h"

#include <cstring>

#include "ms3d/skinning.h"

namespace {

void copy3(float* out, const float* in) { std::memcpy(out, in, 3 * sizeof(float)); }

// The inverse of a rigid bind matrix as VectorITransform applies it:
// rotation transpose(R), translation -transpose(R).t.
matrix3x4 inverseRigid(const matrix3x4& bind) {
    const float(*m)[4] = bind.m;
    matrix3x4 inverse;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) inverse.m[i][j] = m[j][i];
        inverse.m[i][3] = -((m[0][i] * m[0][3] + m[1][i] * m[1][3]) + m[2][i] * m[2][3]);
    }
    return inverse;
}

}  // namespace

extern "C" {

int32_t ms3dPaletteJoints(const Ms3dModel* model) {
    if (model->numJoints <= 0 || model->joints == nullptr) return 0;
    return model->numJoints < 256 ? model->numJoints : 256;
}

int32_t ms3dSkinCorners(const Ms3dModel* model, int32_t group, float* positions, float* normals, float* joints,
                        float* weights) {
    if (group < 0 || group >= model->numGroups) return 0;
    const int32_t palette = ms3dPaletteJoints(model);
    const Ms3dGroup& g = model->groups[group];
    int64_t corner = 0;
    for (int32_t t = 0; t < g.numTriangles; ++t) {
        const Ms3dTriangle& tri = model->triangles[g.triangleIndices[t]];
        for (int k = 0; k < 3; ++k, ++corner) {
            const Ms3dVertex* vertex = &model->vertices[tri.vertexIndices[k]];
            if (positions != nullptr) copy3(positions + 3 * corner, vertex->vertex);
            if (normals != nullptr) copy3(normals + 3 * corner, tri.vertexNormals[k]);
            uint8_t joint[4] = {0, 0, 0, 0};
            float weight[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            const int32_t count = msVertexInfluences(vertex, palette, joint, weight);
            for (int i = 0; i < 4; ++i) {
                if (joints != nullptr) joints[4 * corner + i] = i < count ? static_cast<float>(joint[i]) : 0.0f;
                if (weights != nullptr) weights[4 * corner + i] = i < count ? weight[i] : 0.0f;
            }
        }
    }
    return 1;
}

int32_t ms3dSkinPalette(const Ms3dModel* model, float* out, int64_t capacity) {
    const int32_t joints = ms3dPaletteJoints(model);
    if (capacity < static_cast<int64_t>(MS_PALETTE_FLOATS) * joints) return -1;
    for (int32_t j = 0; j < joints; ++j) {
        matrix3x4 m;
        if (model->currentFrame < 0.0f) {
            std::memset(&m, 0, sizeof m);
            m.m[0][0] = m.m[1][1] = m.m[2][2] = 1.0f;
        } else {
            const matrix3x4 inverse = inverseRigid(model->joints[j].bindGlobal);
            R_ConcatTransforms(&model->joints[j].poseGlobal, &inverse, &m);
        }
        std::memcpy(out + static_cast<int64_t>(MS_PALETTE_FLOATS) * j, m.m, MS_PALETTE_FLOATS * sizeof(float));
    }
    return joints;
}

}  // extern "C"
