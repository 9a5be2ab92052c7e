// SPDX-License-Identifier: Apache-2.0
// Native methods of com.tarn.model.Natives, the package-private helper of the
// Ms3dModel and Md2Model classes: what they read of a loaded record (an
// asset's, InstanceNatives.record) beyond the specified natives, and the
// names of load sections. They are found by their JNI names, not registered
// in JNI_OnLoad, so an application that ships only MsModel and MdModel loads
// the library exactly as before.
//
// InstanceNatives.load returns why a file was refused, as one int: the
// reason in bits 0-7 and the section in bits 8-15 (0 each when unknown),
// which Java decodes (ModelFormatException). Java numbers the reasons (Reason
// ordinal + 1) as the core numbers its ModelLoadStatus (io/load_status.h) and
// the sections as Ms3dLoadSection and Md2LoadSection (ms3d/loader.h,
// md2/loader.h).
#include <jni.h>

#include <cstdint>
#include <cstring>

#include "binding/handle.h"
#include "binding/layer_natives.h"
#include "md2/loader.h"
#include "md2/md2_model.h"
#include "ms3d/loader.h"
#include "ms3d/ms3d_model.h"
#include "ms3d/queries.h"

namespace {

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

}  // extern "C"
