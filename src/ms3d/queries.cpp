// SPDX-License-Identifier: Apache-2.0
#include "ms3d/queries.h"

#include <cstdlib>
#include <cstring>

#include "ms3d/loader.h"
#include "ms3d/skinning_cache.h"

extern "C" {

// Read-only lookups into a loaded model record, with small helpers that copy a material or a few
// floats out. A group's material is reached through two range-checked lookups, first the group and
// then its materialIndex. The pointers handed back point into the record itself, so they are valid
// only until it is released. The copy helpers and the key-time scan do not check their pointers,
// so the caller has to pass valid ones.
const Ms3dGroup* ms3dGroupAt(const Ms3dModel* model, int32_t index) {
    if (!model || !model->groups || index < 0 || index >= model->numGroups) return nullptr;
    return &model->groups[index];
}

const Ms3dMaterial* ms3dMaterialAt(const Ms3dModel* model, int32_t index) {
    if (!model || !model->materials || index < 0 || index >= model->numMaterials) return nullptr;
    return &model->materials[index];
}

const Ms3dMaterial* ms3dGroupMaterial(const Ms3dModel* model, int32_t group) {
    const Ms3dGroup* g = ms3dGroupAt(model, group);
    // With 3 materials, a materialIndex of 255 fails the range check and gives null, so a group
    // without a material needs no case of its own.
    return g ? ms3dMaterialAt(model, g->materialIndex) : nullptr;
}

const Ms3dTextureName* ms3dTextureAt(const Ms3dModel* model, int32_t index) {
    if (!model) return nullptr;
    const Ms3dTextureName* node = model->textures;
    // Whichever runs out first ends the walk: with two names, index 2 steps past both and returns
    // null.
    while (index > 0 && node) {
        node = node->next;
        --index;
    }
    return node;
}

int32_t ms3dHasAnimation(const Ms3dModel* model) {
    // Only the frame count and the joints are tested, so 1 does not promise that a joint has keys.
    return model && model->totalFrames > 0 && model->joints && model->numJoints > 0 ? 1 : 0;
}

void ms3dCopyMaterial(const Ms3dMaterial* material, float* ambient, float* diffuse, float* specular, float* emissive,
                      float* shininess, float* transparency, int16_t* mode, int8_t* texture128) {
    memcpy(ambient, material->ambient, 4 * sizeof(float));
    memcpy(diffuse, material->diffuse, 4 * sizeof(float));
    memcpy(specular, material->specular, 4 * sizeof(float));
    memcpy(emissive, material->emissive, 4 * sizeof(float));
    *shininess = material->shininess;
    *transparency = material->transparency;
    *mode = static_cast<int16_t>(material->mode);
    memcpy(texture128, material->texture, 128);
}

void setTriangelPos(float* destination, float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2,
                    float z2) {
    destination[0] = x0;
    destination[1] = y0;
    destination[2] = z0;
    destination[3] = x1;
    destination[4] = y1;
    destination[5] = z1;
    destination[6] = x2;
    destination[7] = y2;
    destination[8] = z2;
}

void readVertexFromBuffer(const float* buffer, int32_t index, float* out) {
    // index is not multiplied by 3: the vertex numbered 2 in a packed buffer starts at index 6.
    out[0] = buffer[index];
    out[1] = buffer[index + 1];
    out[2] = buffer[index + 2];
}

}  // extern "C"

float ms3dFirstKeyTime(const Ms3dModel* model) {
    // Tells "no key yet" from a key at time 0; otherwise the initial 0 would beat every positive
    // time.
    bool found = false;
    float first = 0;
    for (int32_t j = 0; j < model->numJoints; ++j) {
        const Ms3dJoint& joint = model->joints[j];
        const Ms3dKeyframe* channels[2] = {joint.keyFramesRot, joint.keyFramesTrans};
        const int32_t counts[2] = {joint.numKeyFramesRot, joint.numKeyFramesTrans};
        for (int c = 0; c < 2; ++c) {
            for (int32_t k = 0; k < counts[c]; ++k) {
                const float t = channels[c][k].time;
                // t == t fails only for NaN. Times NaN, 5, 3 give 5 and then 3; all keys are
                // scanned, so their order does not matter.
                if (t == t && (!found || t < first)) {
                    first = t;
                    found = true;
                }
            }
        }
    }
    return first;
}
