// SPDX-License-Identifier: Apache-2.0
// Queries on a loaded MS3D model, without a JVM (its release: ms3d/loader.h).
//
// Every lookup checks its index against the model and returns null (or 0)
// outside it, so a caller never reads outside the record's arrays.
#ifndef MODEL_MS3D_QUERIES_H
#define MODEL_MS3D_QUERIES_H

#include <cstdint>

#include "ms3d/ms3d_model.h"
#include "fixed_interface.h"

extern "C" {

// The group at index, or null when index is outside 0 … numGroups − 1.
const Ms3dGroup* ms3dGroupAt(const Ms3dModel* model, int32_t index);
// The material at index, or null when index is outside 0 … numMaterials − 1.
const Ms3dMaterial* ms3dMaterialAt(const Ms3dModel* model, int32_t index);
// The material of a group, or null when the group is outside the model or its
// material index names no material (255, or numMaterials or more).
const Ms3dMaterial* ms3dGroupMaterial(const Ms3dModel* model, int32_t group);
// The index-th distinct texture name (an index of 0 or less names the first),
// or null when the list is shorter.
const Ms3dTextureName* ms3dTextureAt(const Ms3dModel* model, int32_t index);
// 1 when totalFrames > 0 and the model has joints, else 0.
int32_t ms3dHasAnimation(const Ms3dModel* model);

// Copies one material: 4 floats each of ambient, diffuse, specular and
// emissive, shininess, transparency, the mode as 0 … 255, and the 128 bytes of
// the texture field (a 128-character name arrives without terminator).
void ms3dCopyMaterial(const Ms3dMaterial* material, float* ambient, float* diffuse, float* specular, float* emissive,
                      float* shininess, float* transparency, int16_t* mode, int8_t* texture128);

// Stores the nine floats in argument order (three corners of x, y, z) into
// destination[0 … 8].
MODEL_FIXED void setTriangelPos(float* destination, float x0, float y0, float z0, float x1, float y1, float z1,
                                float x2, float y2, float z2);
// Copies buffer[index … index + 2] into out[0 … 2]; index counts floats.
MODEL_FIXED void readVertexFromBuffer(const float* buffer, int32_t index, float* out);

}  // extern "C"

// The earliest key time (in frames) of any joint, 0 when no joint has a key;
// a NaN time counts as none.
float ms3dFirstKeyTime(const Ms3dModel* model);

#endif
