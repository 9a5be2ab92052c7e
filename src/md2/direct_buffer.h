// Direct-buffer access for the MD2 JNI glue: the address of a direct buffer
// and its room in floats, so that the core writes only into buffers that can
// hold what it writes.
#ifndef MODEL_MD2_DIRECT_BUFFER_H
#define MODEL_MD2_DIRECT_BUFFER_H

#include <jni.h>

#include <cstdint>

namespace md2jni {

struct DirectFloats {
    float* address;    // null: not a direct buffer (or a null object)
    int64_t capacity;  // room in floats
};

// Global references to the buffer classes whose elements are narrower than a
// float, looked up once (class constants of the JDK, never unloaded).
struct NarrowBufferClasses {
    jclass byteBuffer, shortBuffer, charBuffer;
};

inline jclass globalClass(JNIEnv* env, const char* name) {
    jclass local = env->FindClass(name);
    return local != nullptr ? static_cast<jclass>(env->NewGlobalRef(local)) : nullptr;
}

inline const NarrowBufferClasses& narrowBufferClasses(JNIEnv* env) {
    static const NarrowBufferClasses classes = {globalClass(env, "java/nio/ByteBuffer"),
                                                globalClass(env, "java/nio/ShortBuffer"),
                                                globalClass(env, "java/nio/CharBuffer")};
    return classes;
}

// A FloatBuffer field: capacity is counted in floats already.
inline DirectFloats directFloatBuffer(JNIEnv* env, jobject buffer) {
    DirectFloats d = {nullptr, 0};
    if (buffer == nullptr) return d;
    d.address = static_cast<float*>(env->GetDirectBufferAddress(buffer));
    if (d.address != nullptr) d.capacity = env->GetDirectBufferCapacity(buffer);
    if (d.capacity < 0) d.address = nullptr;
    return d;
}

// Any java.nio.Buffer: its capacity counts elements of its own type, so a
// ByteBuffer of 72 bytes has room for 18 floats. Long and double buffers are
// counted as if their elements were floats (an underestimate, never too much).
inline DirectFloats directAnyBuffer(JNIEnv* env, jobject buffer) {
    DirectFloats d = directFloatBuffer(env, buffer);
    if (d.address == nullptr) return d;
    const NarrowBufferClasses& c = narrowBufferClasses(env);
    if (c.byteBuffer != nullptr && env->IsInstanceOf(buffer, c.byteBuffer)) {
        d.capacity /= 4;
    } else if ((c.shortBuffer != nullptr && env->IsInstanceOf(buffer, c.shortBuffer)) ||
               (c.charBuffer != nullptr && env->IsInstanceOf(buffer, c.charBuffer))) {
        d.capacity /= 2;
    }
    return d;
}

}  // namespace md2jni

#endif
