// SPDX-License-Identifier: Apache-2.0
// Field IDs of the Config and RenderBuffer classes, looked up once in
// JNI_OnLoad on global references to the classes and only read afterwards.
#ifndef MODEL_BINDING_FIELD_CACHE_H
#define MODEL_BINDING_FIELD_CACHE_H

#include <jni.h>

#include "binding/java_contract.h"
#include "fixed_interface.h"

// Cache slots, one enumerator per field of java_contract.h in slot order.
#define MODEL_FIELD_SLOT(slot, field, type) slot,
enum MsConfigSlot { MODEL_MS_CONFIG_FIELDS(MODEL_FIELD_SLOT) MS_CONFIG_FIELD_COUNT };
enum MsRenderBufferSlot { MODEL_MS_RENDER_BUFFER_FIELDS(MODEL_FIELD_SLOT) MS_RB_FIELD_COUNT };
enum MdConfigSlot { MODEL_MD_CONFIG_FIELDS(MODEL_FIELD_SLOT) MD_CONFIG_FIELD_COUNT };
enum MdRenderBufferSlot { MODEL_MD_RENDER_BUFFER_FIELDS(MODEL_FIELD_SLOT) MD_RB_FIELD_COUNT };
#undef MODEL_FIELD_SLOT

static_assert(MS_CONFIG_FIELD_COUNT == 4, "MsModel$Config has 4 fields");
static_assert(MS_RB_FIELD_COUNT == 5, "MsModel$RenderBuffer has 5 fields");
static_assert(MD_CONFIG_FIELD_COUNT == 12, "MdModel$Config has 12 fields");
static_assert(MD_RB_FIELD_COUNT == 6, "MdModel$RenderBuffer has 6 fields");

extern "C" {

extern jfieldID gsMsConfigField[MS_CONFIG_FIELD_COUNT];
extern jfieldID gsMsRenderBufferField[MS_RB_FIELD_COUNT];
extern jfieldID gsMdConfigField[MD_CONFIG_FIELD_COUNT];
extern jfieldID gsMdRenderBufferField[MD_RB_FIELD_COUNT];

MODEL_FIXED jint register_com_tarn_model_ms3d_config(JNIEnv* env);
MODEL_FIXED jint register_com_tarn_model_ms3d_render_buffer(JNIEnv* env);
MODEL_FIXED jint register_com_tarn_model_md2_config(JNIEnv* env);
MODEL_FIXED jint register_com_tarn_model_md2_render_buffer(JNIEnv* env);

}  // extern "C"

#endif
