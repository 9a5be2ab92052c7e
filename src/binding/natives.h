// SPDX-License-Identifier: Apache-2.0
// The native methods of MsModel and MdModel. Each is exported under the name
// of its Java method; JNI_OnLoad registers them (method_tables.cpp).
// The receiver (class or object) is never used.
#ifndef MODEL_BINDING_NATIVES_H
#define MODEL_BINDING_NATIVES_H

#include <jni.h>

#include "fixed_interface.h"

extern "C" {

// ---- MsModel ----
MODEL_FIXED jint ms3dLoadModel(JNIEnv* env, jobject self, jint length, jbyteArray data, jobject config,
                               jlongArray handleOut);
// The VM supplies env and self, so the Java side passes arguments from handle on and the
// descriptor here is (J)V. A change to a parameter type must be made in the Java declaration and
// the registration as well.
MODEL_FIXED void ms3dSetupJoints(JNIEnv* env, jobject self, jlong handle);
MODEL_FIXED void ms3dSetFrame(JNIEnv* env, jobject self, jlong handle, jfloat frame);
MODEL_FIXED void ms3dFillRenderBuffer(JNIEnv* env, jobject self, jlong handle, jobject config,
                                      jobjectArray renderBuffers);
// The flag is an int and is stored in the model as it comes, while md2SetDirtFlag takes a boolean.
// The descriptors differ, (JI)V against (JZ)V.
MODEL_FIXED void ms3dSetDirtFlag(JNIEnv* env, jobject self, jlong handle, jint flag);
MODEL_FIXED jfloat ms3dGetAnimationFps(JNIEnv* env, jobject self, jlong handle);
MODEL_FIXED jint ms3dGetTotalFrames(JNIEnv* env, jobject self, jlong handle);
// The answer is declared as an int, so the Java method must return int and not boolean.
MODEL_FIXED jint ms3dContainsAnimation(JNIEnv* env, jobject self, jlong handle);
// The buffer may be a direct ByteBuffer or FloatBuffer, since its room is worked out in whole
// floats. A buffer that isn't direct is left alone without an error, and the same goes for the
// colour method.
MODEL_FIXED void ms3dGetShadowVertexBuffer(JNIEnv* env, jobject self, jlong handle, jint group, jobject buffer);
MODEL_FIXED void ms3dGetShadowColorBuffer(JNIEnv* env, jobject self, jlong handle, jint group, jobject buffer);
MODEL_FIXED void ms3dSetShadowHeight(JNIEnv* env, jobject self, jlong handle, jfloat height);
MODEL_FIXED void ms3dSetShadowParameters(JNIEnv* env, jobject self, jlong handle, jfloat colorScale, jfloat alphaScale);
// The buffer must have room for 6 floats per triangle of the group, so callers size it from
// ms3dGetNumTriangles.
MODEL_FIXED void ms3dGetTextureCoordsBuffer(JNIEnv* env, jobject self, jlong handle, jint group, jobject buffer);
MODEL_FIXED jint ms3dGetNumGroups(JNIEnv* env, jobject self, jlong handle);
MODEL_FIXED jint ms3dGetNumTriangles(JNIEnv* env, jobject self, jlong handle, jint group);
MODEL_FIXED jint ms3dGetNumMaterials(JNIEnv* env, jobject self, jlong handle);
// A Java byte is signed: an index of 200 would arrive as -56, and the caller would have to mask it
// with 0xFF.
MODEL_FIXED jbyte ms3dGetMaterialIndex(JNIEnv* env, jobject self, jlong handle, jint group);
// The four colour arrays need at least 4 floats each, shininess, transparency and mode 1 element
// each, and texture 128 bytes. If any is null or shorter, none is filled.
MODEL_FIXED void ms3dGetMaterial(JNIEnv* env, jobject self, jlong handle, jint material, jfloatArray ambient,
                                 jfloatArray diffuse, jfloatArray specular, jfloatArray emissive, jfloatArray shininess,
                                 jfloatArray transparency, jshortArray mode, jbyteArray texture);
MODEL_FIXED jint ms3dGetTransparencyMode(JNIEnv* env, jobject self, jlong handle);
MODEL_FIXED jfloat ms3dGetAlphaRef(JNIEnv* env, jobject self, jlong handle);
// The out array of this method and of the two bounds methods needs at least 3 floats, filled in
// the order x, y, z.
MODEL_FIXED void ms3dGetSphereCenter(JNIEnv* env, jobject self, jlong handle, jfloatArray out);
MODEL_FIXED void ms3dGetSphereMax(JNIEnv* env, jobject self, jlong handle, jfloatArray out);
MODEL_FIXED void ms3dGetSphereMin(JNIEnv* env, jobject self, jlong handle, jfloatArray out);
MODEL_FIXED jfloat ms3dGetSphereRadius(JNIEnv* env, jobject self, jlong handle);
MODEL_FIXED jint ms3dIntersect(JNIEnv* env, jobject self, jlong handle, jfloatArray a, jfloatArray b);
// Gives 1 when the name was copied and 0 otherwise, so texture may be read only after a 1.
MODEL_FIXED jint ms3dGetGroupTexture(JNIEnv* env, jobject self, jlong handle, jint group, jbyteArray texture);
// Here index counts textures, not groups, and the array must hold the name and its terminating
// zero.
MODEL_FIXED jint ms3dGetTextureInfo(JNIEnv* env, jobject self, jlong handle, jint index, jbyteArray texture);
MODEL_FIXED void ms3dReleaseModel(JNIEnv* env, jobject self, jlong handle);

// ---- MdModel ----
MODEL_FIXED jint md2LoadModel(JNIEnv* env, jobject self, jint ignored, jbyteArray data, jobject config,
                              jlongArray handleOut);
// The MdModel methods take no group, unlike their MsModel counterparts, so argument lists can't be
// carried over from one set to the other.
MODEL_FIXED jint md2GetNumTriangles(JNIEnv* env, jobject self, jlong handle);
MODEL_FIXED void md2SetFrame(JNIEnv* env, jobject self, jlong handle, jfloat frame);
MODEL_FIXED jfloat md2GetCurrentFrames(JNIEnv* env, jobject self, jlong handle);
MODEL_FIXED jint md2GetTotalFrames(JNIEnv* env, jobject self, jlong handle);
// One render buffer object is passed here, where ms3dFillRenderBuffer takes an array of them.
MODEL_FIXED void md2FillRenderBuffer(JNIEnv* env, jobject self, jlong handle, jobject config, jobject renderBuffer);
// C linkage doesn't allow overloads, so a second fill with the same parameters needs a name of its
// own.
MODEL_FIXED void md2FillRenderBufferII(JNIEnv* env, jobject self, jlong handle, jobject config, jobject renderBuffer);
MODEL_FIXED void md2SetDirtFlag(JNIEnv* env, jobject self, jlong handle, jboolean flag);
MODEL_FIXED void md2GetTextureCoordsBuffer(JNIEnv* env, jobject self, jlong handle, jobject buffer);
MODEL_FIXED void md2GetRegionVertexBuffer(JNIEnv* env, jobject self, jlong handle, jobject buffer);
MODEL_FIXED void md2GetRegionNormalBuffer(JNIEnv* env, jobject self, jlong handle, jobject buffer);
MODEL_FIXED void md2GetShadowColorBuffer(JNIEnv* env, jobject self, jlong handle, jobject buffer);
MODEL_FIXED void md2SetShadowHeight(JNIEnv* env, jobject self, jlong handle, jfloat height);
MODEL_FIXED void md2SetShadowParameters(JNIEnv* env, jobject self, jlong handle, jfloat colorScale, jfloat alphaScale);
MODEL_FIXED void md2GetSphereCenter(JNIEnv* env, jobject self, jlong handle, jfloatArray out);
MODEL_FIXED jfloat md2GetSphereRadius(JNIEnv* env, jobject self, jlong handle);
MODEL_FIXED void md2SetKeyVertex(JNIEnv* env, jobject self, jlong handle, jint mode);
// Even a parameter that goes unused belongs to the signature: the descriptor is (JFF)V, and
// dropping the last float would break the match with Java.
MODEL_FIXED void md2SetKeyPosition(JNIEnv* env, jobject self, jlong handle, jfloat fraction, jfloat ignored);
// The frame comes before the axis here and in md2GetMaxCoordinate, giving (JFI[I)F.
MODEL_FIXED jfloat md2GetMinCoordinate(JNIEnv* env, jobject self, jlong handle, jfloat frame, jint axis,
                                       jintArray vertexOut);
MODEL_FIXED jfloat md2GetMaxCoordinate(JNIEnv* env, jobject self, jlong handle, jfloat frame, jint axis,
                                       jintArray vertexOut);
// Axis and vertex are neighbouring ints, so the compiler won't notice if they are swapped. The
// float comes last here, unlike in the two methods above.
MODEL_FIXED jfloat md2GetFrame(JNIEnv* env, jobject self, jlong handle, jint axis, jint vertex, jfloat target);
MODEL_FIXED void md2ReleaseModel(JNIEnv* env, jobject self, jlong handle);

}  // extern "C"

#endif
