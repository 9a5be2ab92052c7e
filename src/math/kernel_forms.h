// SPDX-License-Identifier: Apache-2.0
// The forms of a SIMD kernel and the one this processor runs.
//
// A fast path that has several forms lists them in one constant table of its
// own (a struct with an `isa` member and the form's function pointers), the
// plain form first and each later one wider: only the forms this build can
// hold are in it (an SSE2 form on x86, a NEON form on AArch64, an AVX2 form
// on x86 compilers that can target it). The path takes widest(table), the
// last form the processor runs, once, the first time it needs it, and keeps
// it in a function-local constant: nothing chooses again and nothing can
// change the choice afterwards. Every form gives the same bits; the tests
// call every form that runs() on the processor directly and hold it to the
// plain code. A new form is one more table entry (and an Isa value if it needs
// a new instruction set).
#ifndef MODEL_MATH_KERNEL_FORMS_H
#define MODEL_MATH_KERNEL_FORMS_H

#include <cstddef>
#include <cstdint>

namespace kernelforms {

enum Isa : uint8_t {
    PLAIN,  // C++ only (math/lanes4.h's four-lane values where they are native)
    SSE2,  // x86: every x86-64 processor has it
    AVX2,  // x86: chosen when the processor has it
    NEON  // AArch64: every AArch64 processor has it
};

// True when this processor runs code of that instruction set.
inline bool runs(Isa isa) {
    switch (isa) {
        case PLAIN: return true;
#if defined(__SSE2__)
        case SSE2: return true;
#endif
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
        case AVX2: {
            static const bool has = __builtin_cpu_supports("avx2");
            return has;
        }
#endif
#if defined(__aarch64__)
        case NEON: return true;
#endif
        default: return false;
    }
}

inline const char* isaName(Isa isa) {
    switch (isa) {
        case PLAIN: return "plain";
        case SSE2: return "SSE2";
        case AVX2: return "AVX2";
        case NEON: return "NEON";
    }
    return "unknown";
}

// The last form of the table that this processor runs (the plain first form
// runs everywhere).
template <typename Form, size_t N>
const Form& widest(const Form (&forms)[N]) {
    for (size_t i = N; i-- > 1;)
        if (runs(forms[i].isa)) return forms[i];
    return forms[0];
}

}  // namespace kernelforms

#endif
