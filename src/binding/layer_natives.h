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
JNIEXPORT jint JNICALL Java_com_tarn_model_Natives_ms3dLoad(JNIEnv* env, jclass, jbyteArray data, jboolean shadows,
                                                            jlongArray handleOut);
JNIEXPORT jint JNICALL Java_com_tarn_model_Natives_md2Load(JNIEnv* env, jclass, jbyteArray data, jboolean packed,
                                                           jboolean reverseNormals, jboolean shadows, jint regionFrame,
                                                           jlongArray handleOut);
JNIEXPORT jstring JNICALL Java_com_tarn_model_Natives_loadSectionName(JNIEnv* env, jclass, jboolean md2, jint section);
JNIEXPORT jint JNICALL Java_com_tarn_model_Natives_md2FrameNames(JNIEnv* env, jclass, jlong handle, jbyteArray out);
JNIEXPORT jint JNICALL Java_com_tarn_model_Natives_md2SkinNames(JNIEnv* env, jclass, jlong handle, jbyteArray out);
JNIEXPORT jint JNICALL Java_com_tarn_model_Natives_md2SkinCount(JNIEnv* env, jclass, jlong handle);
JNIEXPORT void JNICALL Java_com_tarn_model_Natives_md2Bounds(JNIEnv* env, jclass, jlong handle, jfloatArray out);

}  // extern "C"

#endif
