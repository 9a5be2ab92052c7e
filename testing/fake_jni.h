// SPDX-License-Identifier: Apache-2.0
// A small Java environment of our own for driving the library's native
// methods without a Java virtual machine: the fuzzers and the native tests
// call the real JNI_OnLoad and the real native methods through it.
//
// It implements only the JNI functions the library calls: GetEnv, FindClass,
// RegisterNatives, NewGlobalRef, GetFieldID, Get{Boolean,Int,Float,Object}Field,
// GetArrayLength, GetObjectArrayElement, DeleteLocalRef,
// GetDirectBufferAddress, GetDirectBufferCapacity, IsInstanceOf,
// ExceptionCheck, ExceptionClear, the get and release element functions of
// byte[], short[], int[], long[] and float[], Set{Byte,Int,Long,Float}ArrayRegion
// and NewStringUTF. Every other slot of the function table prints its slot number
// and aborts.
//
// Bounds are real: a Java array's storage and every copy handed out by a
// Get<Type>ArrayElements call are heap blocks of exactly the array's size, and
// a direct buffer's memory is a heap block of exactly its capacity, so
// AddressSanitizer or valgrind report any access past them. Misuse that a
// checking JVM would refuse (a field of another class or type, an array of the
// wrong element type, releasing elements that were not taken from that array,
// an object index or array region out of range, a call with an exception
// pending after a failed FindClass or GetFieldID) aborts with a message.
//
// The classes of the library (MsModel, MdModel and their Config and
// RenderBuffer, and the Java layer's Natives and SkinningNatives) are known with the fields of the
// Java contract
// (src/binding/java_contract.h, which the library expands too); objects are
// made and freed by the caller with the functions below. Field IDs stay valid
// for the life of the process, as a JVM's do.
#ifndef MODEL_TESTING_FAKE_JNI_H
#define MODEL_TESTING_FAKE_JNI_H

#include <jni.h>

#include <cstddef>
#include <cstdint>

namespace fakejni {

extern const char kMsModel[];
extern const char kMsConfig[];
extern const char kMsRenderBuffer[];
extern const char kMdModel[];
extern const char kMdConfig[];
extern const char kMdRenderBuffer[];
extern const char kNatives[];
extern const char kSkinningNatives[];

JavaVM* javaVm();
JNIEnv* env();

// Runs the library's JNI_OnLoad against the fake VM and returns its result.
// May be called again: the classes and field IDs are the same each time.
jint onLoad();
// onLoad() once per process; aborts unless it returned JNI_VERSION_1_4.
void ensureLoaded();

// The class object of a known class (what FindClass returns); aborts for an
// unknown name.
jclass findClass(const char* name);
// The function that RegisterNatives bound to a method of a class, or null.
void* registeredNative(const char* className, const char* name, const char* signature);
// Number of methods registered on a class.
int registeredNativeCount(const char* className);

// A new instance of a known class, all fields zero (false, 0, 0.0f, null).
jobject newInstance(const char* className);
void setBoolean(jobject object, const char* field, bool value);
void setInt(jobject object, const char* field, jint value);
void setFloat(jobject object, const char* field, jfloat value);
void setObject(jobject object, const char* field, jobject value);

// Java arrays; the storage is zero-filled (or a copy of bytes).
jbyteArray newByteArray(const void* bytes, size_t length);
jshortArray newShortArray(size_t length);
jintArray newIntArray(size_t length);
jlongArray newLongArray(size_t length);
jfloatArray newFloatArray(size_t length);
// The array's own storage (what Java would see), length elements.
void* arrayStorage(jarray array);
size_t arrayLength(jarray array);
jobjectArray newObjectArray(const char* elementClass, size_t length);
void setElement(jobjectArray array, size_t index, jobject element);

// A direct FloatBuffer of the given capacity in floats, zero-filled, and a
// FloatBuffer that is not direct (GetDirectBufferAddress gives null for it).
jobject newDirectFloatBuffer(size_t floats);
jobject newHeapFloatBuffer(size_t floats);
float* bufferFloats(jobject buffer);
size_t bufferCapacity(jobject buffer);

// The text of a string that NewStringUTF made (modified UTF-8, as given).
const char* stringText(jstring string);

// Frees one object made above, or every instance, array and buffer made so
// far (the classes stay).
void freeObject(jobject object);
void freeAll();

// Element copies handed out by Get<Type>ArrayElements and not yet released.
size_t pinnedElements();
// Number of JNI calls made through the table so far, for tests that check
// that a call reached (or did not reach) Java.
unsigned long callCount();

// Local references: FindClass, GetObjectField and GetObjectArrayElement make
// one, DeleteLocalRef ends one. beginNativeCall() starts the count of a native
// method's call (a JVM frees the rest when the method returns);
// localRefPeak() is the most that were alive at once since then. A checking
// JVM warns above kLocalRefCapacity, and Android's table is not much larger.
constexpr long kLocalRefCapacity = 32;
void beginNativeCall();
long localRefPeak();

}  // namespace fakejni

#endif
