// SPDX-License-Identifier: Apache-2.0
// Native methods of com.tarn.model.SkinningNatives: the data that skinning an
// Ms3dModel on the GPU needs (ms3d/skin_palette.h); the palette of a pose is
// InstanceNatives.skinPalette's. Found by their JNI names,
// not registered in JNI_OnLoad. Java's FloatBuffers are direct, in native
// byte order; one that is null, not direct or too small receives nothing.
#include <jni.h>

#include <cstdint>

#include "binding/direct_buffer.h"
#include "binding/handle.h"
#include "binding/layer_natives.h"
#include "ms3d/ms3d_model.h"
#include "ms3d/skin_palette.h"

namespace {

// The memory of a buffer that holds at least `floats` floats, else null.
float* roomFor(JNIEnv* env, jobject buffer, int64_t floats) {
    const DirectFloats d = directFloatField(env, buffer);
    return d.address != nullptr && d.capacity >= floats ? d.address : nullptr;
}

}  // namespace

extern "C" {

// Joints of the palette: min(numJoints, 256).
JNIEXPORT jint JNICALL Java_com_tarn_model_SkinningNatives_ms3dPaletteJoints(JNIEnv*, jclass, jlong handle) {
    return ms3dPaletteJoints(ms3dModelOf(handle));
}

// A group's corners: bind positions and normals (9 floats per triangle),
// joints and weights (12). Returns false, writing nothing, when the group is
// outside the model or a buffer cannot hold its stream.
JNIEXPORT jboolean JNICALL Java_com_tarn_model_SkinningNatives_ms3dSkinCorners(JNIEnv* env, jclass, jlong handle,
                                                                               jint group, jobject positions,
                                                                               jobject normals, jobject joints,
                                                                               jobject weights) {
    const Ms3dModel* model = ms3dModelOf(handle);
    if (group < 0 || group >= model->numGroups) return JNI_FALSE;
    const int64_t triangles = model->groups[group].numTriangles;
    float* p = roomFor(env, positions, 9 * triangles);
    float* n = roomFor(env, normals, 9 * triangles);
    float* j = roomFor(env, joints, 12 * triangles);
    float* w = roomFor(env, weights, 12 * triangles);
    if (p == nullptr || n == nullptr || j == nullptr || w == nullptr) return JNI_FALSE;
    return ms3dSkinCorners(model, group, p, n, j, w) ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
