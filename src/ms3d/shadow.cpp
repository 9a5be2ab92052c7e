// SPDX-License-Identifier: Apache-2.0
// The planar shadow: mirrored corners and height-faded colours.
#include "ms3d/shadow.h"

#include <cstring>

namespace {

// The group, or null when the index lies outside the model.
inline const Ms3dGroup* groupAt(const Ms3dModel* model, int32_t group) {
    if (group < 0 || group >= static_cast<int32_t>(model->numGroups)) return nullptr;
    return &model->groups[group];
}

// The colour of a point at height y: grey and alpha fading from the floor to
// the height fraction of the box.
struct ShadowFade {
    // ShadowFade is filled by position in braces, so a change in the order of these members must
    // be followed where fade is built.
    float bottom, range;
    float colorScale, alphaScale, height;

    void color(float y, float* out) const {
        // With bottom 0, range 10 and height 0.5, a point at y = 2 has r = 0.2 and gets 0.3 / 0.5
        // = 0.6 of each scale.
        const float r = (y - bottom) / range;
        float grey = 0.0f;
        float alpha = 0.0f;
        // The zeros set above stand when this test fails. That covers NaN too: in a flat box a
        // point on the floor gives 0 / 0.
        if (r < height) {
            grey = (colorScale * (height - r)) / height;
            alpha = (alphaScale * (height - r)) / height;
        }
        out[0] = grey;
        out[1] = grey;
        out[2] = grey;
        out[3] = alpha;
    }
};

}  // namespace

extern "C" {

void ms3dCopyShadowVertices(const Ms3dModel* model, int32_t group, float* out, int64_t capacity) {
    const Ms3dGroup* g = groupAt(model, group);
    if (out == nullptr || g == nullptr || g->shadowVertices == nullptr) return;
    // Three corners of x, y, z. At most 65535 triangles make 589815 floats, which fits in int32_t.
    const int32_t count = 9 * static_cast<int32_t>(g->numTriangles);
    if (count == 0 || capacity < count) return;
    ms3dMirrorShadow(g->shadowVertices, count, model->floorY, out);
}

void ms3dMirrorShadow(const float* in, int32_t count, float floorY, float* out) {
    // A corner at y = 3 over a floor at 1 lands at 2 - 3 = -1, as far below the floor as it was
    // above.
    const float mirror = floorY + floorY;
    // Works in whole corners, so count has to be a multiple of 3. in and out may be the same
    // buffer, as each float is read before it is overwritten.
    for (int32_t i = 0; i < count; i += 3) {
        out[i + 0] = in[i + 0];
        out[i + 1] = mirror - in[i + 1];
        out[i + 2] = in[i + 2];
    }
}

void ms3dCopyShadowColors(const Ms3dModel* model, int32_t group, float* out, int64_t capacity) {
    const Ms3dGroup* g = groupAt(model, group);
    if (out == nullptr || g == nullptr || g->shadowColors == nullptr) return;
    const int32_t count = 12 * static_cast<int32_t>(g->numTriangles);
    if (count == 0 || capacity < count) return;
    // Copies the colours as they stand: new scales or a new height show up only once
    // ms3dApplyShadowHeight has recomputed them.
    std::memcpy(out, g->shadowColors, sizeof(float) * static_cast<size_t>(count));
}

void ms3dApplyShadowHeight(Ms3dModel* model, float height) {
    for (int32_t gi = 0; gi < static_cast<int32_t>(model->numGroups); ++gi) {
        float* colors = model->groups[gi].shadowColors;
        // A group without shadow colours is skipped, so for a model loaded without shadows
        // skinnedVertices is not read.
        if (colors == nullptr) continue;
        ms3dShadowColors(model, gi, model->skinnedVertices, model->boundsMin, model->boundsMax, model->shadowColorScale,
                         model->shadowAlphaScale, height, colors);
    }
}

void ms3dShadowColors(const Ms3dModel* model, int32_t group, const vector3f* skinned, vector3f boundsMin,
                      vector3f boundsMax, float colorScale, float alphaScale, float height, float* colors) {
    const ShadowFade fade = {boundsMin.y, boundsMax.y - boundsMin.y, colorScale, alphaScale, height};
    const Ms3dGroup* g = &model->groups[group];
    for (int32_t t = 0; t < static_cast<int32_t>(g->numTriangles); ++t) {
        const Ms3dTriangle* tri = &model->triangles[g->triangleIndices[t]];
        // Four floats per corner, twelve per triangle: corner 1 of triangle 2 starts at 24 + 4 =
        // 28. A vertex shared by several triangles is coloured once for each corner that uses it.
        for (int c = 0; c < 3; ++c) fade.color(skinned[tri->vertexIndices[c]].y, colors + 12 * t + 4 * c);
    }
}

void ms3dShadowColorsOf(const uint16_t* vertexOf, int32_t count, const vector3f* skinned, vector3f boundsMin,
                        vector3f boundsMax, float colorScale, float alphaScale, float height, float* colors) {
    const ShadowFade fade = {boundsMin.y, boundsMax.y - boundsMin.y, colorScale, alphaScale, height};
    // If vertexOf lists a group's corners in triangle order, this gives what ms3dShadowColors
    // gives, without going through the triangles.
    for (int32_t i = 0; i < count; ++i) fade.color(skinned[vertexOf[i]].y, colors + 4 * i);
}

void ms3dApplyShadowParameters(Ms3dModel* model, float colorScale, float alphaScale) {
    model->shadowColorScale = colorScale;
    model->shadowAlphaScale = alphaScale;
}

}  // extern "C"
