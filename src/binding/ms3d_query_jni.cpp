// MS3D queries and release: not built yet.
#include "binding/natives.h"

extern "C" {

void ms3dSetDirtFlag(JNIEnv*, jobject, jlong, jint) {}
jfloat ms3dGetAnimationFps(JNIEnv*, jobject, jlong) { return 0.0f; }
jint ms3dGetTotalFrames(JNIEnv*, jobject, jlong) { return 0; }
jint ms3dContainsAnimation(JNIEnv*, jobject, jlong) { return 0; }
void ms3dGetTextureCoordsBuffer(JNIEnv*, jobject, jlong, jint, jobject) {}
jint ms3dGetNumGroups(JNIEnv*, jobject, jlong) { return 0; }
jint ms3dGetNumTriangles(JNIEnv*, jobject, jlong, jint) { return 0; }
jint ms3dGetNumMaterials(JNIEnv*, jobject, jlong) { return 0; }
jbyte ms3dGetMaterialIndex(JNIEnv*, jobject, jlong, jint) { return 0; }
void ms3dGetMaterial(JNIEnv*, jobject, jlong, jint, jfloatArray, jfloatArray, jfloatArray,
                     jfloatArray, jfloatArray, jfloatArray, jshortArray, jbyteArray) {}
jint ms3dGetTransparencyMode(JNIEnv*, jobject, jlong) { return 0; }
jfloat ms3dGetAlphaRef(JNIEnv*, jobject, jlong) { return 0.0f; }
void ms3dGetSphereCenter(JNIEnv*, jobject, jlong, jfloatArray) {}
void ms3dGetSphereMax(JNIEnv*, jobject, jlong, jfloatArray) {}
void ms3dGetSphereMin(JNIEnv*, jobject, jlong, jfloatArray) {}
jfloat ms3dGetSphereRadius(JNIEnv*, jobject, jlong) { return 0.0f; }
jint ms3dIntersect(JNIEnv*, jobject, jlong, jfloatArray, jfloatArray) { return 0; }
jint ms3dGetGroupTexture(JNIEnv*, jobject, jlong, jint, jbyteArray) { return 0; }
jint ms3dGetTextureInfo(JNIEnv*, jobject, jlong, jint, jbyteArray) { return 0; }
void ms3dReleaseModel(JNIEnv*, jobject, jlong) {}

}  // extern "C"
