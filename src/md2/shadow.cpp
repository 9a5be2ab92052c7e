// SPDX-License-Identifier: Apache-2.0
// MD2 shadow colours: one RGBA per triangle corner, from the corner's height
// above the bottom of frame 0 relative to the region frame's height, fading
// linearly from (colour scale, alpha scale) at the bottom to 0 at half height,
// and zero above the shadow height. They pair corner for corner with the
// mirrored shadow positions of the fit-to-size fill.
#include <cstdlib>
#include <cstring>

#include "io/zeroed.h"
#include "md2/md2_model.h"

namespace {

// The colour of a vertex of frame 0 for the shadow settings.
struct ShadowFade {
    const Md2Frame* frame;
    float m, m2, height;
    float shadowHeight, colorScale, alphaScale;

    void color(int32_t vertex, float* out) const {
        const float y = frame->vertices[vertex].y;
        const float d = (m - (m2 - y)) / height;
        if (d > shadowHeight || d != d) {
            out[0] = out[1] = out[2] = out[3] = 0.0f;
            return;
        }
        const float w = 0.5f - d;
        const float g = w * colorScale;
        const float a = w * alphaScale;
        const float grey = g + g;
        out[0] = grey;
        out[1] = grey;
        out[2] = grey;
        out[3] = a + a;
    }
};

ShadowFade shadowFade(const Md2Model* model, float shadowHeight, float colorScale, float alphaScale) {
    const Md2Frame& frame = model->frames[0];
    const float m = frame.min.y;
    return ShadowFade{&frame, m, m + m, model->regionSize.y, shadowHeight, colorScale, alphaScale};
}

}  // namespace

extern "C" {

int initMdShadowColorBuffer(Md2Model* model, int enable) { return md2BuildShadowColors(model, enable, nullptr); }

int md2BuildShadowColors(Md2Model* model, int enable, const ModelAllocator* from) {
    if (model == nullptr) return 0;
    if (!enable) return 1;
    if (model->numTriangles > 0 &&
        (model->frames == nullptr || model->numFrames < 1 || model->frames[0].vertices == nullptr))
        return 0;
    const int32_t n = model->numTriangles;
    float* colors = allocZeroed<float>(static_cast<int64_t>(n) * 12, from);
    if (colors == nullptr) return 0;
    releaseBlock(model->shadowColors, from);
    model->shadowColors = colors;
    if (n < 1) return 1;
    md2ShadowColors(model, model->shadowHeight, model->shadowColorScale, model->shadowAlphaScale, colors);
    return 1;
}

void md2ShadowColors(const Md2Model* model, float shadowHeight, float colorScale, float alphaScale, float* colors) {
    const int32_t n = model->numTriangles;
    if (n < 1) return;
    const ShadowFade fade = shadowFade(model, shadowHeight, colorScale, alphaScale);
    for (int32_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) fade.color(model->triangles[i].vertexIndex[k], colors + 12 * i + 4 * k);
}

void md2ShadowColorsOf(const Md2Model* model, const int32_t* vertexOf, int32_t count, float shadowHeight,
                       float colorScale, float alphaScale, float* colors) {
    if (model->numTriangles < 1) return;
    const ShadowFade fade = shadowFade(model, shadowHeight, colorScale, alphaScale);
    for (int32_t i = 0; i < count; ++i) fade.color(vertexOf[i], colors + 4 * i);
}

void md2ApplyShadowHeight(Md2Model* model, float height) {
    model->shadowHeight = height;
    initMdShadowColorBuffer(model, 1);
}

void md2ApplyShadowParameters(Md2Model* model, float colorScale, float alphaScale) {
    model->shadowColorScale = colorScale;
    model->shadowAlphaScale = alphaScale;
    initMdShadowColorBuffer(model, 1);
}

int md2CopyShadowColors(const Md2Model* model, float* dst, int64_t capacity) {
    if (dst == nullptr || model->shadowColors == nullptr) return 0;
    const int64_t floats = static_cast<int64_t>(model->numTriangles) * 12;
    if (floats < 1 || capacity < floats) return 0;
    std::memcpy(dst, model->shadowColors, static_cast<size_t>(floats) * sizeof(float));
    return 1;
}

}  // extern "C"
