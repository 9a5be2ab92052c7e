// SPDX-License-Identifier: Apache-2.0
// The planar shadow of an MS3D model: the last fill's corners mirrored in the
// plane y = floorY, with colours that fade with height.
//
// Shadows exist only for a model loaded with enableShadow (its groups then own
// shadowVertices and shadowColors). For any other model, and for a group index
// outside 0 .. numGroups-1, these functions do nothing.
#ifndef MODEL_MS3D_SHADOW_H
#define MODEL_MS3D_SHADOW_H

#include <cstdint>

#include "ms3d/ms3d_model.h"

extern "C" {

// Writes the group's shadow corners, y mirrored to (floorY + floorY) - y, into
// out: 9 floats per triangle. Nothing is written when out is null or capacity
// (in floats) is below that.
void ms3dCopyShadowVertices(const Ms3dModel* model, int32_t group, float* out, int64_t capacity);

// Copies the group's shadowColors, 12 floats per triangle, into out; nothing
// when out is null or capacity (in floats) is below that.
void ms3dCopyShadowColors(const Ms3dModel* model, int32_t group, float* out, int64_t capacity);

// Recomputes every group's shadowColors for relative height h from
// skinnedVertices and the box: r = (y - min.y) / (max.y - min.y); below h the
// corner gets grey = colorScale (h - r) / h and alpha = alphaScale (h - r) / h,
// else (or when r is NaN) zero.
void ms3dApplyShadowHeight(Ms3dModel* model, float height);

// The same two for a pose kept apart from the record: count floats of
// shadow corners (as the fill copied them) mirrored in floorY into out, and
// the colours of one group (0 <= group < numGroups) from that pose's skinned
// positions and box into colors (12 floats per triangle).
void ms3dMirrorShadow(const float* in, int32_t count, float floorY, float* out);
void ms3dShadowColors(const Ms3dModel* model, int32_t group, const vector3f* skinned, vector3f boundsMin,
                      vector3f boundsMax, float colorScale, float alphaScale, float height, float* colors);
// The same colours for count points, point i at vertex vertexOf[i] (4 floats
// each).
void ms3dShadowColorsOf(const uint16_t* vertexOf, int32_t count, const vector3f* skinned, vector3f boundsMin,
                        vector3f boundsMax, float colorScale, float alphaScale, float height, float* colors);
// Stores shadowColorScale and shadowAlphaScale for the next ms3dApplyShadowHeight.
void ms3dApplyShadowParameters(Ms3dModel* model, float colorScale, float alphaScale);

}  // extern "C"

#endif
