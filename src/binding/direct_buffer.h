// SPDX-License-Identifier: Apache-2.0
// Checked access to the memory of a direct java.nio buffer.
#ifndef MODEL_BINDING_DIRECT_BUFFER_H
#define MODEL_BINDING_DIRECT_BUFFER_H

#include <jni.h>

#include <cstdint>

extern "C" {

// Size of a direct buffer's memory in bytes: its capacity times the size of
// its element type (1 for a ByteBuffer, 4 for a FloatBuffer, ...). -1 when the
// buffer is null or not direct.
int64_t directBufferBytes(JNIEnv* env, jobject buffer);

// The address of a direct buffer that can hold `floats` 32-bit floats, or null
// when the buffer is null, not direct, or too small: the caller then writes
// nothing.
float* directFloatBuffer(JNIEnv* env, jobject buffer, int64_t floats);

// The memory of a direct buffer seen as floats, with its room in whole floats.
// address is null (and capacity 0) when the buffer is null or not direct.
struct DirectFloats {
    float* address;
    int64_t capacity;
};

// A FloatBuffer, such as a RenderBuffer field: its capacity counts floats
// already, so this costs two JNI calls and no type test.
DirectFloats directFloatField(JNIEnv* env, jobject buffer);

// Any java.nio.Buffer argument: its room in whole floats, from its size in
// bytes (a ByteBuffer of 72 bytes holds 18 floats).
DirectFloats directAnyBuffer(JNIEnv* env, jobject buffer);

}  // extern "C"

#endif
