// SPDX-License-Identifier: Apache-2.0
// Key vertex tracking: choose the lower-right vertex of frame 0 by a quantised
// greedy scan, and set the animation position at which that vertex's x
// crosses a fraction of the model's width.
#include "md2/md2_model.h"

namespace {

// Truncation toward zero to an int32, saturating at its limits; NaN gives 0.
inline int32_t truncateToInt32(float q) {
    if (q != q) return 0;
    if (q >= 2147483648.0f) return INT32_MAX;
    if (q <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(q);
}

}  // namespace

extern "C" {

int32_t md2Quantise(float v) { return truncateToInt32(v * 1000.0f); }

int32_t vertexPositionCompare(int32_t m, float a, float b) {
    const float factor = static_cast<float>(m);
    const int32_t qa = truncateToInt32(a * factor);
    const int32_t qb = truncateToInt32(b * factor);
    return qa > qb ? 1 : (qa < qb ? -1 : 0);
}

void md2ChooseKeyVertex(Md2Model* model, int32_t mode) {
    if (mode != 0 || model->numVertices < 1 || !md2FramesDecoded(model)) {
        model->keyVertex = 0;
        return;
    }
    const vector3f* p = model->frames[0].vertices;
    float bx = -65535.0f, by = 65535.0f;
    int32_t best = 0;
    for (int32_t i = 0; i < model->numVertices; ++i) {
        if (md2Quantise(p[i].x) >= md2Quantise(bx) && md2Quantise(p[i].y) <= md2Quantise(by)) {
            bx = p[i].x;
            by = p[i].y;
            best = i;
        }
    }
    model->keyVertex = best;
}

void md2FindKeyPosition(Md2Model* model, float fraction) {
    const float target = model->boundsMin.x + (model->boundsMax.x - model->boundsMin.x) * fraction;
    const int32_t key = model->keyVertex;
    const bool hasKey = key >= 0 && key < model->numVertices && md2FramesDecoded(model);
    // A flat region frame maps nothing (x stays as it is) instead of dividing
    // by zero.
    const bool mapped = model->fitEnabled != 0 && model->regionSize.x != 0.0f;
    int32_t j = 0;
    if (hasKey) {
        for (; j < model->numFrames - 1; ++j) {
            float xa = model->frames[j].vertices[key].x;
            float xb = model->frames[j + 1].vertices[key].x;
            if (mapped) {
                xa = (xa / model->regionSize.x) * model->fitWidth;
                xb = (xb / model->regionSize.x) * model->fitWidth;
            }
            if (xb <= target && target <= xa) {
                // Equal ends (both at the target): the pair's first frame.
                model->currentFrame =
                    xa == xb ? static_cast<float>(j) : static_cast<float>(j) + (target - xa) / (xb - xa);
                return;
            }
        }
    } else if (model->numFrames > 0) {
        // No key vertex to follow: as when no pair matches.
        j = model->numFrames - 1;
    }
    model->currentFrame = static_cast<float>(j);
}

}  // extern "C"
