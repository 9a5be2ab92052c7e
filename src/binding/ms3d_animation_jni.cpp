// Skeleton setup, keyframe evaluation and the skinned fill: not built yet.
// These bodies do nothing so that the method table is complete.
#include "binding/natives.h"

extern "C" {

void ms3dSetupJoints(JNIEnv*, jobject, jlong) {}
void ms3dSetFrame(JNIEnv*, jobject, jlong, jfloat) {}
void ms3dFillRenderBuffer(JNIEnv*, jobject, jlong, jobject, jobjectArray) {}

}  // extern "C"
