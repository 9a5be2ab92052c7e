// SPDX-License-Identifier: Apache-2.0
// Four floats handled as one value by the fills. Where the vector unit is
// IEEE-exact for every operation used here (x86 SSE2, AArch64 NEON: no flush
// to zero, no default NaN, separate multiply and add), this is the compiler's
// vector type; elsewhere (32-bit ARM, whose NEON flushes subnormals to zero)
// it is a plain struct computed lane by lane, so results are the same
// everywhere.
#ifndef MODEL_MATH_LANES4_H
#define MODEL_MATH_LANES4_H

#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace lanes4 {

#if defined(__SSE2__) || defined(__aarch64__)
#define MODEL_LANES4_NATIVE 1
typedef float f4 __attribute__((vector_size(16)));
inline f4 f4make(float a, float b, float c, float d) { return f4{a, b, c, d}; }
inline f4 f4splat(float x) { return f4{x, x, x, x}; }
inline float f4lane(const f4& v, int i) { return v[i]; }
#else
#define MODEL_LANES4_NATIVE 0
struct f4 {
    float l[4];
    float operator[](int i) const { return l[i]; }
};
inline f4 f4make(float a, float b, float c, float d) { return f4{{a, b, c, d}}; }
inline f4 f4splat(float x) { return f4{{x, x, x, x}}; }
inline float f4lane(const f4& v, int i) { return v.l[i]; }
inline f4 operator+(const f4& a, const f4& b) {
    return f4{{a.l[0] + b.l[0], a.l[1] + b.l[1], a.l[2] + b.l[2], a.l[3] + b.l[3]}};
}
inline f4 operator-(const f4& a, const f4& b) {
    return f4{{a.l[0] - b.l[0], a.l[1] - b.l[1], a.l[2] - b.l[2], a.l[3] - b.l[3]}};
}
inline f4 operator*(const f4& a, const f4& b) {
    return f4{{a.l[0] * b.l[0], a.l[1] * b.l[1], a.l[2] * b.l[2], a.l[3] * b.l[3]}};
}
inline f4 operator*(const f4& a, float s) { return f4{{a.l[0] * s, a.l[1] * s, a.l[2] * s, a.l[3] * s}}; }
inline f4 operator*(float s, const f4& a) { return f4{{s * a.l[0], s * a.l[1], s * a.l[2], s * a.l[3]}}; }
#endif

// Lane by lane (a > b) ? x : y, the same comparison as the scalar form (false
// when either side is NaN).
#if MODEL_LANES4_NATIVE
inline f4 f4selectGreater(const f4& a, const f4& b, const f4& x, const f4& y) {
    typedef int i4 __attribute__((vector_size(16)));
    // Vector casts between same-sized vector types keep the bits.
    const i4 m = a > b;
    return (f4)((m & (i4)x) | (~m & (i4)y));
}
// (x0, y0, z0, w0) -> (x0, y0, z0, y0).
inline f4 f4withYInW(const f4& v) {
#if defined(__clang__)
    return __builtin_shufflevector(v, v, 0, 1, 2, 1);
#else
    typedef int i4 __attribute__((vector_size(16)));
    return __builtin_shuffle(v, i4{0, 1, 2, 1});
#endif
}
// (x, y, z, w) -> (x, z, -y, w): lanes moved, the new third lane's sign bit
// flipped (what unary minus does, NaN included); no arithmetic.
inline f4 f4swapYZNegateZ(const f4& v) {
    typedef int i4 __attribute__((vector_size(16)));
#if defined(__clang__)
    const f4 swapped = __builtin_shufflevector(v, v, 0, 2, 1, 3);
#else
    const f4 swapped = __builtin_shuffle(v, i4{0, 2, 1, 3});
#endif
    const i4 sign = {0, 0, static_cast<int>(0x80000000u), 0};
    return (f4)((i4)swapped ^ sign);
}
#else
inline f4 f4swapYZNegateZ(const f4& v) { return f4make(v.l[0], v.l[2], -v.l[1], v.l[3]); }
inline f4 f4selectGreater(const f4& a, const f4& b, const f4& x, const f4& y) {
    f4 r;
    for (int i = 0; i < 4; ++i) r.l[i] = a.l[i] > b.l[i] ? x.l[i] : y.l[i];
    return r;
}
inline f4 f4withYInW(const f4& v) { return f4make(v.l[0], v.l[1], v.l[2], v.l[1]); }
#endif

// Turns three lane vectors (x0..x3), (y0..y3), (z0..z3) into four
// (x_l, y_l, z_l, 0): moves only, no arithmetic.
inline void f4transpose3(const f4& x, const f4& y, const f4& z, f4 out[4]) {
#if MODEL_LANES4_NATIVE && defined(__clang__)
    const f4 zero = f4splat(0.0f);
    const f4 t0 = __builtin_shufflevector(x, y, 0, 4, 1, 5), t1 = __builtin_shufflevector(x, y, 2, 6, 3, 7);
    const f4 t2 = __builtin_shufflevector(z, zero, 0, 4, 1, 5), t3 = __builtin_shufflevector(z, zero, 2, 6, 3, 7);
    out[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    out[1] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    out[2] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    out[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
#elif MODEL_LANES4_NATIVE
    typedef int i4 __attribute__((vector_size(16)));
    const f4 zero = f4splat(0.0f);
    const f4 t0 = __builtin_shuffle(x, y, i4{0, 4, 1, 5}), t1 = __builtin_shuffle(x, y, i4{2, 6, 3, 7});
    const f4 t2 = __builtin_shuffle(z, zero, i4{0, 4, 1, 5}), t3 = __builtin_shuffle(z, zero, i4{2, 6, 3, 7});
    out[0] = __builtin_shuffle(t0, t2, i4{0, 1, 4, 5});
    out[1] = __builtin_shuffle(t0, t2, i4{2, 3, 6, 7});
    out[2] = __builtin_shuffle(t1, t3, i4{0, 1, 4, 5});
    out[3] = __builtin_shuffle(t1, t3, i4{2, 3, 6, 7});
#else
    for (int l = 0; l < 4; ++l) out[l] = f4make(x[l], y[l], z[l], 0.0f);
#endif
}

// Writes the first three floats of each of a, b, c, d as twelve consecutive
// floats with three four-float stores: moves only.
inline void f4store4x3(float* out, const f4& a, const f4& b, const f4& c, const f4& d);

// Unaligned loads and stores of whole four-float values.
inline f4 f4load(const float* p) {
    f4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void f4store(float* p, const f4& v) { std::memcpy(p, &v, sizeof v); }
// Three floats: the fourth lane is zero on load and not written on store.
inline f4 f4load3(const float* p) { return f4make(p[0], p[1], p[2], 0.0f); }
inline void f4store3(float* p, const f4& v) {
    p[0] = f4lane(v, 0);
    p[1] = f4lane(v, 1);
    p[2] = f4lane(v, 2);
}

inline void f4store4x3(float* out, const f4& a, const f4& b, const f4& c, const f4& d) {
#if MODEL_LANES4_NATIVE && defined(__SSE__)
    // shufps picks two lanes of its first operand, then two of its second.
    const __m128 a2b0 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 2, 2));
    f4store(out, _mm_shuffle_ps(a, a2b0, _MM_SHUFFLE(2, 0, 1, 0)));
    f4store(out + 4, _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 0, 2, 1)));
    const __m128 c2d0 = _mm_shuffle_ps(c, d, _MM_SHUFFLE(0, 0, 2, 2));
    f4store(out + 8, _mm_shuffle_ps(c2d0, d, _MM_SHUFFLE(2, 1, 2, 0)));
#elif MODEL_LANES4_NATIVE && defined(__clang__)
    f4store(out, __builtin_shufflevector(a, b, 0, 1, 2, 4));
    f4store(out + 4, __builtin_shufflevector(b, c, 1, 2, 4, 5));
    f4store(out + 8, __builtin_shufflevector(c, d, 2, 4, 5, 6));
#elif MODEL_LANES4_NATIVE
    typedef int i4 __attribute__((vector_size(16)));
    f4store(out, __builtin_shuffle(a, b, i4{0, 1, 2, 4}));
    f4store(out + 4, __builtin_shuffle(b, c, i4{1, 2, 4, 5}));
    f4store(out + 8, __builtin_shuffle(c, d, i4{2, 4, 5, 6}));
#else
    f4store3(out, a);
    f4store3(out + 3, b);
    f4store3(out + 6, c);
    f4store3(out + 9, d);
#endif
}

}  // namespace lanes4

#endif
