// SPDX-License-Identifier: Apache-2.0
// The data of skinning on the GPU (see skin_palette.h).
#include "ms3d/skin_palette.h"

#include <cstring>

#include "math/lanes4.h"
#include "ms3d/skinning.h"

using namespace lanes4;

namespace {

// Prepares what a vertex shader needs to skin the model: per-corner attributes in the bind pose,
// and a palette with one 3x4 matrix per joint that carries bind-pose points to the current pose.
// Both sides take their joint count from ms3dPaletteJoints, so the corners' joint numbers and the
// palette's entries are based on the same limit. The corner attributes do not depend on the frame,
// while the palette has to be made again whenever the pose changes.
void copy3(float* out, const float* in) { std::memcpy(out, in, 3 * sizeof(float)); }

// ms3dSkinPaletteEntry four floats at a time: each lane does the operations
// of the plain definition (ms3dInverseRigid, then R_ConcatTransforms) for its
// element, in their order.
void paletteEntry4(const matrix3x4& pose, const matrix3x4& bind, float out[12]) {
    const float(*b)[4] = bind.m;
    const float(*p)[4] = pose.m;
    const f4 b0 = f4make(b[0][0], b[0][1], b[0][2], 0.0f);
    const f4 b1 = f4make(b[1][0], b[1][1], b[1][2], 0.0f);
    const f4 b2 = f4make(b[2][0], b[2][1], b[2][2], 0.0f);
    // Lane i is the dot product of the bind rotation's column i with the bind translation;
    // negated, it becomes the inverse's translation. The additions are grouped as in
    // ms3dInverseRigid, since another grouping could round differently.
    const f4 t = (b0 * b[0][3] + b1 * b[1][3]) + b2 * b[2][3];
    // The inverse's rows: the bind rotation's columns, then the translation.
    const f4 r0 = f4make(b[0][0], b[1][0], b[2][0], -f4lane(t, 0));
    const f4 r1 = f4make(b[0][1], b[1][1], b[2][1], -f4lane(t, 1));
    const f4 r2 = f4make(b[0][2], b[1][2], b[2][2], -f4lane(t, 2));
    for (int i = 0; i < 3; ++i) {
        f4store(out + 4 * i, (r0 * p[i][0] + r1 * p[i][1]) + r2 * p[i][2]);
        // The inverse's implied last row is 0 0 0 1, so the pose's translation enters only the
        // fourth element. Without rotation, a pose x of 5 and a bind x of 1 give -1 + 5 = 4.
        out[4 * i + 3] = out[4 * i + 3] + p[i][3];
    }
}

}  // namespace

extern "C" {

int32_t ms3dPaletteJoints(const Ms3dModel* model) {
    if (model->numJoints <= 0 || model->joints == nullptr) return 0;
    // A vertex names its joints in uint8_t fields, which reach no further than 255; a model with
    // 300 joints gets 256 entries.
    return model->numJoints < 256 ? model->numJoints : 256;
}

int32_t ms3dSkinCorners(const Ms3dModel* model, int32_t group, float* positions, float* normals, float* joints,
                        float* weights) {
    if (group < 0 || group >= model->numGroups) return 0;
    ms3dSkinCornerList(model, group, nullptr, 3 * model->groups[group].numTriangles, positions, normals, joints,
                       weights);
    return 1;
}

void ms3dSkinCornerList(const Ms3dModel* model, int32_t group, const uint32_t* corners, int32_t count, float* positions,
                        float* normals, float* joints, float* weights) {
    const int32_t palette = ms3dPaletteJoints(model);
    const Ms3dGroup& g = model->groups[group];
    for (int64_t i = 0; i < count; ++i) {
        // A corner number counts through the group's own triangles: 7 is corner 1 of its triangle
        // 2, which triangleIndices then maps to the model's triangle. The number is not checked,
        // so it must be below 3 * numTriangles. Output is packed by i, not by corner.
        const uint32_t corner = corners != nullptr ? corners[i] : static_cast<uint32_t>(i);
        const Ms3dTriangle& tri = model->triangles[g.triangleIndices[corner / 3]];
        const int k = static_cast<int>(corner % 3);
        const Ms3dVertex* vertex = &model->vertices[tri.vertexIndices[k]];
        if (positions != nullptr) copy3(positions + 3 * i, vertex->vertex);
        if (normals != nullptr) copy3(normals + 3 * i, tri.vertexNormals[k]);
        uint8_t joint[4] = {0, 0, 0, 0};
        float weight[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        const int32_t influences = ms3dVertexInfluences(vertex, palette, joint, weight);
        for (int j = 0; j < 4; ++j) {
            // Slots past the influence count are written as zeros, so a shader can sum all four
            // without knowing the count.
            if (joints != nullptr) joints[4 * i + j] = j < influences ? static_cast<float>(joint[j]) : 0.0f;
            if (weights != nullptr) weights[4 * i + j] = j < influences ? weight[j] : 0.0f;
        }
    }
}

void ms3dSkinPaletteEntry(const matrix3x4* pose, const matrix3x4* bind, float out[12]) {
    // The plain form of paletteEntry4: a change to the arithmetic here has to be made there too,
    // or the two will disagree.
    const matrix3x4 inverse = ms3dInverseRigid(*bind);
    matrix3x4 m;
    R_ConcatTransforms(pose, &inverse, &m);
    std::memcpy(out, m.m, MS_PALETTE_FLOATS * sizeof(float));
}

int32_t ms3dSkinPaletteOfPose(const Ms3dModel* model, float currentFrame, const matrix3x4* poseGlobal,
                              int64_t poseStride, float* out, int64_t capacity) {
    const int32_t joints = ms3dPaletteJoints(model);
    // Checked before anything is written, so on -1 out is untouched. Ten joints need 120 floats.
    if (capacity < static_cast<int64_t>(MS_PALETTE_FLOATS) * joints) return -1;
    const char* pose = reinterpret_cast<const char*>(poseGlobal);
    for (int32_t j = 0; j < joints; ++j) {
        float* entry = out + static_cast<int64_t>(MS_PALETTE_FLOATS) * j;
        if (currentFrame < 0.0f) {
            std::memset(entry, 0, MS_PALETTE_FLOATS * sizeof(float));
            // Elements 0, 5 and 10 are the diagonal of a row-major 3x4 matrix. The bind pose thus
            // gets identities, and poseGlobal is not read.
            entry[0] = entry[5] = entry[10] = 1.0f;
        } else {
            paletteEntry4(*reinterpret_cast<const matrix3x4*>(pose + j * poseStride), model->joints[j].bindGlobal,
                          entry);
        }
    }
    return joints;
}

int32_t ms3dSkinPalette(const Ms3dModel* model, float* out, int64_t capacity) {
    // Without joints the pose is null, which is harmless because the palette then has no entries
    // to read it for.
    const matrix3x4* pose = model->numJoints > 0 && model->joints != nullptr ? &model->joints[0].poseGlobal : nullptr;
    return ms3dSkinPaletteOfPose(model, model->currentFrame, pose, static_cast<int64_t>(sizeof(Ms3dJoint)), out,
                                 capacity);
}

}  // extern "C"

matrix3x4 ms3dInverseRigid(const matrix3x4& bind) {
    const float(*m)[4] = bind.m;
    matrix3x4 inverse;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) inverse.m[i][j] = m[j][i];
        // The transpose is the inverse only for a pure rotation, so bind must not scale or shear.
        // For a quarter turn about z with translation (1, 2, 3) this column becomes (-2, 1, -3).
        inverse.m[i][3] = -((m[0][i] * m[0][3] + m[1][i] * m[1][3]) + m[2][i] * m[2][3]);
    }
    return inverse;
}
