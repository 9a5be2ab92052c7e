// SPDX-License-Identifier: Apache-2.0
// Native methods of com.tarn.model.Natives, the package-private helper of the
// Ms3dModel and Md2Model classes. They are found by their JNI names, not
// registered in JNI_OnLoad, so an application that ships only MsModel and
// MdModel loads the library exactly as before.
//
// The loaders here return why a file was refused, as one int: the reason in
// bits 0-7 and the section in bits 8-15 (0 each when unknown), which Java
// decodes (ModelFormatException). Java numbers the reasons (Reason ordinal
// + 1) as the core numbers its ModelLoadStatus (io/load_status.h) and the
// sections as Ms3dLoadSection and Md2LoadSection (ms3d/loader.h,
// md2/loader.h). A refused
// record is freed here, so Java only ever holds handles of loaded models.
#include <jni.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "binding/handle.h"
#include "binding/layer_natives.h"
#include "io/zeroed.h"
#include "md2/loader.h"
#include "md2/md2_model.h"
#include "ms3d/loader.h"
#include "ms3d/ms3d_model.h"
#include "ms3d/queries.h"

namespace {

// A refusal as Java decodes it: the core's status with the section where the
// load stopped in bits 8-15. A null argument cannot come from Java's own
// calls: it counts as no bytes at all.
jint refusal(ModelLoadStatus status, const ModelLoadReport& report) {
    if (status == MODEL_LOAD_NULL_ARGUMENT) return MODEL_LOAD_TOO_SHORT;
    return static_cast<jint>(status) | report.section << 8;
}

// Writes the handle into element 0 of out (Java passes a long[1]).
void storeHandle(JNIEnv* env, jlongArray out, jlong handle) { env->SetLongArrayRegion(out, 0, 1, &handle); }

// Whether a loader has its arguments: the bytes and a handle array with an
// element 0. Without them it refuses the load and touches nothing.
bool loadArguments(JNIEnv* env, jbyteArray data, jlongArray handleOut) {
    return data != nullptr && handleOut != nullptr && env->GetArrayLength(handleOut) >= 1;
}

// Copies count fixed-width names of width bytes each, taken by name(i), into
// the byte array; returns count, or -1 when the array is too short (then
// nothing is written); -1 also for a null array, names or not.
template <typename NameAt>
jint copyNames(JNIEnv* env, jbyteArray out, int32_t count, int32_t width, NameAt name) {
    if (out == nullptr) return -1;
    if (count <= 0) return 0;
    if (env->GetArrayLength(out) / width < count) return -1;
    jbyte* bytes = env->GetByteArrayElements(out, nullptr);
    if (bytes == nullptr) return -1;
    for (int32_t i = 0; i < count; ++i) {
        const char* text = name(i);
        const size_t n = strnlen(text, static_cast<size_t>(width));
        std::memset(bytes + static_cast<int64_t>(i) * width, 0, static_cast<size_t>(width));
        std::memcpy(bytes + static_cast<int64_t>(i) * width, text, n);
    }
    env->ReleaseByteArrayElements(out, bytes, 0);
    return count;
}

}  // namespace

extern "C" {

// Loads an MS3D file (every byte of data counts) into a new record; the handle
// goes into handleOut[0] on success, 0 otherwise. Returns the status above.
JNIEXPORT jint JNICALL Java_com_tarn_model_Natives_ms3dLoad(JNIEnv* env, jclass, jbyteArray data, jboolean shadows,
                                                            jlongArray handleOut) {
    if (!loadArguments(env, data, handleOut)) return refusal(MODEL_LOAD_NULL_ARGUMENT, ModelLoadReport{});
    storeHandle(env, handleOut, 0);
    Ms3dModel* model = ms3dNewModel();
    if (model == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
    const jsize size = env->GetArrayLength(data);
    jbyte* bytes = env->GetByteArrayElements(data, nullptr);
    ModelLoadStatus result = MODEL_LOAD_OUT_OF_MEMORY;
    if (bytes != nullptr) {
        const Ms3dLoadOptions options = {size, shadows ? 1 : 0};
        result = ms3dLoadModelData(model, reinterpret_cast<const uint8_t*>(bytes), size, &options);
        env->ReleaseByteArrayElements(data, bytes, JNI_ABORT);
    }
    if (result != MODEL_LOAD_OK) {
        const jint reason = refusal(result, model->loadReport);
        ms3dReleaseModelData(model);
        return reason;
    }
    storeHandle(env, handleOut, handleOf(model));
    return MODEL_LOAD_OK;
}

// Loads an MD2 file with the given load options; as ms3dLoad.
JNIEXPORT jint JNICALL Java_com_tarn_model_Natives_md2Load(JNIEnv* env, jclass, jbyteArray data, jboolean packed,
                                                           jboolean reverseNormals, jboolean shadows, jint regionFrame,
                                                           jlongArray handleOut) {
    if (!loadArguments(env, data, handleOut)) return refusal(MODEL_LOAD_NULL_ARGUMENT, ModelLoadReport{});
    storeHandle(env, handleOut, 0);
    Md2Model* model = md2NewModel();
    if (model == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
    Md2LoadOptions options;
    options.compressed = packed ? 1 : 0;
    options.reverseNormal = reverseNormals ? 1 : 0;
    options.enableShadow = shadows ? 1 : 0;
    options.regionFrame = regionFrame;
    const jsize size = env->GetArrayLength(data);
    jbyte* bytes = env->GetByteArrayElements(data, nullptr);
    ModelLoadStatus status = MODEL_LOAD_OUT_OF_MEMORY;
    if (bytes != nullptr) {
        status = md2LoadModelData(model, reinterpret_cast<const uint8_t*>(bytes), size, &options);
        env->ReleaseByteArrayElements(data, bytes, JNI_ABORT);
    }
    if (status != MODEL_LOAD_OK) {
        const jint reason = refusal(status, model->loadReport);
        md2ReleaseModelData(model);
        return reason;
    }
    storeHandle(env, handleOut, handleOf(model));
    return MODEL_LOAD_OK;
}

// Frame names, 16 bytes each (NUL-padded), into out; the number of frames, or
// -1 when out is too short.
JNIEXPORT jint JNICALL Java_com_tarn_model_Natives_md2FrameNames(JNIEnv* env, jclass, jlong handle, jbyteArray out) {
    const Md2Model* model = md2ModelOf(handle);
    return copyNames(env, out, model->numFrames, 16, [model](int32_t i) { return model->frames[i].name; });
}

// Skin names, 64 bytes each (NUL-padded), into out; the number of skins, or
// -1 when out is too short.
JNIEXPORT jint JNICALL Java_com_tarn_model_Natives_md2SkinNames(JNIEnv* env, jclass, jlong handle, jbyteArray out) {
    const Md2Model* model = md2ModelOf(handle);
    return copyNames(env, out, model->numSkins, 64,
                     [model](int32_t i) { return model->skins + static_cast<int64_t>(i) * 65; });
}

// The name of the section where a load stopped, from the section number in
// bits 8-15 of a load status; null for section 0 (none, or not known).
JNIEXPORT jstring JNICALL Java_com_tarn_model_Natives_loadSectionName(JNIEnv* env, jclass, jboolean md2, jint section) {
    if (section == 0) return nullptr;
    return env->NewStringUTF(md2 ? md2LoadSectionName(section) : ms3dLoadSectionName(section));
}

// Number of skins.
JNIEXPORT jint JNICALL Java_com_tarn_model_Natives_md2SkinCount(JNIEnv*, jclass, jlong handle) {
    return md2ModelOf(handle)->numSkins;
}

// The current bounding box into out[0..5]: minimum x, y, z, then maximum.
JNIEXPORT void JNICALL Java_com_tarn_model_Natives_md2Bounds(JNIEnv* env, jclass, jlong handle, jfloatArray out) {
    const Md2Model* model = md2ModelOf(handle);
    const jfloat box[6] = {model->boundsMin.x, model->boundsMin.y, model->boundsMin.z,
                           model->boundsMax.x, model->boundsMax.y, model->boundsMax.z};
    if (out != nullptr && env->GetArrayLength(out) >= 6) env->SetFloatArrayRegion(out, 0, 6, box);
}

}  // extern "C"
