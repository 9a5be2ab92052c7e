// MD2 loading, fill and accessors: not built yet. These bodies do nothing.
#include "binding/natives.h"

extern "C" {

jint md2LoadModel(JNIEnv*, jobject, jint, jbyteArray, jobject, jlongArray) { return -1; }
jint md2GetNumTriangles(JNIEnv*, jobject, jlong) { return 0; }
void md2SetFrame(JNIEnv*, jobject, jlong, jfloat) {}
jfloat md2GetCurrentFrames(JNIEnv*, jobject, jlong) { return 0.0f; }
jint md2GetTotalFrames(JNIEnv*, jobject, jlong) { return 0; }
void md2FillRenderBuffer(JNIEnv*, jobject, jlong, jobject, jobject) {}
void md2SetDirtFlag(JNIEnv*, jobject, jlong, jboolean) {}
void md2GetTextureCoordsBuffer(JNIEnv*, jobject, jlong, jobject) {}
void md2GetShadowColorBuffer(JNIEnv*, jobject, jlong, jobject) {}
void md2SetShadowHeight(JNIEnv*, jobject, jlong, jfloat) {}
void md2SetShadowParameters(JNIEnv*, jobject, jlong, jfloat, jfloat) {}
void md2GetSphereCenter(JNIEnv*, jobject, jlong, jfloatArray) {}
jfloat md2GetSphereRadius(JNIEnv*, jobject, jlong) { return 0.0f; }
void md2ReleaseModel(JNIEnv*, jobject, jlong) {}

}  // extern "C"
