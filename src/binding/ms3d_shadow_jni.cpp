// The MS3D planar shadow: not built yet. These bodies do nothing.
#include "binding/natives.h"

extern "C" {

void ms3dGetShadowVertexBuffer(JNIEnv*, jobject, jlong, jint, jobject) {}
void ms3dGetShadowColorBuffer(JNIEnv*, jobject, jlong, jint, jobject) {}
void ms3dSetShadowHeight(JNIEnv*, jobject, jlong, jfloat) {}
void ms3dSetShadowParameters(JNIEnv*, jobject, jlong, jfloat, jfloat) {}

}  // extern "C"
