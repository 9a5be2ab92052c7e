// SPDX-License-Identifier: Apache-2.0
// Native methods of com.tarn.model.PlaybackNatives: events, the queue, clip
// time, layers and root motion of the Java layer's instances over the C
// interface of include/model_runtime.h, one call each. Found by their JNI
// names, not registered in JNI_OnLoad.
#include <jni.h>

#include <cstdint>
#include <vector>

#include "binding/handle.h"
#include "binding/layer_natives.h"
#include "model_runtime.h"

namespace {

// Nothing is checked here. Whatever the handle yields goes straight to the runtime function, whose
// result the Java layer receives.
ModelInstance* instanceOf(jlong handle) { return recordOf<ModelInstance>(handle); }

// An update's events handed to the Java dispatcher as they come, on the
// updating thread; an exception it throws stops the update there.
struct Dispatcher {
    // A JNIEnv belongs to one thread, so dispatch works only if the events come on the thread that
    // called updateWithEvents.
    JNIEnv* env;
    // This is the native method's own local reference, valid only until that method returns, so a
    // Dispatcher must not outlive the call.
    jobject target;
    jmethodID event;
};

// The runtime's event callback: user is the Dispatcher set by updateWithEvents. It returns 1 to
// stop the update and 0 to let it go on, so a Java method that returns false stops the update just
// as an exception does.
int32_t dispatch(void* user, ModelInstance*, const ModelEvent* e) {
    Dispatcher* d = static_cast<Dispatcher*>(user);
    // The arguments go through a variable argument list that nothing checks, so their order and
    // types must match the descriptor (IIFFF)Z: kind and id as ints, then three floats.
    const jboolean go =
        d->env->CallBooleanMethod(d->target, d->event, e->kind, e->id, e->firstFrame, e->lastFrame, e->frame);
    // The exception is tested first because the returned boolean means nothing when the Java
    // method threw. Going on would also call Java again with an exception pending, which JNI
    // forbids.
    return d->env->ExceptionCheck() || !go ? 1 : 0;
}

}  // namespace

extern "C" {

// An update whose events go to target as they come (an update without
// events is InstanceNatives.update).
JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_updateWithEvents(JNIEnv* env, jclass, jlong instance,
                                                                            jdouble seconds, jobject target) {
    if (target == nullptr) return MODEL_ERROR_NULL;
    ModelInstance* in = instanceOf(instance);
    jclass type = env->GetObjectClass(target);
    // The method is looked up on each call in the target's own class, so any object with a method
    // boolean event(int, int, float, float, float) will do, whatever its type.
    Dispatcher d{env, target, env->GetMethodID(type, "event", "(IIFFF)Z")};
    // The method ID stays valid without this reference, because target keeps its class loaded.
    env->DeleteLocalRef(type);
    if (d.event == nullptr) return MODEL_ERROR_NULL;  // NoSuchMethodError pending
    // The callback gets the address of a local variable, so it may stay set only for this one
    // update.
    modelInstanceSetEventCallback(in, dispatch, &d);
    const int32_t result = modelInstanceUpdate(in, seconds);
    // Clearing must come before the return, on failed and stopped updates too. Otherwise a later
    // update would call dispatch with a pointer to a dead stack frame. An exception from Java
    // doesn't skip this line, since it only stays pending until the native method returns.
    modelInstanceSetEventCallback(in, nullptr, nullptr);
    return result;
}

JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_queue(JNIEnv*, jclass, jlong instance, jfloat first,
                                                                 jfloat last, jboolean loop, jdouble fadeSeconds) {
    return modelInstanceQueue(instanceOf(instance), first, last, loop ? 1 : 0, fadeSeconds);
}

// The current clip's range into out[0..1]: 1, or 0 for a still frame.
JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_currentClip(JNIEnv* env, jclass, jlong instance,
                                                                       jfloatArray out) {
    // A short array is reported with the same code as a null one.
    if (out == nullptr || env->GetArrayLength(out) < 2) return MODEL_ERROR_NULL;
    ModelClip clip;
    const int32_t result = modelInstanceClip(instanceOf(instance), &clip);
    const jfloat range[2] = {clip.firstFrame, clip.lastFrame};
    // Both 1 and 0 count as success, so a still frame's range is written too. A negative result is
    // an error and leaves out unchanged.
    if (result >= 0) env->SetFloatArrayRegion(out, 0, 2, range);
    return result;
}

JNIEXPORT jdouble JNICALL Java_com_tarn_model_PlaybackNatives_clipTime(JNIEnv*, jclass, jlong instance) {
    return modelInstanceClipTime(instanceOf(instance));
}

JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_setClipTime(JNIEnv*, jclass, jlong instance,
                                                                       jdouble seconds) {
    return modelInstanceSetClipTime(instanceOf(instance), seconds);
}

JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_setLoopBlend(JNIEnv*, jclass, jlong instance, jboolean on) {
    return modelInstanceSetLoopBlend(instanceOf(instance), on ? 1 : 0);
}

// Marks from three floats each (the clip's first and last frame, the
// mark's frame) and their ids; empty arrays: none.
JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_setMarks(JNIEnv* env, jclass, jlong instance,
                                                                    jfloatArray frames, jintArray ids) {
    if (frames == nullptr || ids == nullptr) return MODEL_ERROR_NULL;
    const jsize count = env->GetArrayLength(ids);
    // The number of ids decides the number of marks: 2 ids need exactly 6 floats, and a surplus is
    // refused as well as a shortage.
    if (env->GetArrayLength(frames) != 3 * count) return MODEL_ERROR_ARGUMENT;
    std::vector<jfloat> f(static_cast<size_t>(3 * count));
    std::vector<jint> id(static_cast<size_t>(count));
    env->GetFloatArrayRegion(frames, 0, 3 * count, f.data());
    env->GetIntArrayRegion(ids, 0, count, id.data());
    std::vector<ModelMark> marks(static_cast<size_t>(count));
    // Mark i takes floats 3i to 3i + 2 and id i, so mark 1 is built from f[3], f[4], f[5] and
    // id[1].
    for (jsize i = 0; i < count; ++i) marks[i] = ModelMark{f[3 * i], f[3 * i + 1], f[3 * i + 2], id[i]};
    // With empty arrays the count is 0 and data() may be null, so the count alone says that there
    // are no marks.
    return modelInstanceSetMarks(instanceOf(instance), marks.data(), count);
}

JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_layerCrossFade(JNIEnv*, jclass, jlong instance, jint layer,
                                                                          jfloat first, jfloat last, jboolean loop,
                                                                          jdouble seconds) {
    return modelInstanceLayerCrossFade(instanceOf(instance), layer, first, last, loop ? 1 : 0, seconds);
}

JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_layerStop(JNIEnv*, jclass, jlong instance, jint layer,
                                                                     jdouble fadeSeconds) {
    return modelInstanceLayerStop(instanceOf(instance), layer, fadeSeconds);
}

JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_layerWeight(JNIEnv*, jclass, jlong instance, jint layer,
                                                                       jfloat weight) {
    return modelInstanceLayerSetWeight(instanceOf(instance), layer, weight);
}

// Per-joint weights (a mask of every joint 1: layerMaskRoot with -1).
JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_layerMask(JNIEnv* env, jclass, jlong instance, jint layer,
                                                                     jfloatArray weights) {
    if (weights == nullptr) return MODEL_ERROR_NULL;
    // The length is not compared with the model's joints here. It travels with the weights as
    // count.
    const jsize count = env->GetArrayLength(weights);
    std::vector<jfloat> w(static_cast<size_t>(count));
    env->GetFloatArrayRegion(weights, 0, count, w.data());
    return modelInstanceLayerSetMask(instanceOf(instance), layer, w.data(), count);
}

// The joint and its descendants 1, the others 0; -1: every joint 1.
JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_layerMaskRoot(JNIEnv*, jclass, jlong instance, jint layer,
                                                                         jint rootJoint) {
    // A null mask with count 0 is how the runtime is asked for weight 1 on every joint, so -1 must
    // be caught before it can be taken for a joint number.
    if (rootJoint == -1) return modelInstanceLayerSetMask(instanceOf(instance), layer, nullptr, 0);
    return modelInstanceLayerSetMaskRoot(instanceOf(instance), layer, rootJoint);
}

JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_layerAdditive(JNIEnv*, jclass, jlong instance, jint layer,
                                                                         jboolean on) {
    return modelInstanceLayerSetAdditive(instanceOf(instance), layer, on ? 1 : 0);
}

JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_setRootMotion(JNIEnv*, jclass, jlong instance, jboolean on) {
    return modelInstanceSetRootMotion(instanceOf(instance), on ? 1 : 0);
}

JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_rootMotion(JNIEnv* env, jclass, jlong instance,
                                                                      jfloatArray out) {
    if (out == nullptr || env->GetArrayLength(out) < 3) return MODEL_ERROR_NULL;
    float travel[3];
    const int32_t result = modelInstanceRootMotion(instanceOf(instance), travel);
    // The travel array has no initial value, so it is copied to Java only on MODEL_OK. After an
    // error out keeps what it held, and the caller must look at the result first.
    if (result == MODEL_OK) env->SetFloatArrayRegion(out, 0, 3, travel);
    return result;
}

JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_setRootMotionTurn(JNIEnv*, jclass, jlong instance,
                                                                             jboolean on) {
    return modelInstanceSetRootMotionTurn(instanceOf(instance), on ? 1 : 0);
}

JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_rootTurn(JNIEnv* env, jclass, jlong instance,
                                                                    jfloatArray out) {
    // One float is enough here, where rootMotion needs three.
    if (out == nullptr || env->GetArrayLength(out) < 1) return MODEL_ERROR_NULL;
    float turn = 0.0f;
    const int32_t result = modelInstanceRootTurn(instanceOf(instance), &turn);
    if (result == MODEL_OK) env->SetFloatArrayRegion(out, 0, 1, &turn);
    return result;
}

}  // extern "C"
