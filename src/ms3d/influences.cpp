// SPDX-License-Identifier: Apache-2.0
// The influences of a vertex: its joint indices and percent weights as
// stored, and the ones that count.
#include "ms3d/influences.h"

extern "C" {

void fillJointIndicesAndWeights(const Ms3dVertex* vertex, int32_t indices[4], int32_t weights[4]) {
    indices[0] = vertex->boneId;
    indices[1] = vertex->boneIds[0];
    indices[2] = vertex->boneIds[1];
    indices[3] = vertex->boneIds[2];
    const int32_t w0 = vertex->weights[0];
    const int32_t w1 = vertex->weights[1];
    const int32_t w2 = vertex->weights[2];
    if (w0 == 0 && w1 == 0 && w2 == 0) {
        weights[0] = 100;
        weights[1] = 0;
        weights[2] = 0;
        weights[3] = 0;
    } else {
        weights[0] = w0;
        weights[1] = w1;
        weights[2] = w2;
        weights[3] = 100 - w0 - w1 - w2;
    }
}

int32_t ms3dVertexInfluences(const Ms3dVertex* vertex, int32_t numJoints, uint8_t joint[4], float weight[4]) {
    int32_t indices[4];
    int32_t weights[4];
    fillJointIndicesAndWeights(vertex, indices, weights);
    if (indices[0] >= numJoints) return 0;
    int32_t k = 0;
    while (k < 4 && weights[k] > 0 && indices[k] < numJoints) {
        // A counted weight is a stored byte, or 100 minus the stored ones:
        // always 1 to 255; a joint index is a byte.
        joint[k] = static_cast<uint8_t>(indices[k]);
        weight[k] = static_cast<float>(weights[k]) / 100.0f;
        ++k;
    }
    if (k == 0) {
        joint[0] = static_cast<uint8_t>(indices[0]);
        weight[0] = 1.0f;
        return 1;
    }
    return k;
}

}  // extern "C"
