// SPDX-License-Identifier: Apache-2.0
#include "binding/field_cache.h"

extern "C" {

jfieldID gsMsConfigField[4];
jfieldID gsMsRenderBufferField[5];
jfieldID gsMdConfigField[12];
jfieldID gsMdRenderBufferField[6];

}  // extern "C"

namespace {

struct FieldSpec {
    const char* name;
    const char* signature;
};

// Looks the fields up in slot order on a global reference to the class that
// is never deleted, so the IDs stay valid for the life of the process. Each ID
// is stored before it is tested; the first missing field ends the lookup.
jint registerFields(JNIEnv* env, const char* className, const FieldSpec* fields, int count,
                    jfieldID* cache) {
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

const char kFloatBuffer[] = "Ljava/nio/FloatBuffer;";

}  // namespace

extern "C" {

jint register_com_tarn_model_ms3d_config(JNIEnv* env) {
    static const FieldSpec fields[] = {
        {"enableNormal", "Z"}, {"enableShadow", "Z"}, {"scaleX", "F"}, {"scaleY", "F"}};
    return registerFields(env, "com/tarn/model/ms3d/MsModel$Config", fields, 4, gsMsConfigField);
}

jint register_com_tarn_model_ms3d_render_buffer(JNIEnv* env) {
    static const FieldSpec fields[] = {{"vertexBuffer", kFloatBuffer},
                                       {"texCoordBuffer", kFloatBuffer},
                                       {"normalBuffer", kFloatBuffer},
                                       {"vertexShadowBuffer", kFloatBuffer},
                                       {"colorShadowBuffer", kFloatBuffer}};
    return registerFields(env, "com/tarn/model/ms3d/MsModel$RenderBuffer", fields, 5,
                          gsMsRenderBufferField);
}

jint register_com_tarn_model_md2_config(JNIEnv* env) {
    static const FieldSpec fields[] = {
        {"compressed", "Z"}, {"reverseNormal", "Z"}, {"enableShadow", "Z"}, {"enableBack", "Z"},
        {"regionFrame", "I"}, {"enableNormal", "Z"}, {"init", "Z"},         {"scale", "F"},
        {"scaleX", "F"},      {"scaleY", "F"},       {"width", "F"},        {"height", "F"}};
    return registerFields(env, "com/tarn/model/md2/MdModel$Config", fields, 12, gsMdConfigField);
}

jint register_com_tarn_model_md2_render_buffer(JNIEnv* env) {
    static const FieldSpec fields[] = {{"vertexBuffer", kFloatBuffer},
                                       {"texCoordBuffer", kFloatBuffer},
                                       {"normalBuffer", kFloatBuffer},
                                       {"vertexShadowBuffer", kFloatBuffer},
                                       {"normalBackBuffer", kFloatBuffer},
                                       {"colorShadowBuffer", kFloatBuffer}};
    return registerFields(env, "com/tarn/model/md2/MdModel$RenderBuffer", fields, 6,
                          gsMdRenderBufferField);
}

}  // extern "C"
