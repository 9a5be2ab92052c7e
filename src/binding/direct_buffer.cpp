// SPDX-License-Identifier: Apache-2.0
#include "binding/direct_buffer.h"

namespace {

// Global references to the buffer classes whose element size is not one byte,
// looked up on first use (a function-local static is initialised once, also
// when several threads arrive at the same time).
struct BufferClasses {
    // Each pair shares one element size, and isAny is told the pair's length, 2. A null entry is a
    // class that was not found, which isAny skips.
    jclass twoBytes[2];
    jclass fourBytes[2];
    jclass eightBytes[2];
};

// FindClass gives a local reference that ends with the native call, so a global one is made for
// the static to keep. A failed lookup leaves an exception pending, which is cleared because the
// JNI calls that follow must not run with one.
jclass globalClass(JNIEnv* env, const char* name) {
    jclass local = env->FindClass(name);
    if (!local) {
        env->ExceptionClear();
        return nullptr;
    }
    return static_cast<jclass>(env->NewGlobalRef(local));
}

const BufferClasses& bufferClasses(JNIEnv* env) {
    static const BufferClasses classes = {
        {globalClass(env, "java/nio/ShortBuffer"), globalClass(env, "java/nio/CharBuffer")},
        {globalClass(env, "java/nio/FloatBuffer"), globalClass(env, "java/nio/IntBuffer")},
        {globalClass(env, "java/nio/LongBuffer"), globalClass(env, "java/nio/DoubleBuffer")},
    };
    return classes;
}

bool isAny(JNIEnv* env, jobject buffer, const jclass* classes, int n) {
    for (int i = 0; i < n; ++i)
        if (classes[i] && env->IsInstanceOf(buffer, classes[i])) return true;
    return false;
}

}  // namespace

extern "C" {

int64_t directBufferBytes(JNIEnv* env, jobject buffer) {
    if (!buffer || !env->GetDirectBufferAddress(buffer)) return -1;
    jlong capacity = env->GetDirectBufferCapacity(buffer);
    if (capacity < 0) return -1;
    const BufferClasses& c = bufferClasses(env);
    // Stays 1 for a ByteBuffer, which matches none of the three pairs. A FloatBuffer of capacity
    // 18 gives 18 * 4 = 72 bytes.
    int64_t elementSize = 1;
    if (isAny(env, buffer, c.fourBytes, 2)) {
        elementSize = 4;
    } else if (isAny(env, buffer, c.twoBytes, 2)) {
        elementSize = 2;
    } else if (isAny(env, buffer, c.eightBytes, 2)) {
        elementSize = 8;
    }
    return static_cast<int64_t>(capacity) * elementSize;
}

float* directFloatBuffer(JNIEnv* env, jobject buffer, int64_t floats) {
    if (floats < 0) return nullptr;
    int64_t bytes = directBufferBytes(env, buffer);
    // The -1 of a null or non-direct buffer is below any request, even one of 0 floats, so this
    // one test refuses those too.
    if (bytes < floats * 4) return nullptr;
    return static_cast<float*>(env->GetDirectBufferAddress(buffer));
}

DirectFloats directFloatField(JNIEnv* env, jobject buffer) {
    DirectFloats d = {nullptr, 0};
    if (buffer == nullptr) return d;
    // The class is not tested, so the elements must be four bytes wide: a ByteBuffer of 72 bytes
    // would count as 72 floats here, but as 18 in directAnyBuffer.
    float* address = static_cast<float*>(env->GetDirectBufferAddress(buffer));
    if (address == nullptr) return d;
    const jlong capacity = env->GetDirectBufferCapacity(buffer);
    if (capacity < 0) return d;
    d.address = address;
    d.capacity = capacity;
    return d;
}

DirectFloats directAnyBuffer(JNIEnv* env, jobject buffer) {
    DirectFloats d = {nullptr, 0};
    const int64_t bytes = directBufferBytes(env, buffer);
    if (bytes < 0) return d;
    d.address = static_cast<float*>(env->GetDirectBufferAddress(buffer));
    // Rounds down, so a last partial float is not counted: 7 bytes give room for 1.
    if (d.address != nullptr) d.capacity = bytes / 4;
    return d;
}

}  // extern "C"
