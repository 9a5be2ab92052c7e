// MD2 fit-to-size fill, region quad, key vertex and frame search: not built
// yet. These bodies do nothing.
#include "binding/natives.h"

extern "C" {

void md2FillRenderBufferII(JNIEnv*, jobject, jlong, jobject, jobject) {}
void md2GetRegionVertexBuffer(JNIEnv*, jobject, jlong, jobject) {}
void md2GetRegionNormalBuffer(JNIEnv*, jobject, jlong, jobject) {}
void md2SetKeyVertex(JNIEnv*, jobject, jlong, jint) {}
void md2SetKeyPosition(JNIEnv*, jobject, jlong, jfloat, jfloat) {}
jfloat md2GetMinCoordinate(JNIEnv*, jobject, jlong, jfloat, jint, jintArray) { return 0.0f; }
jfloat md2GetMaxCoordinate(JNIEnv*, jobject, jlong, jfloat, jint, jintArray) { return 0.0f; }
jfloat md2GetFrame(JNIEnv*, jobject, jlong, jint, jint, jfloat) { return 0.0f; }

}  // extern "C"
