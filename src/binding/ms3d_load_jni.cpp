// MS3D loading: not built yet.
#include "binding/natives.h"

extern "C" {

jint ms3dLoadModel(JNIEnv*, jobject, jint, jbyteArray, jobject, jlongArray) { return -1; }

}  // extern "C"
