// SPDX-License-Identifier: Apache-2.0
// The two tables of native methods and the library's entry point.
#include <jni.h>

#include "binding/field_cache.h"
#include "binding/natives.h"

namespace {

#define NATIVE(fn, signature) \
    { const_cast<char*>(#fn), const_cast<char*>(signature), reinterpret_cast<void*>(&fn) }

#define MS_CONFIG "Lcom/tarn/model/ms3d/MsModel$Config;"
#define MS_RENDER_BUFFER "Lcom/tarn/model/ms3d/MsModel$RenderBuffer;"
#define MD_CONFIG "Lcom/tarn/model/md2/MdModel$Config;"
#define MD_RENDER_BUFFER "Lcom/tarn/model/md2/MdModel$RenderBuffer;"

const JNINativeMethod kMsMethods[] = {
    NATIVE(ms3dLoadModel, "(I[B" MS_CONFIG "[J)I"),
    NATIVE(ms3dSetupJoints, "(J)V"),
    NATIVE(ms3dSetFrame, "(JF)V"),
    NATIVE(ms3dFillRenderBuffer, "(J" MS_CONFIG "[" MS_RENDER_BUFFER ")V"),
    NATIVE(ms3dSetDirtFlag, "(JI)V"),
    NATIVE(ms3dGetAnimationFps, "(J)F"),
    NATIVE(ms3dGetTotalFrames, "(J)I"),
    NATIVE(ms3dContainsAnimation, "(J)I"),
    NATIVE(ms3dGetShadowVertexBuffer, "(JILjava/nio/Buffer;)V"),
    NATIVE(ms3dGetShadowColorBuffer, "(JILjava/nio/Buffer;)V"),
    NATIVE(ms3dSetShadowHeight, "(JF)V"),
    NATIVE(ms3dSetShadowParameters, "(JFF)V"),
    NATIVE(ms3dGetTextureCoordsBuffer, "(JILjava/nio/Buffer;)V"),
    NATIVE(ms3dGetNumGroups, "(J)I"),
    NATIVE(ms3dGetNumTriangles, "(JI)I"),
    NATIVE(ms3dGetNumMaterials, "(J)I"),
    NATIVE(ms3dGetMaterialIndex, "(JI)B"),
    NATIVE(ms3dGetMaterial, "(JI[F[F[F[F[F[F[S[B)V"),
    NATIVE(ms3dGetTransparencyMode, "(J)I"),
    NATIVE(ms3dGetAlphaRef, "(J)F"),
    NATIVE(ms3dGetSphereCenter, "(J[F)V"),
    NATIVE(ms3dGetSphereMax, "(J[F)V"),
    NATIVE(ms3dGetSphereMin, "(J[F)V"),
    NATIVE(ms3dGetSphereRadius, "(J)F"),
    NATIVE(ms3dIntersect, "(J[F[F)I"),
    NATIVE(ms3dGetGroupTexture, "(JI[B)I"),
    NATIVE(ms3dGetTextureInfo, "(JI[B)I"),
    NATIVE(ms3dReleaseModel, "(J)V"),
};

const JNINativeMethod kMdMethods[] = {
    NATIVE(md2LoadModel, "(I[B" MD_CONFIG "[J)I"),
    NATIVE(md2GetNumTriangles, "(J)I"),
    NATIVE(md2SetFrame, "(JF)V"),
    NATIVE(md2GetCurrentFrames, "(J)F"),
    NATIVE(md2GetTotalFrames, "(J)I"),
    NATIVE(md2FillRenderBuffer, "(J" MD_CONFIG MD_RENDER_BUFFER ")V"),
    NATIVE(md2FillRenderBufferII, "(J" MD_CONFIG MD_RENDER_BUFFER ")V"),
    NATIVE(md2SetDirtFlag, "(JZ)V"),
    NATIVE(md2GetTextureCoordsBuffer, "(JLjava/nio/Buffer;)V"),
    NATIVE(md2GetRegionVertexBuffer, "(JLjava/nio/Buffer;)V"),
    NATIVE(md2GetRegionNormalBuffer, "(JLjava/nio/Buffer;)V"),
    NATIVE(md2GetShadowColorBuffer, "(JLjava/nio/Buffer;)V"),
    NATIVE(md2SetShadowHeight, "(JF)V"),
    NATIVE(md2SetShadowParameters, "(JFF)V"),
    NATIVE(md2GetSphereCenter, "(J[F)V"),
    NATIVE(md2GetSphereRadius, "(J)F"),
    NATIVE(md2SetKeyVertex, "(JI)V"),
    NATIVE(md2SetKeyPosition, "(JFF)V"),
    NATIVE(md2GetMinCoordinate, "(JFI[I)F"),
    NATIVE(md2GetMaxCoordinate, "(JFI[I)F"),
    NATIVE(md2GetFrame, "(JIIF)F"),
    NATIVE(md2ReleaseModel, "(J)V"),
};

static_assert(sizeof kMsMethods / sizeof kMsMethods[0] == 28, "MsModel has 28 native methods");
static_assert(sizeof kMdMethods / sizeof kMdMethods[0] == 22, "MdModel has 22 native methods");

jint registerTable(JNIEnv* env, const char* className, const JNINativeMethod* methods, jint count) {
    jclass cls = env->FindClass(className);
    if (cls == nullptr) return -1;
    return env->RegisterNatives(cls, methods, count) < 0 ? -1 : 0;
}

}  // namespace

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) return JNI_ERR;
    if (registerTable(env, "com/tarn/model/ms3d/MsModel", kMsMethods, 28) < 0) return JNI_ERR;
    if (registerTable(env, "com/tarn/model/md2/MdModel", kMdMethods, 22) < 0) return JNI_ERR;
    if (register_com_tarn_model_ms3d_config(env) < 0) return JNI_ERR;
    if (register_com_tarn_model_ms3d_render_buffer(env) < 0) return JNI_ERR;
    if (register_com_tarn_model_md2_config(env) < 0) return JNI_ERR;
    if (register_com_tarn_model_md2_render_buffer(env) < 0) return JNI_ERR;
    return JNI_VERSION_1_4;
}
