// SPDX-License-Identifier: Apache-2.0
// Native methods of com.tarn.model.InstanceNatives: the Java layer's models
// and instances over the C interface of include/model_runtime.h (a model is
// an asset and its own instance), one call each. Found by their JNI names, not registered in JNI_OnLoad.
#include <jni.h>

#include <cstdint>
#include <cstring>

#include "binding/direct_buffer.h"
#include "binding/handle.h"
#include "binding/layer_natives.h"
#include "model_runtime.h"
#include "runtime/playback.h"
#include "runtime/runtime.h"

namespace {

ModelAsset* assetOf(jlong handle) { return recordOf<ModelAsset>(handle); }
ModelInstance* instanceOf(jlong handle) { return recordOf<ModelInstance>(handle); }

// A direct buffer's memory as floats, or none (null) when it is not direct or
// its address is not a float's (a view of a byte buffer sliced at an odd byte):
// a misaligned float store is undefined.
DirectFloats aligned(DirectFloats d) {
    if (reinterpret_cast<uintptr_t>(d.address) % alignof(float) != 0) d = {nullptr, 0};
    return d;
}
DirectFloats alignedFloats(JNIEnv* env, jobject buffer) { return aligned(directAnyBuffer(env, buffer)); }

}  // namespace

extern "C" {

// Loads a model with modelLoad, reading the Java array in place (no copy:
// the load makes no JNI call while it holds the array). On success the
// asset's handle goes into handleOut[0] and the result is 0; otherwise
// handleOut[0] is 0 and the result is the reason with the section in bits
// 8-15, a null argument counting as no bytes at all.
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_load(JNIEnv* env, jclass, jbyteArray data, jboolean md2,
                                                                jboolean normals, jboolean shadows,
                                                                jfloat framesPerSecond, jboolean md2Packed,
                                                                jboolean md2ReverseNormals, jboolean md2BackNormals,
                                                                jint md2RegionFrame, jfloat md2FitWidth,
                                                                jfloat md2FitHeight, jlongArray handleOut) {
    if (data == nullptr || handleOut == nullptr || env->GetArrayLength(handleOut) < 1) return MODEL_LOAD_TOO_SHORT;
    jlong handle = 0;
    env->SetLongArrayRegion(handleOut, 0, 1, &handle);
    ModelLoadOptions options = {};
    options.format = md2 ? MODEL_FORMAT_MD2 : MODEL_FORMAT_MS3D;
    options.normals = normals ? 1 : 0;
    options.shadows = shadows ? 1 : 0;
    options.framesPerSecond = framesPerSecond;
    options.md2FloatVariant = md2Packed ? 0 : 1;
    options.md2ReverseNormals = md2ReverseNormals ? MODEL_MD2_NORMALS_OUTWARD : MODEL_MD2_NORMALS_AS_STORED;
    options.md2BackNormals = md2BackNormals ? 1 : 0;
    options.md2RegionFrame = md2RegionFrame;
    options.md2FitWidth = md2FitWidth;
    options.md2FitHeight = md2FitHeight;
    const jsize size = env->GetArrayLength(data);
    void* bytes = env->GetPrimitiveArrayCritical(data, nullptr);
    if (bytes == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
    ModelLoadResult result = {};
    ModelAsset* asset = modelLoad(bytes, static_cast<size_t>(size), &options, &result);
    env->ReleasePrimitiveArrayCritical(data, bytes, JNI_ABORT);
    if (asset == nullptr) {
        const int32_t reason = result.status == MODEL_LOAD_NULL_ARGUMENT ? MODEL_LOAD_TOO_SHORT : result.status;
        return static_cast<jint>(reason | result.section << 8);
    }
    handle = handleOf(asset);
    env->SetLongArrayRegion(handleOut, 0, 1, &handle);
    return MODEL_LOAD_OK;
}

// The loaded record of an asset, for the read-only queries of the file's
// facts (materials, joints, names, the skinning corners) that Java makes
// through the record's natives.
JNIEXPORT jlong JNICALL Java_com_tarn_model_InstanceNatives_record(JNIEnv*, jclass, jlong asset) {
    const ModelAsset* a = assetOf(asset);
    return a->md2 != nullptr ? handleOf(a->md2) : handleOf(a->ms3d);
}

JNIEXPORT void JNICALL Java_com_tarn_model_InstanceNatives_releaseAsset(JNIEnv*, jclass, jlong asset) {
    modelRelease(assetOf(asset));
}

// A group's texture coordinates into a buffer that holds them.
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_texCoords(JNIEnv* env, jclass, jlong asset, jint group,
                                                                     jobject buffer) {
    const DirectFloats out = alignedFloats(env, buffer);
    if (out.address == nullptr) return MODEL_ERROR_ARGUMENT;
    return modelTexCoords(assetOf(asset), group, out.address, static_cast<size_t>(out.capacity));
}

JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_clipCount(JNIEnv*, jclass, jlong asset) {
    return modelClipCount(assetOf(asset));
}

// A clip's name as its bytes (Java reads them as ISO 8859-1, as it reads the
// frame names), and its first and last frame into range[0..1]; null for a
// clip outside the asset.
JNIEXPORT jbyteArray JNICALL Java_com_tarn_model_InstanceNatives_clip(JNIEnv* env, jclass, jlong asset, jint index,
                                                                      jfloatArray range) {
    ModelClip clip;
    if (range == nullptr || env->GetArrayLength(range) < 2 || modelClip(assetOf(asset), index, &clip) != MODEL_OK)
        return nullptr;
    const jfloat r[2] = {clip.firstFrame, clip.lastFrame};
    env->SetFloatArrayRegion(range, 0, 2, r);
    const jsize n = static_cast<jsize>(std::strlen(clip.name));
    jbyteArray name = env->NewByteArray(n);
    if (name != nullptr) env->SetByteArrayRegion(name, 0, n, reinterpret_cast<const jbyte*>(clip.name));
    return name;
}

// The frame position of a time (runtime/playback.h): the one rule of every
// setTime of the Java layer.
JNIEXPORT jfloat JNICALL Java_com_tarn_model_InstanceNatives_frameAt(JNIEnv*, jclass, jdouble seconds,
                                                                     jdouble framesPerSecond, jfloat first, jfloat span,
                                                                     jboolean clamp, jboolean holdLast) {
    return playbackFrameOfTime(seconds, framesPerSecond, first, span, clamp != JNI_FALSE, holdLast != JNI_FALSE);
}

JNIEXPORT jlong JNICALL Java_com_tarn_model_InstanceNatives_create(JNIEnv*, jclass, jlong asset) {
    return handleOf(modelInstanceCreate(assetOf(asset)));
}

JNIEXPORT jlong JNICALL Java_com_tarn_model_InstanceNatives_createIndexed(JNIEnv*, jclass, jlong asset) {
    return handleOf(modelInstanceCreateIndexed(assetOf(asset)));
}

JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_streamFloats(JNIEnv*, jclass, jlong instance, jint group,
                                                                        jint stream) {
    return modelInstanceStreamFloats(instanceOf(instance), group, stream);
}

// The group's indices into a direct buffer of 16-bit numbers (its capacity
// counted in them); a buffer that is not direct takes nothing.
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_indices(JNIEnv* env, jclass, jlong asset, jint group,
                                                                   jobject buffer) {
    const ModelAsset* a = assetOf(asset);
    void* out = buffer != nullptr ? env->GetDirectBufferAddress(buffer) : nullptr;
    const jlong capacity = buffer != nullptr ? env->GetDirectBufferCapacity(buffer) : -1;
    if (out == nullptr || capacity < 0) return MODEL_ERROR_ARGUMENT;
    const int32_t triangles = modelTriangleCount(a, group);
    if (triangles < 0) return MODEL_ERROR_ARGUMENT;
    const uint16_t* indices = modelIndices16(a, group);
    if (indices == nullptr) return MODEL_ERROR_UNSUPPORTED;
    const size_t count = 3 * static_cast<size_t>(triangles);
    if (static_cast<size_t>(capacity) < count) return MODEL_ERROR_CAPACITY;
    if (count > 0) std::memcpy(out, indices, sizeof(uint16_t) * count);
    return MODEL_OK;
}

JNIEXPORT void JNICALL Java_com_tarn_model_InstanceNatives_release(JNIEnv*, jclass, jlong instance) {
    modelInstanceRelease(instanceOf(instance));
}

// The buffer's memory as floats; a buffer that is not direct binds nothing.
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_bind(JNIEnv* env, jclass, jlong instance, jint group,
                                                                jint stream, jobject buffer) {
    const DirectFloats out = alignedFloats(env, buffer);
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

// The sphere of the last fill: centre x, y, z and radius into out[0..3].
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_sphere(JNIEnv* env, jclass, jlong instance,
                                                                  jfloatArray out) {
    if (out == nullptr || env->GetArrayLength(out) < 4) return MODEL_ERROR_ARGUMENT;
    jfloat sphere[4];
    const int32_t result = modelInstanceSphere(instanceOf(instance), sphere);
    if (result == MODEL_OK) env->SetFloatArrayRegion(out, 0, 4, sphere);
    return result;
}

// The skinning palette of the pose, 12 floats per joint from index 0 of out:
// the instance's (times its scale, every joint) or, for a model's own
// instance, the model's (no scale, at most 256 joints). Returns the joints
// written; -1 when out is not direct, not aligned for floats or too small.
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_skinPalette(JNIEnv* env, jclass, jlong instance, jobject out,
                                                                       jboolean model) {
    const DirectFloats d = aligned(directFloatField(env, out));
    if (d.address == nullptr) return -1;
    const ModelInstance* in = instanceOf(instance);
    const size_t capacity = static_cast<size_t>(d.capacity);
    if (model) return modelInstanceModelPalette(in, d.address, capacity);
    if (modelInstanceSkinPalette(in, d.address, capacity) != MODEL_OK) return -1;
    return modelJointCount(modelInstanceAsset(in));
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
