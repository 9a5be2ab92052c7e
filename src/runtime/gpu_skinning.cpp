// SPDX-License-Identifier: Apache-2.0
// The attributes of skinning an asset on the GPU (include/model_runtime.h):
// per corner, or per distinct vertex of the indexed layout, the bind pose and
// the influences of the fill, beside the palette of modelInstanceSkinPalette.
#include "ms3d/skin_palette.h"
#include "runtime/runtime.h"

namespace {

// Floats per vertex for one attribute; 0 marks an unknown attribute, which
// modelSkinAttributeFloats turns into an argument error.
int32_t attributeWidth(int32_t attribute) {
    switch (attribute) {
        case MODEL_SKIN_POSITIONS:
        case MODEL_SKIN_NORMALS: return 3;
        case MODEL_SKIN_TEXCOORDS: return 2;
        case MODEL_SKIN_JOINTS:
        case MODEL_SKIN_WEIGHTS: return 4;
        default: return 0;
    }
}

}  // namespace

extern "C" {

// Returns the float count to allocate, or a negative error. For 2 triangles, weights take 4 * 6 =
// 24 floats by corners, or 4 * 4 = 16 when indexed with 4 distinct vertices.
int32_t modelSkinAttributeFloats(const ModelAsset* asset, int32_t group, int32_t layout, int32_t attribute) {
    const int32_t floats = modelStreamFloats(asset, group, MODEL_STREAM_POSITIONS);
    if (floats < 0) return floats;
    // A triangle has 3 corners of 3 position floats, hence 9.
    const int32_t triangles = floats / 9;
    const int32_t width = attributeWidth(attribute);
    if (width == 0) return MODEL_ERROR_ARGUMENT;
    if (layout != MODEL_LAYOUT_CORNERS && layout != MODEL_LAYOUT_INDEXED) return MODEL_ERROR_ARGUMENT;
    if (asset->ms3d == nullptr) return MODEL_ERROR_UNSUPPORTED;
    return width * (layout == MODEL_LAYOUT_INDEXED ? asset->indexed[group].vertices : 3 * triangles);
}

int32_t modelSkinAttributes(const ModelAsset* asset, int32_t group, int32_t layout, int32_t attribute, float* out,
                            size_t capacity) {
    // Rejects unknown attributes and layouts first, so the division by the width below can't be by
    // zero.
    const int32_t floats = modelSkinAttributeFloats(asset, group, layout, attribute);
    if (floats < 0) return floats;
    if (out == nullptr) return MODEL_ERROR_NULL;
    // The capacity counts floats, not bytes.
    if (capacity < static_cast<size_t>(floats)) return MODEL_ERROR_CAPACITY;
    const Ms3dModel* model = asset->ms3d;
    const bool indexed = layout == MODEL_LAYOUT_INDEXED;
    // Corner numbers are relative to the group; null means every corner in order.
    const uint32_t* corners = indexed ? asset->indexed[group].corner : nullptr;
    const int32_t count = floats / attributeWidth(attribute);
    if (attribute == MODEL_SKIN_TEXCOORDS) {
        modelCornerTexCoords(asset, group, corners, count, out);
        return MODEL_OK;
    }
    // Exactly one of the four outputs is non-null here, as texture coordinates have already
    // returned; joints are written as floats too.
    ms3dSkinCornerList(model, group, corners, count, attribute == MODEL_SKIN_POSITIONS ? out : nullptr,
                       attribute == MODEL_SKIN_NORMALS ? out : nullptr, attribute == MODEL_SKIN_JOINTS ? out : nullptr,
                       attribute == MODEL_SKIN_WEIGHTS ? out : nullptr);
    return MODEL_OK;
}

}  // extern "C"
