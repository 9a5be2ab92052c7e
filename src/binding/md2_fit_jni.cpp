// SPDX-License-Identifier: Apache-2.0
// JNI glue of the MD2 fit-to-size fill, region quad, key vertex and frame
// search: each method unpacks its Java arguments and calls the core in md2/.
#include <cstdint>

#include "binding/field_cache.h"
#include "binding/handle.h"
#include "binding/natives.h"
#include "binding/direct_buffer.h"
#include "md2/md2_model.h"

namespace {

// Direct address of a RenderBuffer stream, or null when the buffer is not
// direct or holds fewer than needed floats (the stream is then skipped).
inline float* streamAddress(JNIEnv* env, jobject buffer, int64_t needed) {
    const DirectFloats d = directFloatField(env, buffer);
    return d.capacity >= needed ? d.address : nullptr;
}

const int64_t kRegionFloats = 18;

jfloat coordinate(JNIEnv* env, jlong handle, jfloat frame, jint axis, jintArray out, bool greatest) {
    // No array for the index: the answer of an axis that does not exist.
    if (out == nullptr) return 0.0f;
    const Md2Model* model = md2ModelOf(handle);
    int32_t index = 0;
    const float result =
        greatest ? md2FindMaxCoordinate(model, frame, axis, &index) : md2FindMinCoordinate(model, frame, axis, &index);
    // An empty array has no element 0 to receive the index.
    if (env->GetArrayLength(out) < 1) return result;
    jint* values = env->GetIntArrayElements(out, nullptr);
    if (values == nullptr) return result;
    values[0] = index;
    env->ReleaseIntArrayElements(out, values, 0);
    return result;
}

}  // namespace

extern "C" {

void md2FillRenderBufferII(JNIEnv* env, jobject, jlong handle, jobject config, jobject renderBuffer) {
    if (config == nullptr || renderBuffer == nullptr) return;
    Md2Model* model = md2ModelOf(handle);
    // A clean model costs no Java access at all.
    if (model->dirtFlag == 0) return;
    Md2FitOptions o;
    o.enableNormal = env->GetBooleanField(config, gsMdConfigField[MD_CONFIG_ENABLE_NORMAL]) != 0;
    o.enableShadow = env->GetBooleanField(config, gsMdConfigField[MD_CONFIG_ENABLE_SHADOW]) != 0;
    o.enableBack = env->GetBooleanField(config, gsMdConfigField[MD_CONFIG_ENABLE_BACK]) != 0;
    o.init = env->GetBooleanField(config, gsMdConfigField[MD_CONFIG_INIT]) != 0;
    o.width = env->GetFloatField(config, gsMdConfigField[MD_CONFIG_WIDTH]);
    o.height = env->GetFloatField(config, gsMdConfigField[MD_CONFIG_HEIGHT]);
    o.scale = env->GetFloatField(config, gsMdConfigField[MD_CONFIG_SCALE]);
    const int64_t needed = static_cast<int64_t>(model->numTriangles) * 9;

    jobject vertexObject = env->GetObjectField(renderBuffer, gsMdRenderBufferField[MD_RB_VERTEX]);
    if (vertexObject == nullptr) return;
    float* vertex = streamAddress(env, vertexObject, needed);
    float* normal = nullptr;
    if (o.enableNormal) {
        jobject b = env->GetObjectField(renderBuffer, gsMdRenderBufferField[MD_RB_NORMAL]);
        if (b == nullptr) return;
        normal = streamAddress(env, b, needed);
    }
    float* shadow = nullptr;
    if (o.enableShadow) {
        jobject b = env->GetObjectField(renderBuffer, gsMdRenderBufferField[MD_RB_VERTEX_SHADOW]);
        if (b == nullptr) return;
        shadow = streamAddress(env, b, needed);
    }
    float* back = nullptr;
    if (o.enableNormal && o.enableBack) {
        jobject b = env->GetObjectField(renderBuffer, gsMdRenderBufferField[MD_RB_NORMAL_BACK]);
        if (b == nullptr) return;
        back = streamAddress(env, b, needed);
    }
    md2FillFitFrame(model, &o, vertex, normal, shadow, back);
}

void md2GetRegionVertexBuffer(JNIEnv* env, jobject, jlong handle, jobject buffer) {
    const DirectFloats d = directAnyBuffer(env, buffer);
    // Not direct or too small: nothing is written and no corner is chosen.
    if (d.address == nullptr || d.capacity < kRegionFloats) return;
    md2WriteRegionVertices(md2ModelOf(handle), d.address);
}

void md2GetRegionNormalBuffer(JNIEnv* env, jobject, jlong handle, jobject buffer) {
    const DirectFloats d = directAnyBuffer(env, buffer);
    if (d.address == nullptr || d.capacity < kRegionFloats) return;
    md2WriteRegionNormals(md2ModelOf(handle), d.address);
}

void md2SetKeyVertex(JNIEnv*, jobject, jlong handle, jint mode) { md2ChooseKeyVertex(md2ModelOf(handle), mode); }

void md2SetKeyPosition(JNIEnv*, jobject, jlong handle, jfloat fraction, jfloat) {
    md2FindKeyPosition(md2ModelOf(handle), fraction);
}

jfloat md2GetMinCoordinate(JNIEnv* env, jobject, jlong handle, jfloat frame, jint axis, jintArray out) {
    return coordinate(env, handle, frame, axis, out, false);
}

jfloat md2GetMaxCoordinate(JNIEnv* env, jobject, jlong handle, jfloat frame, jint axis, jintArray out) {
    return coordinate(env, handle, frame, axis, out, true);
}

jfloat md2GetFrame(JNIEnv*, jobject, jlong handle, jint axis, jint vertex, jfloat target) {
    return md2FindFrame(md2ModelOf(handle), axis, vertex, target);
}

}  // extern "C"
