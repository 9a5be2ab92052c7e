// SPDX-License-Identifier: Apache-2.0
// The natives of the Java layer's own classes (MODEL_LAYER_NATIVE_METHODS in
// java_contract.h), exported under their JNI names and found by them; the
// files that define them include this header, so a definition that differs
// from its declaration here does not compile, and contract_checks.cpp holds
// each declaration to its JNI signature.
#ifndef MODEL_BINDING_LAYER_NATIVES_H
#define MODEL_BINDING_LAYER_NATIVES_H

#include <jni.h>

extern "C" {

// ---- com.tarn.model.Natives (model_layer_jni.cpp) ----
JNIEXPORT jstring JNICALL Java_com_tarn_model_Natives_loadSectionName(JNIEnv* env, jclass, jboolean md2, jint section);
// The JVM looks this symbol up by name when the method is first called, so a renamed or unexported
// function shows up then as an UnsatisfiedLinkError, not when the library loads. C linkage also
// rules out overloads: a definition with the same name and other parameters conflicts with this
// declaration and does not become a second function.
JNIEXPORT jint JNICALL Java_com_tarn_model_Natives_md2FrameNames(JNIEnv* env, jclass, jlong handle, jbyteArray out);
JNIEXPORT jint JNICALL Java_com_tarn_model_Natives_md2SkinNames(JNIEnv* env, jclass, jlong handle, jbyteArray out);
// No array takes part, so the signature is just (J)I. The handle is a plain jlong, and the type
// check cannot tell an MD2 handle from an MS3D one; the Java caller must pass the right kind.
JNIEXPORT jint JNICALL Java_com_tarn_model_Natives_md2SkinCount(JNIEnv* env, jclass, jlong handle);

// ---- com.tarn.model.Natives: the skeleton (joints_jni.cpp) ----
JNIEXPORT jint JNICALL Java_com_tarn_model_Natives_ms3dJointCount(JNIEnv*, jclass, jlong handle);
// Per joint the arrays need 33 bytes, 1 int and 16 floats, so 20 joints take 660 bytes, 20 ints
// and 320 floats. The definition divides the array lengths by 33 and 16, where multiplying the
// count could overflow. It copies at most 32 bytes of a name, which keeps the last byte NUL. The
// null test comes first, so a null array gives -1 even for a model without joints, which otherwise
// gives 0. Translation lands in floats 12 to 14 of each matrix.
JNIEXPORT jint JNICALL Java_com_tarn_model_Natives_ms3dJoints(JNIEnv* env, jclass, jlong handle, jbyteArray names,
                                                              jintArray parents, jfloatArray bindTransforms);
// A result of 0 is ambiguous: it stands for a model without keys as well as for one whose first
// key is at time 0. A caller that must tell them apart needs another source.
JNIEXPORT jfloat JNICALL Java_com_tarn_model_Natives_ms3dFirstKey(JNIEnv*, jclass, jlong handle);

// ---- com.tarn.model.InstanceNatives (instance_jni.cpp) ----
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_load(JNIEnv* env, jclass, jbyteArray data, jboolean md2,
                                                                jboolean normals, jboolean shadows,
                                                                jfloat framesPerSecond, jboolean md2Packed,
                                                                jboolean md2ReverseNormals, jboolean md2BackNormals,
                                                                jint md2RegionFrame, jfloat md2FitWidth,
                                                                jfloat md2FitHeight, jlongArray handleOut);
// Asset and instance handles are both jlong, so neither the compiler nor the signature check
// notices when one is passed for the other. The parameter names here are the only record in this
// header of which kind a function takes.
JNIEXPORT jlong JNICALL Java_com_tarn_model_InstanceNatives_record(JNIEnv*, jclass, jlong asset);
JNIEXPORT void JNICALL Java_com_tarn_model_InstanceNatives_releaseAsset(JNIEnv*, jclass, jlong asset);
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_texCoords(JNIEnv* env, jclass, jlong asset, jint group,
                                                                     jobject buffer);
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_clipCount(JNIEnv*, jclass, jlong asset);
// The result must stay declared as jbyteArray: its code is "[B", while a jobject result would be
// matched as a class type starting with L and fail the check.
JNIEXPORT jbyteArray JNICALL Java_com_tarn_model_InstanceNatives_clip(JNIEnv* env, jclass, jlong asset, jint index,
                                                                      jfloatArray range);
// Worked through jniSignatureMatches, "(DDFFZZ)F" has its six parameters at indices 1 to 6, the
// closing bracket at 7, the result at 8 and the end at 9. Only types are compared, so swapping
// seconds with framesPerSecond, or clamp with holdLast, would still compile.
JNIEXPORT jfloat JNICALL Java_com_tarn_model_InstanceNatives_frameAt(JNIEnv*, jclass, jdouble seconds,
                                                                     jdouble framesPerSecond, jfloat first, jfloat span,
                                                                     jboolean clamp, jboolean holdLast);
JNIEXPORT jlong JNICALL Java_com_tarn_model_InstanceNatives_create(JNIEnv*, jclass, jlong asset);
// The signature is the same as that of create, (J)J, so a mix-up of the two in the table or in a
// definition's body passes the type check.
JNIEXPORT jlong JNICALL Java_com_tarn_model_InstanceNatives_createIndexed(JNIEnv*, jclass, jlong asset);
// Group comes before stream, and both are jint, so a swapped pair goes unnoticed. The stream
// numbers are the MODEL_STREAM_ values that InstanceNatives mirrors, from POSITIONS to
// BACK_NORMALS.
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_streamFloats(JNIEnv*, jclass, jlong instance, jint group,
                                                                        jint stream);
// This takes the asset's handle, whereas bind, with a similar buffer argument, takes an
// instance's.
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_indices(JNIEnv* env, jclass, jlong asset, jint group,
                                                                   jobject buffer);
// Pairs with instance handles; an asset handle goes to releaseAsset, which has the same (J)V
// signature.
JNIEXPORT void JNICALL Java_com_tarn_model_InstanceNatives_release(JNIEnv*, jclass, jlong instance);
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_bind(JNIEnv* env, jclass, jlong instance, jint group,
                                                                jint stream, jobject buffer);
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_setFrame(JNIEnv*, jclass, jlong instance, jfloat frame);
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_play(JNIEnv*, jclass, jlong instance, jfloat first,
                                                                jfloat last, jboolean loop);
// The parameters are those of play with a jdouble added at the end, giving (JFFZD)I. Declaring
// seconds as jfloat would fail the check, since F does not match D.
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_crossFade(JNIEnv*, jclass, jlong instance, jfloat first,
                                                                     jfloat last, jboolean loop, jdouble seconds);
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_setSpeed(JNIEnv*, jclass, jlong instance, jfloat speed);
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_update(JNIEnv*, jclass, jlong instance, jdouble seconds);
// The result is a jint, not a jboolean, and the table says I; changing it means changing the table
// and the Java declaration too.
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_playing(JNIEnv*, jclass, jlong instance);
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_finished(JNIEnv*, jclass, jlong instance);
JNIEXPORT jfloat JNICALL Java_com_tarn_model_InstanceNatives_frame(JNIEnv*, jclass, jlong instance);
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_setScale(JNIEnv*, jclass, jlong instance, jfloat x,
                                                                    jfloat y);
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_setShadowHeight(JNIEnv*, jclass, jlong instance,
                                                                           jfloat height);
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_setShadowParameters(JNIEnv*, jclass, jlong instance,
                                                                               jfloat colorScale, jfloat alphaScale);
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_fill(JNIEnv*, jclass, jlong instance);
// "[F" carries no length, so the size of out is an agreement between the Java caller and the
// definition that no signature check covers. The same holds for sphere.
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_bounds(JNIEnv* env, jclass, jlong instance, jfloatArray out);
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_sphere(JNIEnv* env, jclass, jlong instance, jfloatArray out);
// In "(JLjava/nio/FloatBuffer;Z)I" the class type runs from index 2 to 23, so matching resumes at
// the Z at 24. A jobject accepts any class name there; only the Java side can confirm it is a
// FloatBuffer.
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_skinPalette(JNIEnv* env, jclass, jlong instance, jobject out,
                                                                       jboolean model);
JNIEXPORT jint JNICALL Java_com_tarn_model_InstanceNatives_jointTransform(JNIEnv* env, jclass, jlong instance,
                                                                          jint joint, jfloatArray out);
// ---- com.tarn.model.SkinningNatives (gpu_skinning_jni.cpp) ----
JNIEXPORT jint JNICALL Java_com_tarn_model_SkinningNatives_ms3dPaletteJoints(JNIEnv*, jclass, jlong handle);
// The four buffers share one type in C and in Java, so their order (positions, normals, joints,
// weights) is kept by hand on both sides.
JNIEXPORT jboolean JNICALL Java_com_tarn_model_SkinningNatives_ms3dSkinCorners(JNIEnv* env, jclass, jlong handle,
                                                                               jint group, jobject positions,
                                                                               jobject normals, jobject joints,
                                                                               jobject weights);

// GltfExport (gltf_export_jni.cpp): a model file exported as glTF.
JNIEXPORT jint JNICALL Java_com_tarn_model_GltfExport_write(JNIEnv* env, jclass, jbyteArray file, jboolean gltf,
                                                            jboolean cubic, jboolean quantize, jobjectArray clipNames,
                                                            jfloatArray clipRanges, jintArray imageGroups,
                                                            jobjectArray images, jobjectArray imageTypes,
                                                            jstring baseName, jobjectArray out, jdoubleArray figures);

// ---- com.tarn.model.PlaybackNatives (playback_jni.cpp) ----
JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_updateWithEvents(JNIEnv* env, jclass, jlong instance,
                                                                            jdouble seconds, jobject dispatch);
// Same parameter types and order as crossFade in InstanceNatives, so the two are easily confused
// without any compile error.
JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_queue(JNIEnv*, jclass, jlong instance, jfloat first,
                                                                 jfloat last, jboolean loop, jdouble fadeSeconds);
JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_currentClip(JNIEnv* env, jclass, jlong instance,
                                                                       jfloatArray out);
JNIEXPORT jdouble JNICALL Java_com_tarn_model_PlaybackNatives_clipTime(JNIEnv*, jclass, jlong instance);
JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_setClipTime(JNIEnv*, jclass, jlong instance,
                                                                       jdouble seconds);
JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_setLoopBlend(JNIEnv*, jclass, jlong instance, jboolean on);
// Here a swap is caught: jfloatArray needs "[F" and jintArray needs "[I", so exchanging frames and
// ids in one place only breaks the match.
JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_setMarks(JNIEnv* env, jclass, jlong instance,
                                                                    jfloatArray frames, jintArray ids);
// This is crossFade's list with the layer inserted right after the instance, giving (JIFFZD)I.
JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_layerCrossFade(JNIEnv*, jclass, jlong instance, jint layer,
                                                                          jfloat first, jfloat last, jboolean loop,
                                                                          jdouble seconds);
JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_layerStop(JNIEnv*, jclass, jlong instance, jint layer,
                                                                     jdouble fadeSeconds);
JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_layerWeight(JNIEnv*, jclass, jlong instance, jint layer,
                                                                       jfloat weight);
JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_layerMask(JNIEnv* env, jclass, jlong instance, jint layer,
                                                                     jfloatArray weights);
// A name of its own, not an overload of layerMask, keeps the short JNI name valid; overloaded
// natives need their argument types encoded in the exported name.
JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_layerMaskRoot(JNIEnv*, jclass, jlong instance, jint layer,
                                                                         jint rootJoint);
JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_layerAdditive(JNIEnv*, jclass, jlong instance, jint layer,
                                                                         jboolean on);
JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_setRootMotion(JNIEnv*, jclass, jlong instance, jboolean on);
JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_rootMotion(JNIEnv* env, jclass, jlong instance,
                                                                      jfloatArray out);
JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_setRootMotionTurn(JNIEnv*, jclass, jlong instance,
                                                                             jboolean on);
JNIEXPORT jint JNICALL Java_com_tarn_model_PlaybackNatives_rootTurn(JNIEnv* env, jclass, jlong instance,
                                                                    jfloatArray out);

}  // extern "C"

#endif
