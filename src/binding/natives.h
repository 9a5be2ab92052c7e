// SPDX-License-Identifier: Apache-2.0
// The native methods of MsModel and MdModel. Each is exported under the name
// of its Java method; JNI_OnLoad registers them (method_tables.cpp).
// The receiver (class or object) is never used.
#ifndef MODEL_BINDING_NATIVES_H
#define MODEL_BINDING_NATIVES_H

#include <jni.h>

extern "C" {

// ---- MsModel ----
jint ms3dLoadModel(JNIEnv* env, jobject self, jint length, jbyteArray data, jobject config, jlongArray handleOut);
void ms3dSetupJoints(JNIEnv* env, jobject self, jlong handle);
void ms3dSetFrame(JNIEnv* env, jobject self, jlong handle, jfloat frame);
void ms3dFillRenderBuffer(JNIEnv* env, jobject self, jlong handle, jobject config, jobjectArray renderBuffers);
void ms3dSetDirtFlag(JNIEnv* env, jobject self, jlong handle, jint flag);
jfloat ms3dGetAnimationFps(JNIEnv* env, jobject self, jlong handle);
jint ms3dGetTotalFrames(JNIEnv* env, jobject self, jlong handle);
jint ms3dContainsAnimation(JNIEnv* env, jobject self, jlong handle);
void ms3dGetShadowVertexBuffer(JNIEnv* env, jobject self, jlong handle, jint group, jobject buffer);
void ms3dGetShadowColorBuffer(JNIEnv* env, jobject self, jlong handle, jint group, jobject buffer);
void ms3dSetShadowHeight(JNIEnv* env, jobject self, jlong handle, jfloat height);
void ms3dSetShadowParameters(JNIEnv* env, jobject self, jlong handle, jfloat colorScale, jfloat alphaScale);
void ms3dGetTextureCoordsBuffer(JNIEnv* env, jobject self, jlong handle, jint group, jobject buffer);
jint ms3dGetNumGroups(JNIEnv* env, jobject self, jlong handle);
jint ms3dGetNumTriangles(JNIEnv* env, jobject self, jlong handle, jint group);
jint ms3dGetNumMaterials(JNIEnv* env, jobject self, jlong handle);
jbyte ms3dGetMaterialIndex(JNIEnv* env, jobject self, jlong handle, jint group);
void ms3dGetMaterial(JNIEnv* env, jobject self, jlong handle, jint material, jfloatArray ambient, jfloatArray diffuse,
                     jfloatArray specular, jfloatArray emissive, jfloatArray shininess, jfloatArray transparency,
                     jshortArray mode, jbyteArray texture);
jint ms3dGetTransparencyMode(JNIEnv* env, jobject self, jlong handle);
jfloat ms3dGetAlphaRef(JNIEnv* env, jobject self, jlong handle);
void ms3dGetSphereCenter(JNIEnv* env, jobject self, jlong handle, jfloatArray out);
void ms3dGetSphereMax(JNIEnv* env, jobject self, jlong handle, jfloatArray out);
void ms3dGetSphereMin(JNIEnv* env, jobject self, jlong handle, jfloatArray out);
jfloat ms3dGetSphereRadius(JNIEnv* env, jobject self, jlong handle);
jint ms3dIntersect(JNIEnv* env, jobject self, jlong handle, jfloatArray a, jfloatArray b);
jint ms3dGetGroupTexture(JNIEnv* env, jobject self, jlong handle, jint group, jbyteArray texture);
jint ms3dGetTextureInfo(JNIEnv* env, jobject self, jlong handle, jint index, jbyteArray texture);
void ms3dReleaseModel(JNIEnv* env, jobject self, jlong handle);

// ---- MdModel ----
jint md2LoadModel(JNIEnv* env, jobject self, jint ignored, jbyteArray data, jobject config, jlongArray handleOut);
jint md2GetNumTriangles(JNIEnv* env, jobject self, jlong handle);
void md2SetFrame(JNIEnv* env, jobject self, jlong handle, jfloat frame);
jfloat md2GetCurrentFrames(JNIEnv* env, jobject self, jlong handle);
jint md2GetTotalFrames(JNIEnv* env, jobject self, jlong handle);
void md2FillRenderBuffer(JNIEnv* env, jobject self, jlong handle, jobject config, jobject renderBuffer);
void md2FillRenderBufferII(JNIEnv* env, jobject self, jlong handle, jobject config, jobject renderBuffer);
void md2SetDirtFlag(JNIEnv* env, jobject self, jlong handle, jboolean flag);
void md2GetTextureCoordsBuffer(JNIEnv* env, jobject self, jlong handle, jobject buffer);
void md2GetRegionVertexBuffer(JNIEnv* env, jobject self, jlong handle, jobject buffer);
void md2GetRegionNormalBuffer(JNIEnv* env, jobject self, jlong handle, jobject buffer);
void md2GetShadowColorBuffer(JNIEnv* env, jobject self, jlong handle, jobject buffer);
void md2SetShadowHeight(JNIEnv* env, jobject self, jlong handle, jfloat height);
void md2SetShadowParameters(JNIEnv* env, jobject self, jlong handle, jfloat colorScale, jfloat alphaScale);
void md2GetSphereCenter(JNIEnv* env, jobject self, jlong handle, jfloatArray out);
jfloat md2GetSphereRadius(JNIEnv* env, jobject self, jlong handle);
void md2SetKeyVertex(JNIEnv* env, jobject self, jlong handle, jint mode);
void md2SetKeyPosition(JNIEnv* env, jobject self, jlong handle, jfloat fraction, jfloat ignored);
jfloat md2GetMinCoordinate(JNIEnv* env, jobject self, jlong handle, jfloat frame, jint axis, jintArray vertexOut);
jfloat md2GetMaxCoordinate(JNIEnv* env, jobject self, jlong handle, jfloat frame, jint axis, jintArray vertexOut);
jfloat md2GetFrame(JNIEnv* env, jobject self, jlong handle, jint axis, jint vertex, jfloat target);
void md2ReleaseModel(JNIEnv* env, jobject self, jlong handle);

}  // extern "C"

#endif
