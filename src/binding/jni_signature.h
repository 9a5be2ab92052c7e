// SPDX-License-Identifier: Apache-2.0
// Compile-time agreement of a native function's C parameter and result types
// with the JNI type signature that Java declares for it, e.g.
//
//   static_assert(jniSignatureMatches(&ms3dSetFrame, "(JF)V"), "...");
//
// The function takes JNIEnv* and the receiver (jobject or jclass) first; each
// later C type must be the JNI type of the signature's next element: jint for
// I, jfloatArray for [F, jobject for any L...; class, jobjectArray for an
// array of a class or of arrays, jstring for Ljava/lang/String;. A jobject
// stands for any class (C cannot tell a Config from a Buffer), so the class
// names themselves are checked by Java (RegisterNatives, and the contract
// test of the JUnit suite).
#ifndef MODEL_BINDING_JNI_SIGNATURE_H
#define MODEL_BINDING_JNI_SIGNATURE_H

#include <jni.h>

#include <type_traits>

namespace jnisig {

// The index after `code` when it is written at s[i], else -1.
constexpr int text(const char* s, int i, const char* code) {
    for (int k = 0; code[k] != '\0'; ++k, ++i)
        if (s[i] != code[k]) return -1;
    return i;
}

// The index after a class type "L<name>;" at s[i], else -1.
constexpr int classType(const char* s, int i) {
    if (s[i] != 'L') return -1;
    int j = i + 1;
    while (s[j] != '\0' && s[j] != ';' && s[j] != '(' && s[j] != ')') ++j;
    return s[j] == ';' && j > i + 1 ? j + 1 : -1;
}

// The index after any one field type at s[i], else -1.
constexpr int anyType(const char* s, int i) {
    switch (s[i]) {
        case 'Z':
        case 'B':
        case 'C':
        case 'S':
        case 'I':
        case 'J':
        case 'F':
        case 'D': return i + 1;
        case 'L': return classType(s, i);
        case '[': return anyType(s, i + 1);
        default: return -1;
    }
}

// The index after an array of references ("[L...;" or "[[...") at s[i], else -1.
constexpr int referenceArray(const char* s, int i) {
    if (s[i] != '[') return -1;
    return s[i + 1] == 'L' || s[i + 1] == '[' ? anyType(s, i + 1) : -1;
}

// How the C type T is written in a signature: match(s, i) gives the index
// after it at s[i], or -1.
template <typename T>
struct Code;

#define MODEL_JNI_CODE(type, code)                                                    \
    template <>                                                                       \
    struct Code<type> {                                                               \
        static constexpr int match(const char* s, int i) { return text(s, i, code); } \
    };
MODEL_JNI_CODE(void, "V")
MODEL_JNI_CODE(jboolean, "Z")
MODEL_JNI_CODE(jbyte, "B")
MODEL_JNI_CODE(jchar, "C")
MODEL_JNI_CODE(jshort, "S")
MODEL_JNI_CODE(jint, "I")
MODEL_JNI_CODE(jlong, "J")
MODEL_JNI_CODE(jfloat, "F")
MODEL_JNI_CODE(jdouble, "D")
MODEL_JNI_CODE(jbooleanArray, "[Z")
MODEL_JNI_CODE(jbyteArray, "[B")
MODEL_JNI_CODE(jcharArray, "[C")
MODEL_JNI_CODE(jshortArray, "[S")
MODEL_JNI_CODE(jintArray, "[I")
MODEL_JNI_CODE(jlongArray, "[J")
MODEL_JNI_CODE(jfloatArray, "[F")
MODEL_JNI_CODE(jdoubleArray, "[D")
MODEL_JNI_CODE(jstring, "Ljava/lang/String;")
MODEL_JNI_CODE(jclass, "Ljava/lang/Class;")
#undef MODEL_JNI_CODE

template <>
struct Code<jobject> {
    static constexpr int match(const char* s, int i) { return classType(s, i); }
};

template <>
struct Code<jobjectArray> {
    static constexpr int match(const char* s, int i) { return referenceArray(s, i); }
};

// The index after the parameter types A... written from s[i], else -1.
template <typename... A>
constexpr int parameters(const char* s, int i) {
    bool ok = true;
    ((ok = ok && (i = Code<A>::match(s, i)) >= 0), ...);
    return ok ? i : -1;
}

}  // namespace jnisig

// Whether a native function of JNIEnv*, a receiver and then A... returning R
// has exactly the JNI type signature `signature`.
template <typename R, typename Self, typename... A>
constexpr bool jniSignatureMatches(R (*)(JNIEnv*, Self, A...), const char* signature) {
    static_assert(std::is_same<Self, jobject>::value || std::is_same<Self, jclass>::value,
                  "a native takes its object or class after the JNIEnv*");
    if (signature[0] != '(') return false;
    const int end = jnisig::parameters<A...>(signature, 1);
    if (end < 0 || signature[end] != ')') return false;
    const int after = jnisig::Code<R>::match(signature, end + 1);
    return after >= 0 && signature[after] == '\0';
}

#endif
