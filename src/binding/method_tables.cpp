// SPDX-License-Identifier: Apache-2.0
// The two tables of native methods and the library's entry point.
#include <jni.h>

#include "binding/field_cache.h"
#include "binding/java_contract.h"
#include "binding/natives.h"

namespace {

// One JNINativeMethod per entry of the tables in java_contract.h.
#define NATIVE(fn, signature) {const_cast<char*>(#fn), const_cast<char*>(signature), reinterpret_cast<void*>(&fn)},

const JNINativeMethod kMsMethods[] = {MODEL_MS_NATIVE_METHODS(NATIVE)};
const JNINativeMethod kMdMethods[] = {MODEL_MD_NATIVE_METHODS(NATIVE)};

// Registers every entry of a table (its size is the count; contract_checks.cpp
// holds the sizes to the classes' 28 and 22 methods).
template <jint count>
jint registerTable(JNIEnv* env, const char* className, const JNINativeMethod (&methods)[count]) {
    jclass cls = env->FindClass(className);
    if (cls == nullptr) return -1;
    return env->RegisterNatives(cls, methods, count) < 0 ? -1 : 0;
}

}  // namespace

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) return JNI_ERR;
    if (registerTable(env, MODEL_MS_MODEL_CLASS, kMsMethods) < 0) return JNI_ERR;
    if (registerTable(env, MODEL_MD_MODEL_CLASS, kMdMethods) < 0) return JNI_ERR;
    if (register_com_tarn_model_ms3d_config(env) < 0) return JNI_ERR;
    if (register_com_tarn_model_ms3d_render_buffer(env) < 0) return JNI_ERR;
    if (register_com_tarn_model_md2_config(env) < 0) return JNI_ERR;
    if (register_com_tarn_model_md2_render_buffer(env) < 0) return JNI_ERR;
    return JNI_VERSION_1_4;
}
