// SPDX-License-Identifier: Apache-2.0
// Native methods of com.tarn.model.SkinningNatives: the data that skinning an
// Ms3dModel on the GPU needs (ms3d/skin_palette.h), and the palette of an
// Ms3dInstance (modelInstanceSkinPalette of the C interface). Found by their JNI names,
// not registered in JNI_OnLoad. Java's FloatBuffers are direct, in native
// byte order; one that is null, not direct or too small receives nothing.
#include <jni.h>

#include <cstdint>

#include "binding/direct_buffer.h"
#include "binding/handle.h"
#include "binding/layer_natives.h"
#include "ms3d/ms3d_model.h"
#include "ms3d/skin_palette.h"
#include "model_runtime.h"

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

// The palette of the current pose, 12 floats per joint from index 0 of out.
// Returns the joints written, or -1 when out cannot hold them.
JNIEXPORT jint JNICALL Java_com_tarn_model_SkinningNatives_ms3dSkinPalette(JNIEnv* env, jclass, jlong handle,
                                                                           jobject out) {
    const DirectFloats d = directFloatField(env, out);
    if (d.address == nullptr) return -1;
    return ms3dSkinPalette(ms3dModelOf(handle), d.address, d.capacity);
}

// The palette of an instance's current pose, times its scale, 12 floats per
// joint from index 0 of out. Returns the joints written, or -1 when out
// cannot hold them (or the instance is not an MS3D one).
JNIEXPORT jint JNICALL Java_com_tarn_model_SkinningNatives_ms3dInstanceSkinPalette(JNIEnv* env, jclass, jlong instance,
                                                                                   jobject out) {
    const DirectFloats d = directFloatField(env, out);
    if (d.address == nullptr) return -1;
    const ModelInstance* in = recordOf<ModelInstance>(instance);
    if (modelInstanceSkinPalette(in, d.address, static_cast<size_t>(d.capacity)) != MODEL_OK) return -1;
    return modelJointCount(modelInstanceAsset(in));
}

}  // extern "C"
