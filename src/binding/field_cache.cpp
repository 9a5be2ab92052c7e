// SPDX-License-Identifier: Apache-2.0
#include "binding/field_cache.h"

extern "C" {

jfieldID gsMsConfigField[MS_CONFIG_FIELD_COUNT];
jfieldID gsMsRenderBufferField[MS_RB_FIELD_COUNT];
jfieldID gsMdConfigField[MD_CONFIG_FIELD_COUNT];
jfieldID gsMdRenderBufferField[MD_RB_FIELD_COUNT];

}  // extern "C"

namespace {

struct FieldSpec {
    const char* name;
    const char* signature;
};

// Looks the fields up in slot order on a global reference to the class that
// is never deleted, so the IDs stay valid for the life of the process. Each ID
// is stored before it is tested; the first missing field ends the lookup.
jint registerFields(JNIEnv* env, const char* className, const FieldSpec* fields, int count, jfieldID* cache) {
    jclass local = env->FindClass(className);
    if (local == nullptr) return -1;
    jclass global = static_cast<jclass>(env->NewGlobalRef(local));
    if (global == nullptr) return -1;
    for (int i = 0; i < count; ++i) {
        cache[i] = env->GetFieldID(global, fields[i].name, fields[i].signature);
        if (cache[i] == nullptr) return -1;
    }
    return 0;
}

#define MODEL_FIELD_SPEC(slot, field, type) {#field, type},
const FieldSpec kMsConfigFields[] = {MODEL_MS_CONFIG_FIELDS(MODEL_FIELD_SPEC)};
const FieldSpec kMsRenderBufferFields[] = {MODEL_MS_RENDER_BUFFER_FIELDS(MODEL_FIELD_SPEC)};
const FieldSpec kMdConfigFields[] = {MODEL_MD_CONFIG_FIELDS(MODEL_FIELD_SPEC)};
const FieldSpec kMdRenderBufferFields[] = {MODEL_MD_RENDER_BUFFER_FIELDS(MODEL_FIELD_SPEC)};
#undef MODEL_FIELD_SPEC

}  // namespace

extern "C" {

jint register_com_tarn_model_ms3d_config(JNIEnv* env) {
    return registerFields(env, MODEL_MS_CONFIG_CLASS, kMsConfigFields, MS_CONFIG_FIELD_COUNT, gsMsConfigField);
}

jint register_com_tarn_model_ms3d_render_buffer(JNIEnv* env) {
    return registerFields(env, MODEL_MS_RENDER_BUFFER_CLASS, kMsRenderBufferFields, MS_RB_FIELD_COUNT,
                          gsMsRenderBufferField);
}

jint register_com_tarn_model_md2_config(JNIEnv* env) {
    return registerFields(env, MODEL_MD_CONFIG_CLASS, kMdConfigFields, MD_CONFIG_FIELD_COUNT, gsMdConfigField);
}

jint register_com_tarn_model_md2_render_buffer(JNIEnv* env) {
    return registerFields(env, MODEL_MD_RENDER_BUFFER_CLASS, kMdRenderBufferFields, MD_RB_FIELD_COUNT,
                          gsMdRenderBufferField);
}

}  // extern "C"
