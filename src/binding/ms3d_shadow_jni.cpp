// SPDX-License-Identifier: Apache-2.0
// MsModel's shadow methods: unpack the Java arguments and run the shadow code.
#include <cstdint>

#include "binding/direct_buffer.h"
#include "binding/handle.h"
#include "binding/natives.h"
#include "ms3d/shadow.h"

namespace {

// The direct memory of buffer and its room in whole floats (a ByteBuffer's
// capacity counts bytes, a FloatBuffer's floats); null when not direct.
float* floatsOf(JNIEnv* env, jobject buffer, int64_t* floats) {
    const DirectFloats d = directAnyBuffer(env, buffer);
    *floats = d.capacity;
    return d.address;
}

}  // namespace

extern "C" {

void ms3dGetShadowVertexBuffer(JNIEnv* env, jobject, jlong handle, jint group, jobject buffer) {
    int64_t floats = 0;
    float* out = floatsOf(env, buffer, &floats);
    if (out != nullptr) ms3dCopyShadowVertices(ms3dModelOf(handle), group, out, floats);
}

void ms3dGetShadowColorBuffer(JNIEnv* env, jobject, jlong handle, jint group, jobject buffer) {
    int64_t floats = 0;
    float* out = floatsOf(env, buffer, &floats);
    if (out != nullptr) ms3dCopyShadowColors(ms3dModelOf(handle), group, out, floats);
}

void ms3dSetShadowHeight(JNIEnv*, jobject, jlong handle, jfloat height) {
    ms3dApplyShadowHeight(ms3dModelOf(handle), height);
}

void ms3dSetShadowParameters(JNIEnv*, jobject, jlong handle, jfloat colorScale, jfloat alphaScale) {
    ms3dApplyShadowParameters(ms3dModelOf(handle), colorScale, alphaScale);
}

}  // extern "C"
