// SPDX-License-Identifier: Apache-2.0
// MsModel queries, materials, textures and release: unpack the Java
// arguments, check indices and array sizes, and call the query core.
#include <cstdint>
#include <cstring>

#include "binding/direct_buffer.h"
#include "binding/handle.h"
#include "binding/natives.h"
#include "ms3d/loader.h"
#include "ms3d/queries.h"

namespace {

// A null array fails before its length is asked for, because GetArrayLength needs a real array.
// Arrays longer than n pass, and the writers below leave the extra elements as they were.
bool holds(JNIEnv* env, jarray array, jsize n) { return array && env->GetArrayLength(array) >= n; }

// Writes a vector3f into float[0..2] of a Java array of at least 3 elements.
void putVector(JNIEnv* env, jfloatArray out, const vector3f& v) {
    // A null or short array makes the call do nothing, so a caller sees its old contents and gets
    // no error.
    if (!holds(env, out, 3)) return;
    jfloat* f = env->GetFloatArrayElements(out, nullptr);
    if (!f) return;
    f[0] = v.x;
    f[1] = v.y;
    f[2] = v.z;
    // Mode 0 copies the elements back, if the VM handed out a copy, and then releases them.
    // Without it the three writes might never reach the Java array.
    env->ReleaseFloatArrayElements(out, f, 0);
}

}  // namespace

extern "C" {

// The model is dereferenced with no test here, as in the other plain getters below, so handle must
// belong to a model that is still loaded.
void ms3dSetDirtFlag(JNIEnv*, jobject, jlong handle, jint flag) { ms3dModelOf(handle)->dirtFlag = flag; }

jfloat ms3dGetAnimationFps(JNIEnv*, jobject, jlong handle) { return ms3dModelOf(handle)->animationFps; }

jint ms3dGetTotalFrames(JNIEnv*, jobject, jlong handle) { return ms3dModelOf(handle)->totalFrames; }

jint ms3dContainsAnimation(JNIEnv*, jobject, jlong handle) { return ms3dHasAnimation(ms3dModelOf(handle)); }

void ms3dGetTextureCoordsBuffer(JNIEnv* env, jobject, jlong handle, jint group, jobject buffer) {
    const Ms3dGroup* g = ms3dGroupAt(ms3dModelOf(handle), group);
    if (!g) return;
    // Three corners with two coordinates each make 6 floats per triangle: 10 triangles need 60
    // floats, or 240 bytes. The count is widened before the multiplication so that a large group
    // can't overflow 32 bits.
    const int64_t floats = 6 * static_cast<int64_t>(g->numTriangles);
    float* out = directFloatBuffer(env, buffer, floats);
    // With no usable buffer or no texture coordinates in the group, nothing is written and Java
    // isn't told.
    if (!out || !g->texCoords) return;
    memcpy(out, g->texCoords, static_cast<size_t>(floats) * sizeof(float));
}

jint ms3dGetNumGroups(JNIEnv*, jobject, jlong handle) { return ms3dModelOf(handle)->numGroups; }

jint ms3dGetNumTriangles(JNIEnv*, jobject, jlong handle, jint group) {
    const Ms3dGroup* g = ms3dGroupAt(ms3dModelOf(handle), group);
    // A group that isn't found gives 0, the same answer as a group without triangles.
    return g ? g->numTriangles : 0;
}

jint ms3dGetNumMaterials(JNIEnv*, jobject, jlong handle) { return ms3dModelOf(handle)->numMaterials; }

jbyte ms3dGetMaterialIndex(JNIEnv*, jobject, jlong handle, jint group) {
    const Ms3dGroup* g = ms3dGroupAt(ms3dModelOf(handle), group);
    // A group that isn't found also gives 0, which is a possible material index too. Callers that
    // must tell the two apart have to check group against ms3dGetNumGroups.
    return g ? static_cast<jbyte>(g->materialIndex) : 0;
}

void ms3dGetMaterial(JNIEnv* env, jobject, jlong handle, jint material, jfloatArray ambient, jfloatArray diffuse,
                     jfloatArray specular, jfloatArray emissive, jfloatArray shininess, jfloatArray transparency,
                     jshortArray mode, jbyteArray texture) {
    const Ms3dMaterial* m = ms3dMaterialAt(ms3dModelOf(handle), material);
    if (!m) return;
    // All eight lengths are checked before the elements of any array are taken, so one short array
    // leaves every output untouched and there is nothing to release.
    if (!holds(env, ambient, 4) || !holds(env, diffuse, 4) || !holds(env, specular, 4) || !holds(env, emissive, 4) ||
        !holds(env, shininess, 1) || !holds(env, transparency, 1) || !holds(env, mode, 1) || !holds(env, texture, 128))
        return;
    jfloat* a = env->GetFloatArrayElements(ambient, nullptr);
    jfloat* d = env->GetFloatArrayElements(diffuse, nullptr);
    jfloat* s = env->GetFloatArrayElements(specular, nullptr);
    jfloat* e = env->GetFloatArrayElements(emissive, nullptr);
    jfloat* sh = env->GetFloatArrayElements(shininess, nullptr);
    jfloat* tr = env->GetFloatArrayElements(transparency, nullptr);
    jshort* mo = env->GetShortArrayElements(mode, nullptr);
    jbyte* tx = env->GetByteArrayElements(texture, nullptr);
    // Taking the elements can fail for any one array, so the copy runs only when all eight
    // pointers are there. Java never gets half a material.
    if (a && d && s && e && sh && tr && mo && tx) ms3dCopyMaterial(m, a, d, s, e, sh, tr, mo, tx);
    // Each pointer is tested on its own: if one array failed above, those that succeeded must
    // still be released.
    if (a) env->ReleaseFloatArrayElements(ambient, a, 0);
    if (d) env->ReleaseFloatArrayElements(diffuse, d, 0);
    if (s) env->ReleaseFloatArrayElements(specular, s, 0);
    if (e) env->ReleaseFloatArrayElements(emissive, e, 0);
    if (sh) env->ReleaseFloatArrayElements(shininess, sh, 0);
    if (tr) env->ReleaseFloatArrayElements(transparency, tr, 0);
    if (mo) env->ReleaseShortArrayElements(mode, mo, 0);
    if (tx) env->ReleaseByteArrayElements(texture, tx, 0);
}

jint ms3dGetTransparencyMode(JNIEnv*, jobject, jlong handle) { return ms3dModelOf(handle)->transparencyMode; }

jfloat ms3dGetAlphaRef(JNIEnv*, jobject, jlong handle) { return ms3dModelOf(handle)->alphaRef; }

void ms3dGetSphereCenter(JNIEnv* env, jobject, jlong handle, jfloatArray out) {
    putVector(env, out, ms3dModelOf(handle)->sphereCenter);
}

// This is the model's stored upper bound, not a value worked out from the sphere's centre and
// radius. ms3dGetSphereMin reads the lower one in the same way.
void ms3dGetSphereMax(JNIEnv* env, jobject, jlong handle, jfloatArray out) {
    putVector(env, out, ms3dModelOf(handle)->boundsMax);
}

void ms3dGetSphereMin(JNIEnv* env, jobject, jlong handle, jfloatArray out) {
    putVector(env, out, ms3dModelOf(handle)->boundsMin);
}

jfloat ms3dGetSphereRadius(JNIEnv*, jobject, jlong handle) { return ms3dModelOf(handle)->sphereRadius; }

jint ms3dIntersect(JNIEnv*, jobject, jlong, jfloatArray, jfloatArray) { return 0; }

jint ms3dGetGroupTexture(JNIEnv* env, jobject, jlong handle, jint group, jbyteArray texture) {
    const Ms3dMaterial* m = ms3dGroupMaterial(ms3dModelOf(handle), group);
    // The name field is copied whole, 128 bytes whatever the length of the text, so the array must
    // have room for all of them. ms3dGetTextureInfo asks only for the bytes the name needs.
    if (!m || !holds(env, texture, 128)) return 0;
    jbyte* out = env->GetByteArrayElements(texture, nullptr);
    if (!out) return 0;
    memcpy(out, m->texture, 128);
    env->ReleaseByteArrayElements(texture, out, 0);
    return 1;
}

jint ms3dGetTextureInfo(JNIEnv* env, jobject, jlong handle, jint index, jbyteArray texture) {
    const Ms3dTextureName* node = ms3dTextureAt(ms3dModelOf(handle), index);
    if (!node) return 0;
    // The name and its terminator must fit in the array.
    const size_t bytes = strlen(node->name) + 1;
    // A name of 8 characters needs an array of 9. A shorter array gives 0, the same result as an
    // index without a texture, and nothing is cut off.
    if (!holds(env, texture, static_cast<jsize>(bytes))) return 0;
    jbyte* out = env->GetByteArrayElements(texture, nullptr);
    if (!out) return 0;
    memcpy(out, node->name, bytes);
    env->ReleaseByteArrayElements(texture, out, 0);
    return 1;
}

void ms3dReleaseModel(JNIEnv*, jobject, jlong handle) { ms3dReleaseModelData(ms3dModelOf(handle)); }

}  // extern "C"
