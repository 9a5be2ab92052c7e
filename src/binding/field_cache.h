// SPDX-License-Identifier: Apache-2.0
// Field IDs of the Config and RenderBuffer classes, looked up once in
// JNI_OnLoad on global references to the classes and only read afterwards.
#ifndef MODEL_BINDING_FIELD_CACHE_H
#define MODEL_BINDING_FIELD_CACHE_H

#include <jni.h>

// Slots of gsMsConfigField.
enum MsConfigSlot { MS_CONFIG_ENABLE_NORMAL, MS_CONFIG_ENABLE_SHADOW, MS_CONFIG_SCALE_X, MS_CONFIG_SCALE_Y };
// Slots of gsMsRenderBufferField.
enum MsRenderBufferSlot {
    MS_RB_VERTEX,
    MS_RB_TEX_COORD,
    MS_RB_NORMAL,
    MS_RB_VERTEX_SHADOW,
    MS_RB_COLOR_SHADOW
};
// Slots of gsMdConfigField.
enum MdConfigSlot {
    MD_CONFIG_COMPRESSED,
    MD_CONFIG_REVERSE_NORMAL,
    MD_CONFIG_ENABLE_SHADOW,
    MD_CONFIG_ENABLE_BACK,
    MD_CONFIG_REGION_FRAME,
    MD_CONFIG_ENABLE_NORMAL,
    MD_CONFIG_INIT,
    MD_CONFIG_SCALE,
    MD_CONFIG_SCALE_X,
    MD_CONFIG_SCALE_Y,
    MD_CONFIG_WIDTH,
    MD_CONFIG_HEIGHT
};
// Slots of gsMdRenderBufferField.
enum MdRenderBufferSlot {
    MD_RB_VERTEX,
    MD_RB_TEX_COORD,
    MD_RB_NORMAL,
    MD_RB_VERTEX_SHADOW,
    MD_RB_NORMAL_BACK,
    MD_RB_COLOR_SHADOW
};

extern "C" {

extern jfieldID gsMsConfigField[4];
extern jfieldID gsMsRenderBufferField[5];
extern jfieldID gsMdConfigField[12];
extern jfieldID gsMdRenderBufferField[6];

jint register_com_tarn_model_ms3d_config(JNIEnv* env);
jint register_com_tarn_model_ms3d_render_buffer(JNIEnv* env);
jint register_com_tarn_model_md2_config(JNIEnv* env);
jint register_com_tarn_model_md2_render_buffer(JNIEnv* env);

}  // extern "C"

#endif
