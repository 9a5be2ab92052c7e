// SPDX-License-Identifier: Apache-2.0
// Native methods of com.tarn.model.Natives for the skeleton of an MS3D model:
// its joints' names, parents and bind matrices, read once by Ms3dModel.
// Found by their JNI names, not registered in JNI_OnLoad.
#include <jni.h>

#include <cstring>

#include "binding/handle.h"
#include "binding/layer_natives.h"
#include "ms3d/ms3d_model.h"
#include "ms3d/queries.h"

namespace {

// Joint names as Java reads them: 33 bytes each, NUL-padded.
constexpr int kNameBytes = 33;

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_tarn_model_Natives_ms3dJointCount(JNIEnv*, jclass, jlong handle) {
    return ms3dModelOf(handle)->numJoints;
}

// Names, parents and column-major bind matrices of every joint of a set-up
// model; the joint count, or -1 (and nothing written) when an array is null
// or too short.
JNIEXPORT jint JNICALL Java_com_tarn_model_Natives_ms3dJoints(JNIEnv* env, jclass, jlong handle, jbyteArray names,
                                                              jintArray parents, jfloatArray bindTransforms) {
    if (names == nullptr || parents == nullptr || bindTransforms == nullptr) return -1;
    const Ms3dModel* model = ms3dModelOf(handle);
    const jint count = model->numJoints;
    if (count <= 0) return 0;
    if (env->GetArrayLength(names) / kNameBytes < count || env->GetArrayLength(parents) < count ||
        env->GetArrayLength(bindTransforms) / 16 < count)
        return -1;
    for (jint j = 0; j < count; ++j) {
        const Ms3dJoint& joint = model->joints[j];
        jbyte name[kNameBytes] = {};
        std::memcpy(name, joint.name, strnlen(joint.name, kNameBytes - 1));
        env->SetByteArrayRegion(names, j * kNameBytes, kNameBytes, name);
        const jint parent = joint.parentIndex;
        env->SetIntArrayRegion(parents, j, 1, &parent);
        // bindGlobal's three rows as the columns of a 4x4 whose last row is (0, 0, 0, 1).
        jfloat m[16];
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 3; ++r) m[4 * c + r] = joint.bindGlobal.m[r][c];
            m[4 * c + 3] = c == 3 ? 1.0f : 0.0f;
        }
        env->SetFloatArrayRegion(bindTransforms, j * 16, 16, m);
    }
    return count;
}

// The earliest key time (in frames) of any joint, 0 when no joint has a key.
JNIEXPORT jfloat JNICALL Java_com_tarn_model_Natives_ms3dFirstKey(JNIEnv*, jclass, jlong handle) {
    return ms3dFirstKeyTime(ms3dModelOf(handle));
}

}  // extern "C"
