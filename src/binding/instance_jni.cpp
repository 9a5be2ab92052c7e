// SPDX-License-Identifier: Apache-2.0
// Native methods of com.tarn.model.InstanceNatives: the Java instances of
// Ms3dModel and Md2Model over the C interface of include/model_runtime.h,
// one call each. Found by their JNI names, not registered in JNI_OnLoad.
#include <jni.h>

#include <cstdint>

#include "binding/direct_buffer.h"
#include "binding/handle.h"
#include "binding/layer_natives.h"
#include "model_runtime.h"
#include "runtime/runtime.h"

namespace {

ModelAsset* assetOf(jlong handle) { return recordOf<ModelAsset>(handle); }
ModelInstance* instanceOf(jlong handle) { return recordOf<ModelInstance>(handle); }

}  // namespace

extern "C" {

// An asset over the record of a Java model, which keeps posing it; the asset
// frees the record with its last hold.
JNIEXPORT jlong JNICALL Java_com_tarn_model_InstanceNatives_adopt(JNIEnv*, jclass, jlong record, jboolean md2,
                                                                  jboolean normals, jboolean shadows,
                                                                  jfloat framesPerSecond, jboolean md2Packed,
                                                                  jboolean md2ReverseNormals, jboolean md2BackNormals,
                                                                  jint md2RegionFrame, jfloat md2FitWidth,
                                                                  jfloat md2FitHeight) {
    ModelLoadOptions options = {};
    options.normals = normals ? 1 : 0;
    options.shadows = shadows ? 1 : 0;
    options.framesPerSecond = framesPerSecond;
    options.md2FloatVariant = md2Packed ? 0 : 1;
    options.md2ReverseNormals = md2ReverseNormals ? MODEL_MD2_NORMALS_OUTWARD : MODEL_MD2_NORMALS_AS_STORED;
    options.md2BackNormals = md2BackNormals ? 1 : 0;
    options.md2RegionFrame = md2RegionFrame;
    options.md2FitWidth = md2FitWidth;
    options.md2FitHeight = md2FitHeight;
    if (md2) return handleOf(modelAssetAdopt(nullptr, md2ModelOf(record), &options));
    return handleOf(modelAssetAdopt(ms3dModelOf(record), nullptr, &options));
}

JNIEXPORT void JNICALL Java_com_tarn_model_InstanceNatives_releaseAsset(JNIEnv*, jclass, jlong asset) {
    modelRelease(assetOf(asset));
}

JNIEXPORT jlong JNICALL Java_com_tarn_model_InstanceNatives_create(JNIEnv*, jclass, jlong asset) {
    return handleOf(modelInstanceCreate(assetOf(asset)));
}

JNIEXPORT void JNICALL Java_com_tarn_model_InstanceNatives_release(JNIEnv*, jclass, jlong instance) {
    modelInstanceRelease(instanceOf(instance));
}

// The buffer's memory as floats; a buffer that is not direct binds nothing.
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_bind(JNIEnv* env, jclass, jlong instance, jint group,
                                                                jint stream, jobject buffer) {
    const DirectFloats out = directAnyBuffer(env, buffer);
    if (out.address == nullptr) return MODEL_ERROR_ARGUMENT;
    return modelInstanceBind(instanceOf(instance), group, stream, out.address, static_cast<size_t>(out.capacity));
}

JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_setFrame(JNIEnv*, jclass, jlong instance, jfloat frame) {
    return modelInstanceSetFrame(instanceOf(instance), frame);
}

JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_play(JNIEnv*, jclass, jlong instance, jfloat first,
                                                                jfloat last, jboolean loop) {
    return modelInstancePlay(instanceOf(instance), first, last, loop ? 1 : 0);
}

JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_crossFade(JNIEnv*, jclass, jlong instance, jfloat first,
                                                                     jfloat last, jboolean loop, jdouble seconds) {
    return modelInstanceCrossFade(instanceOf(instance), first, last, loop ? 1 : 0, seconds);
}

JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_setSpeed(JNIEnv*, jclass, jlong instance, jfloat speed) {
    return modelInstanceSetSpeed(instanceOf(instance), speed);
}

JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_update(JNIEnv*, jclass, jlong instance, jdouble seconds) {
    return modelInstanceUpdate(instanceOf(instance), seconds);
}

JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_playing(JNIEnv*, jclass, jlong instance) {
    return modelInstancePlaying(instanceOf(instance));
}

JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_finished(JNIEnv*, jclass, jlong instance) {
    return modelInstanceFinished(instanceOf(instance));
}

JNIEXPORT jfloat JNICALL Java_com_tarn_model_InstanceNatives_frame(JNIEnv*, jclass, jlong instance) {
    return modelInstanceFrame(instanceOf(instance));
}

JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_setScale(JNIEnv*, jclass, jlong instance, jfloat x,
                                                                    jfloat y) {
    return modelInstanceSetScale(instanceOf(instance), x, y);
}

JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_setShadowHeight(JNIEnv*, jclass, jlong instance,
                                                                           jfloat height) {
    return modelInstanceSetShadowHeight(instanceOf(instance), height);
}

JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_setShadowParameters(JNIEnv*, jclass, jlong instance,
                                                                               jfloat colorScale, jfloat alphaScale) {
    return modelInstanceSetShadowParameters(instanceOf(instance), colorScale, alphaScale);
}

JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_fill(JNIEnv*, jclass, jlong instance) {
    return modelInstanceFill(instanceOf(instance));
}

// Java arrays: written with Set...Region from a local copy, so an array too
// short (Java checks its length first) is never overrun.
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_bounds(JNIEnv* env, jclass, jlong instance,
                                                                  jfloatArray out) {
    if (out == nullptr || env->GetArrayLength(out) < 6) return MODEL_ERROR_ARGUMENT;
    jfloat box[6];
    const int32_t result = modelInstanceBounds(instanceOf(instance), box);
    if (result == MODEL_OK) env->SetFloatArrayRegion(out, 0, 6, box);
    return result;
}

JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_jointTransform(JNIEnv* env, jclass, jlong instance,
                                                                          jint joint, jfloatArray out) {
    if (out == nullptr || env->GetArrayLength(out) < 16) return MODEL_ERROR_ARGUMENT;
    jfloat m[16];
    const int32_t result = modelInstanceJointTransform(instanceOf(instance), joint, m);
    if (result == MODEL_OK) env->SetFloatArrayRegion(out, 0, 16, m);
    return result;
}

}  // extern "C"
