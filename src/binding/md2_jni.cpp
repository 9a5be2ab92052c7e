// SPDX-License-Identifier: Apache-2.0
// JNI glue of MD2 loading, the render fill, the accessors and the release:
// each method unpacks its Java arguments and calls the core in md2/.
#include <cstdint>
#include <cstdlib>

#include "binding/field_cache.h"
#include "binding/handle.h"
#include "io/zeroed.h"
#include "binding/natives.h"
#include "binding/direct_buffer.h"
#include "md2/loader.h"
#include "md2/md2_model.h"

extern "C" {

jint md2LoadModel(JNIEnv* env, jobject, jint, jbyteArray data, jobject config, jlongArray handleOut) {
    // A missing argument refuses the load with nothing allocated or written;
    // so does a handle array without an element to receive the record.
    if (data == nullptr || config == nullptr || handleOut == nullptr || env->GetArrayLength(handleOut) < 1) return -1;
    jbyte* bytes = env->GetByteArrayElements(data, nullptr);
    // Reads are bounded by the array's real length.
    const jsize length = bytes != nullptr ? env->GetArrayLength(data) : 0;
    jlong* handle = env->GetLongArrayElements(handleOut, nullptr);
    Md2LoadOptions options;
    options.compressed = env->GetBooleanField(config, gsMdConfigField[MD_CONFIG_COMPRESSED]) != 0;
    options.reverseNormal = env->GetBooleanField(config, gsMdConfigField[MD_CONFIG_REVERSE_NORMAL]) != 0;
    options.enableShadow = env->GetBooleanField(config, gsMdConfigField[MD_CONFIG_ENABLE_SHADOW]) != 0;
    options.regionFrame = env->GetIntField(config, gsMdConfigField[MD_CONFIG_REGION_FRAME]);
    Md2Model* model = md2NewModel();
    ModelLoadStatus status = MODEL_LOAD_OUT_OF_MEMORY;
    if (handle != nullptr) {
        handle[0] = handleOf(model);
        if (model != nullptr)
            status = md2LoadModelData(model, reinterpret_cast<const uint8_t*>(bytes), length, &options);
    } else {
        // Nowhere to hand the record to: do not keep it.
        std::free(model);
    }
    if (bytes != nullptr) env->ReleaseByteArrayElements(data, bytes, 0);
    if (handle != nullptr) env->ReleaseLongArrayElements(handleOut, handle, 0);
    return status == MODEL_LOAD_OK ? 0 : -1;
}

jint md2GetNumTriangles(JNIEnv*, jobject, jlong handle) { return md2ModelOf(handle)->numTriangles; }

void md2SetFrame(JNIEnv*, jobject, jlong handle, jfloat frame) { md2ModelOf(handle)->currentFrame = frame; }

jfloat md2GetCurrentFrames(JNIEnv*, jobject, jlong handle) { return md2ModelOf(handle)->currentFrame; }

jint md2GetTotalFrames(JNIEnv*, jobject, jlong handle) { return md2ModelOf(handle)->numFrames; }

void md2FillRenderBuffer(JNIEnv* env, jobject, jlong handle, jobject config, jobject renderBuffer) {
    if (config == nullptr || renderBuffer == nullptr) return;
    Md2Model* model = md2ModelOf(handle);
    // A clean model writes nothing and changes nothing whatever the Config
    // and the buffers hold, so it is answered before any Java access: reading
    // them first (and then returning) would give the same result, five to
    // nine JNI calls later.
    if (model->dirtFlag == 0) return;
    const bool enableNormal = env->GetBooleanField(config, gsMdConfigField[MD_CONFIG_ENABLE_NORMAL]) != 0;
    const float scaleX = env->GetFloatField(config, gsMdConfigField[MD_CONFIG_SCALE_X]);
    const float scaleY = env->GetFloatField(config, gsMdConfigField[MD_CONFIG_SCALE_Y]);
    jobject vertexObject = env->GetObjectField(renderBuffer, gsMdRenderBufferField[MD_RB_VERTEX]);
    if (vertexObject == nullptr) return;
    const int64_t needed = static_cast<int64_t>(model->numTriangles) * 9;
    // A buffer that is not direct or too small is treated as having no address.
    DirectFloats vertex = directFloatField(env, vertexObject);
    if (vertex.capacity < needed) vertex.address = nullptr;
    DirectFloats normal = {nullptr, 0};
    if (enableNormal) {
        jobject normalObject = env->GetObjectField(renderBuffer, gsMdRenderBufferField[MD_RB_NORMAL]);
        if (normalObject == nullptr) return;
        normal = directFloatField(env, normalObject);
        if (normal.capacity < needed) normal.address = nullptr;
    }
    md2FillFrame(model, enableNormal, scaleX, scaleY, vertex.address, normal.address);
}

void md2SetDirtFlag(JNIEnv*, jobject, jlong handle, jboolean flag) { md2ModelOf(handle)->dirtFlag = flag != 0 ? 1 : 0; }

void md2GetTextureCoordsBuffer(JNIEnv* env, jobject, jlong handle, jobject buffer) {
    const DirectFloats d = directAnyBuffer(env, buffer);
    md2CopyTextureCoords(md2ModelOf(handle), d.address, d.capacity);
}

void md2GetShadowColorBuffer(JNIEnv* env, jobject, jlong handle, jobject buffer) {
    const DirectFloats d = directAnyBuffer(env, buffer);
    md2CopyShadowColors(md2ModelOf(handle), d.address, d.capacity);
}

void md2SetShadowHeight(JNIEnv*, jobject, jlong handle, jfloat height) {
    md2ApplyShadowHeight(md2ModelOf(handle), height);
}

void md2SetShadowParameters(JNIEnv*, jobject, jlong handle, jfloat colorScale, jfloat alphaScale) {
    md2ApplyShadowParameters(md2ModelOf(handle), colorScale, alphaScale);
}

void md2GetSphereCenter(JNIEnv* env, jobject, jlong handle, jfloatArray out) {
    // Too short an array gets nothing rather than a write past its end.
    if (out == nullptr || env->GetArrayLength(out) < 3) return;
    jfloat* values = env->GetFloatArrayElements(out, nullptr);
    if (values == nullptr) return;
    const Md2Model* model = md2ModelOf(handle);
    values[0] = model->sphereCenter.x;
    values[1] = model->sphereCenter.y;
    values[2] = model->sphereCenter.z;
    env->ReleaseFloatArrayElements(out, values, 0);
}

jfloat md2GetSphereRadius(JNIEnv*, jobject, jlong handle) { return md2ModelOf(handle)->sphereRadius; }

void md2ReleaseModel(JNIEnv*, jobject, jlong handle) { md2ReleaseModelData(md2ModelOf(handle)); }

}  // extern "C"
