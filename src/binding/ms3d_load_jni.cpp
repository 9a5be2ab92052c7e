// SPDX-License-Identifier: Apache-2.0
// MsModel.ms3dLoadModel: hands the Java byte array to the MS3D loader.
#include <cstdint>
#include <cstdlib>

#include "binding/field_cache.h"
#include "binding/handle.h"
#include "io/zeroed.h"
#include "binding/natives.h"
#include "ms3d/loader.h"

extern "C" {

jint ms3dLoadModel(JNIEnv* env, jobject, jint length, jbyteArray data, jobject config, jlongArray handleOut) {
    // A missing argument refuses the load with nothing allocated or written;
    // without an element to receive the handle the record could never be
    // released either.
    if (!data || !config || !handleOut || env->GetArrayLength(handleOut) < 1) return -1;
    jbyte* bytes = env->GetByteArrayElements(data, nullptr);
    jlong* handle = env->GetLongArrayElements(handleOut, nullptr);
    const int enableShadow = env->GetBooleanField(config, gsMsConfigField[MS_CONFIG_ENABLE_SHADOW]) ? 1 : 0;

    int result = MODEL_LOAD_OUT_OF_MEMORY;
    if (handle) {
        Ms3dModel* model = ms3dNewModel();
        handle[0] = handleOf(model);
        if (model && bytes) {
            // Reads are bounded by the array itself; length only gates the
            // optional sections.
            const jsize size = env->GetArrayLength(data);
            const Ms3dLoadOptions options = {length, enableShadow};
            result = ms3dLoadModelData(model, reinterpret_cast<const uint8_t*>(bytes), size, &options);
        } else if (model) {
            // The bytes could not be taken.
            model->loadReport = ModelLoadReport{MODEL_LOAD_OUT_OF_MEMORY, MS3D_SECTION_HEADER};
        }
        env->ReleaseLongArrayElements(handleOut, handle, 0);
    }
    if (bytes) env->ReleaseByteArrayElements(data, bytes, 0);
    return result == MODEL_LOAD_OK ? 0 : -1;
}

}  // extern "C"
