// SPDX-License-Identifier: Apache-2.0
// Native method of com.tarn.model.GltfExport: a model file's bytes exported
// as glTF through include/model_export.h. Found by its JNI name, not
// registered in JNI_OnLoad.
#include <jni.h>

#include <cstdint>
#include <vector>

#include "binding/layer_natives.h"
#include "model_export.h"
#include "model_runtime.h"

namespace {

// The Java arrays an export reads, taken and released together.
struct Arguments {
    JNIEnv* env;
    // clips and images hold the pointers kept in the vectors of characters and bytes below, so
    // this object must outlive the export that reads them.
    std::vector<ModelClip> clips;
    // Parallel to clipChars: entry i is the string that clipChars[i] was taken from, which JNI
    // needs back for the release. The image and type vectors pair up the same way.
    std::vector<jstring> clipStrings;
    std::vector<const char*> clipChars;
    std::vector<ModelExportImage> images;
    std::vector<jbyteArray> imageArrays;
    std::vector<jbyte*> imageBytes;
    std::vector<jstring> typeStrings;
    std::vector<const char*> typeChars;
    jstring baseString = nullptr;
    const char* baseChars = nullptr;

    // Runs on every return after the object is built, also halfway through filling it. A null
    // pointer marks an entry that was never obtained and has nothing to release.
    ~Arguments() {
        for (size_t i = 0; i < clipChars.size(); ++i)
            if (clipChars[i] != nullptr) env->ReleaseStringUTFChars(clipStrings[i], clipChars[i]);
        // JNI_ABORT drops the elements without copying them back, as the export only reads them.
        for (size_t i = 0; i < imageBytes.size(); ++i)
            if (imageBytes[i] != nullptr) env->ReleaseByteArrayElements(imageArrays[i], imageBytes[i], JNI_ABORT);
        for (size_t i = 0; i < typeChars.size(); ++i)
            if (typeChars[i] != nullptr) env->ReleaseStringUTFChars(typeStrings[i], typeChars[i]);
        if (baseChars != nullptr) env->ReleaseStringUTFChars(baseString, baseChars);
    }
};

// Puts the message into out[2] and gives the caller the status to return, so a refusal is one
// statement. An array under 3 entries gets no message, only the status.
jint fail(JNIEnv* env, jobjectArray out, const char* message) {
    if (out != nullptr && env->GetArrayLength(out) >= 3) env->SetObjectArrayElement(out, 2, env->NewStringUTF(message));
    return MODEL_EXPORT_ERROR_ARGUMENT;
}

}  // namespace

extern "C" {

// Loads the file (normals on, every other option the default) and exports
// it. out[0] gets the files' names (String[]), out[1] their bytes (byte[][]),
// out[2] the message of a failure; figures[0] the worst deviation, figures[1]
// the model's size. Returns a ModelExportStatus, or MODEL_EXPORT_ERROR_ARGUMENT
// for a refused load or arguments that do not fit together.
JNIEXPORT jint JNICALL Java_com_tarn_model_GltfExport_write(JNIEnv* env, jclass, jbyteArray file, jboolean gltf,
                                                            jboolean cubic, jboolean quantize, jobjectArray clipNames,
                                                            jfloatArray clipRanges, jintArray imageGroups,
                                                            jobjectArray images, jobjectArray imageTypes,
                                                            jstring baseName, jobjectArray out, jdoubleArray figures) {
    // Tested first, since the later refusals report through out[2].
    if (out == nullptr || env->GetArrayLength(out) < 3) return MODEL_EXPORT_ERROR_ARGUMENT;
    if (file == nullptr || figures == nullptr || env->GetArrayLength(figures) < 2)
        return fail(env, out, "null file or a figures array under 2");
    // A null array counts as no clips, and clipRanges is then not looked at. Otherwise it needs
    // two floats per clip: 3 clips need at least 6.
    const jsize clipCount = clipNames != nullptr ? env->GetArrayLength(clipNames) : 0;
    if (clipCount > 0 && (clipRanges == nullptr || env->GetArrayLength(clipRanges) < 2 * clipCount))
        return fail(env, out, "clip ranges do not match the clip names");
    const jsize imageCount = images != nullptr ? env->GetArrayLength(images) : 0;
    if (imageCount > 0 &&
        (imageGroups == nullptr || imageTypes == nullptr || env->GetArrayLength(imageGroups) < imageCount ||
         env->GetArrayLength(imageTypes) < imageCount))
        return fail(env, out, "image groups or types do not match the images");

    Arguments args{env, {}, {}, {}, {}, {}, {}, {}, {}, nullptr, nullptr};
    std::vector<float> ranges(static_cast<size_t>(2 * clipCount));
    // The ranges are copied out, so unlike the names they need no release. Clip 1 takes its first
    // and last frame from ranges[2] and ranges[3].
    if (clipCount > 0) env->GetFloatArrayRegion(clipRanges, 0, 2 * clipCount, ranges.data());
    for (jsize i = 0; i < clipCount; ++i) {
        jstring name = static_cast<jstring>(env->GetObjectArrayElement(clipNames, i));
        const char* chars = name != nullptr ? env->GetStringUTFChars(name, nullptr) : nullptr;
        // Both are stored before the null test, which keeps the two vectors the same length for
        // the destructor.
        args.clipStrings.push_back(name);
        args.clipChars.push_back(chars);
        if (chars == nullptr) return fail(env, out, "a clip without a name");
        args.clips.push_back(ModelClip{chars, ranges[2 * i], ranges[2 * i + 1]});
    }
    std::vector<jint> groups(static_cast<size_t>(imageCount));
    if (imageCount > 0) env->GetIntArrayRegion(imageGroups, 0, imageCount, groups.data());
    for (jsize i = 0; i < imageCount; ++i) {
        jbyteArray bytes = static_cast<jbyteArray>(env->GetObjectArrayElement(images, i));
        jstring type = static_cast<jstring>(env->GetObjectArrayElement(imageTypes, i));
        jbyte* data = bytes != nullptr ? env->GetByteArrayElements(bytes, nullptr) : nullptr;
        const char* chars = type != nullptr ? env->GetStringUTFChars(type, nullptr) : nullptr;
        // All four are stored before the test below: if the bytes were obtained but the type was
        // not, the early return still releases the bytes.
        args.imageArrays.push_back(bytes);
        args.imageBytes.push_back(data);
        args.typeStrings.push_back(type);
        args.typeChars.push_back(chars);
        if (data == nullptr || chars == nullptr) return fail(env, out, "an image without bytes or type");
        args.images.push_back(
            ModelExportImage{groups[i], data, static_cast<size_t>(env->GetArrayLength(bytes)), chars});
    }
    // Without a base name baseChars stays null, and the export options receive that null.
    if (baseName != nullptr) {
        args.baseString = baseName;
        args.baseChars = env->GetStringUTFChars(baseName, nullptr);
    }

    ModelAsset* asset = nullptr;
    {
        jbyte* bytes = env->GetByteArrayElements(file, nullptr);
        if (bytes == nullptr) return fail(env, out, "out of memory");
        ModelLoadOptions load = {};
        load.normals = 1;
        ModelLoadResult loaded;
        asset = modelLoad(bytes, static_cast<size_t>(env->GetArrayLength(file)), &load, &loaded);
        // Given back before the result is tested, so a refused load releases the array as well.
        // The file's bytes are held only while modelLoad runs.
        env->ReleaseByteArrayElements(file, bytes, JNI_ABORT);
        // There is no asset to release here. The caller sees MODEL_EXPORT_ERROR_ARGUMENT, and the
        // load status is told only by its name in out[2].
        if (asset == nullptr) return fail(env, out, loaded.statusName);
    }
    ModelExportOptions options = {};
    options.container = gltf ? MODEL_EXPORT_GLTF : MODEL_EXPORT_GLB;
    options.cubic = cubic ? 1 : 0;
    options.quantize = quantize ? 1 : 0;
    // These pointers lead into args, which lives until the function returns and so covers the
    // whole of modelExport.
    options.clips = args.clips.data();
    options.clipCount = static_cast<int32_t>(args.clips.size());
    options.images = args.images.data();
    options.imageCount = static_cast<int32_t>(args.images.size());
    options.baseName = args.baseChars;
    ModelExportResult result;
    const int32_t status = modelExport(asset, &options, &result);
    // Released before the status is tested, so both outcomes free the asset. The result is still
    // read below and has its own release, modelExportFree.
    modelRelease(asset);
    if (status != MODEL_OK) {
        // The message belongs to the result, so the Java string is made from it before the result
        // is freed.
        env->SetObjectArrayElement(out, 2, env->NewStringUTF(result.message));
        modelExportFree(&result);
        return status;
    }
    const jdouble figure[2] = {result.worstDeviation, result.modelSize};
    // Written before the Java arrays are made, so figures can be filled even when the call then
    // ends out of memory.
    env->SetDoubleArrayRegion(figures, 0, 2, figure);
    jclass stringClass = env->FindClass("java/lang/String");
    jclass bytesClass = env->FindClass("[B");
    jobjectArray names = stringClass != nullptr ? env->NewObjectArray(result.fileCount, stringClass, nullptr) : nullptr;
    jobjectArray datas = bytesClass != nullptr ? env->NewObjectArray(result.fileCount, bytesClass, nullptr) : nullptr;
    // If either array is missing the loop below does not run, and control still reaches the
    // modelExportFree that the success path uses.
    jint answer = names != nullptr && datas != nullptr ? jint{MODEL_EXPORT_OK} : jint{MODEL_EXPORT_ERROR_OUT_OF_MEMORY};
    for (int32_t i = 0; i < result.fileCount && answer == MODEL_EXPORT_OK; ++i) {
        jstring name = env->NewStringUTF(result.files[i].name);
        jbyteArray data = env->NewByteArray(static_cast<jsize>(result.files[i].size));
        if (name == nullptr || data == nullptr) {
            answer = MODEL_EXPORT_ERROR_OUT_OF_MEMORY;
            // Leaves the loop instead of returning, so that the result is still freed.
            break;
        }
        env->SetByteArrayRegion(data, 0, static_cast<jsize>(result.files[i].size),
                                reinterpret_cast<const jbyte*>(result.files[i].data));
        env->SetObjectArrayElement(names, i, name);
        env->SetObjectArrayElement(datas, i, data);
        // Dropped for each file so that local references do not pile up with the file count; the
        // two arrays keep the objects alive.
        env->DeleteLocalRef(name);
        env->DeleteLocalRef(data);
    }
    modelExportFree(&result);
    if (answer != MODEL_EXPORT_OK) {
        // Clears the exception that a failed allocation leaves pending, so Java gets the status as
        // a return value and not a throw.
        env->ExceptionClear();
        return answer;
    }
    // Stored only once every file has been copied, so out[0] and out[1] never receive a
    // half-filled list.
    env->SetObjectArrayElement(out, 0, names);
    env->SetObjectArrayElement(out, 1, datas);
    return MODEL_OK;
}

}  // extern "C"
