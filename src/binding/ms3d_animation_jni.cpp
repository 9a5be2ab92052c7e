// SPDX-License-Identifier: Apache-2.0
// MsModel.ms3dSetupJoints, ms3dSetFrame and ms3dFillRenderBuffer: unpack the
// Java arguments and run the skeleton, keyframe and skinning code.
#include <cstdint>

#include "binding/direct_buffer.h"
#include "binding/field_cache.h"
#include "binding/handle.h"
#include "binding/natives.h"
#include "ms3d/keyframes.h"
#include "ms3d/skeleton.h"
#include "ms3d/skinning.h"

namespace {

// The memory of a RenderBuffer's FloatBuffer when it can take the group's 9
// floats per triangle, else null (a buffer that is not direct, or too small).
float* groupFloats(JNIEnv* env, const Ms3dModel* model, jint group, jobject buffer) {
    const DirectFloats d = directFloatField(env, buffer);
    return d.address != nullptr && ms3dBufferFits(model, group, d.address, d.capacity) ? d.address : nullptr;
}

}  // namespace

extern "C" {

void ms3dSetupJoints(JNIEnv*, jobject, jlong handle) { ms3dPrepareJoints(ms3dModelOf(handle)); }

void ms3dSetFrame(JNIEnv*, jobject, jlong handle, jfloat frame) { ms3dPoseAtFrame(ms3dModelOf(handle), frame); }

void ms3dFillRenderBuffer(JNIEnv* env, jobject, jlong handle, jobject config, jobjectArray renderBuffers) {
    if (config == nullptr || renderBuffers == nullptr) return;
    Ms3dModel* model = ms3dModelOf(handle);
    MsFillOptions options;
    options.enableNormal = env->GetBooleanField(config, gsMsConfigField[MS_CONFIG_ENABLE_NORMAL]) ? 1 : 0;
    options.enableShadow = env->GetBooleanField(config, gsMsConfigField[MS_CONFIG_ENABLE_SHADOW]) ? 1 : 0;
    options.scaleX = env->GetFloatField(config, gsMsConfigField[MS_CONFIG_SCALE_X]);
    options.scaleY = env->GetFloatField(config, gsMsConfigField[MS_CONFIG_SCALE_Y]);
    const jsize count = env->GetArrayLength(renderBuffers);
    if (ms3dBeginFill(model, &options, count) != MS_FILL_STARTED) return;

    // Every local reference is deleted before the next group, so that any
    // number of groups fits the JVM's local reference table. A null element
    // or buffer ends the fill at its group; a buffer that is not direct or too
    // small for its group is skipped with its group, and the others are
    // written. Either way the fill does not end: the model stays dirty.
    bool everyGroup = true;
    for (jsize g = 0; g < count; ++g) {
        jobject renderBuffer = env->GetObjectArrayElement(renderBuffers, g);
        if (renderBuffer == nullptr) return;
        jobject vertexBuffer = env->GetObjectField(renderBuffer, gsMsRenderBufferField[MS_RB_VERTEX]);
        float* vertices = vertexBuffer ? groupFloats(env, model, g, vertexBuffer) : nullptr;
        jobject normalBuffer = nullptr;
        float* normals = nullptr;
        bool present = vertexBuffer != nullptr;
        bool usable = vertices != nullptr;
        if (usable && options.enableNormal) {
            normalBuffer = env->GetObjectField(renderBuffer, gsMsRenderBufferField[MS_RB_NORMAL]);
            normals = normalBuffer ? groupFloats(env, model, g, normalBuffer) : nullptr;
            present = normalBuffer != nullptr;
            usable = normals != nullptr;
        }
        if (usable) ms3dFillGroup(model, &options, g, vertices, normals);
        if (normalBuffer) env->DeleteLocalRef(normalBuffer);
        if (vertexBuffer) env->DeleteLocalRef(vertexBuffer);
        env->DeleteLocalRef(renderBuffer);
        if (!present) return;
        everyGroup = everyGroup && usable;
    }
    if (everyGroup) ms3dEndFill(model);
}

}  // extern "C"
