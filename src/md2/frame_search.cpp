// SPDX-License-Identifier: Apache-2.0
// Frame search by coordinate: the least or greatest coordinate on an axis at a
// fractional frame, and the fractional frame at which one vertex reaches a
// coordinate. Both read the decoded frames as loaded (model units).
#include <cmath>

#include "md2/md2_model.h"

namespace {

inline float component(const vector3f& p, int32_t axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }

// Shared by the two extremes: greatest selects the maximum.
float findExtreme(const Md2Model* model, float frame, int32_t axis, int32_t* index, bool greatest) {
    *index = 0;
    if (axis < 0 || axis > 2) return 0.0f;
    float result = greatest ? -65535.0f : 65535.0f;
    if (model->numVertices < 1 || !md2FramesDecoded(model)) return result;
    const Md2FrameChoice c = md2ChooseFrames(model, frame);
    const float w = c.t;
    const float u = 1.0f - w;
    int32_t best = 0;
    for (int32_t v = 0; v < model->numVertices; ++v) {
        float value = component(c.a->vertices[v], axis);
        if (c.b != nullptr) value = (w * value) + (u * component(c.b->vertices[v], axis));
        if (greatest ? value >= result : value <= result) {
            result = value;
            best = v;
        }
    }
    *index = best;
    return result;
}

}  // namespace

extern "C" {

float md2FindMinCoordinate(const Md2Model* model, float frame, int32_t axis, int32_t* index) {
    return findExtreme(model, frame, axis, index, false);
}

float md2FindMaxCoordinate(const Md2Model* model, float frame, int32_t axis, int32_t* index) {
    return findExtreme(model, frame, axis, index, true);
}

float md2FindFrame(const Md2Model* model, int32_t axis, int32_t vertex, float target) {
    if (axis < 0 || axis > 2) return 0.0f;
    if (vertex < 0 || vertex >= model->numVertices || !md2FramesDecoded(model)) return 0.0f;
    float best = 65535.0f;
    int32_t k = 0;
    for (int32_t f = 0; f < model->numFrames; ++f) {
        const float d = std::fabs(component(model->frames[f].vertices[vertex], axis) - target);
        if (d <= best) {
            best = d;
            k = f;
        }
    }
    const float ck = component(model->frames[k].vertices[vertex], axis);
    const int32_t j = ck < target ? k + 1 : k - 1;
    if (j < 1 || j >= model->numFrames) return static_cast<float>(k);
    const float step = component(model->frames[j].vertices[vertex], axis) - ck;
    // Equal coordinates in both frames: the nearest frame itself.
    if (step == 0.0f) return static_cast<float>(k);
    return static_cast<float>(k) + best / step;
}

}  // extern "C"
