// SPDX-License-Identifier: Apache-2.0
// The decoders of an MD2 frame's vertices (see md2/frame_decode.h): the
// plain form of the standard variant, its SSE2, AVX2 and NEON forms, and the
// float variant.
#include "md2/frame_decode.h"

#include <cmath>
#include <cstring>

#include "io/little_endian.h"
#include "math/box.h"
#include "md2/md2_model.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#if defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace {

const int32_t kNumNormals = 162;

}  // namespace

void md2NormalTable(int reverseNormal, lanes4::f4 table[256]) {
    const float sign = reverseNormal ? -1.0f : 1.0f;
    for (int i = 0; i < 256; ++i)
        table[i] = i < kNumNormals
                       ? lanes4::f4make(aVertexMormals[i][0], aVertexMormals[i][2], sign * aVertexMormals[i][1], 0.0f)
                       : lanes4::f4splat(0.0f);
}

// The name is copied as readString does: up to the first NUL, then a NUL.
const uint8_t* md2FrameHeader(const uint8_t* p, char name[17], float header[6]) {
    loadLeFloats(p, header, 6);
    int32_t i = 0;
    while (i < 16 && p[24 + i] != 0) {
        name[i] = static_cast<char>(p[24 + i]);
        ++i;
    }
    name[i] = 0;
    return p + kMd2FrameHeaderBytes;
}

namespace {

// A frame's box as defined: folded vertex by vertex from the seeds 65535 and
// -65535, the maximum taking p when greater, the minimum unless greater.
void seededFrameBox(const float* vo, int32_t numVertices, lanes4::f4* low, lanes4::f4* high) {
    lanes4::f4 l = lanes4::f4splat(65535.0f), h = lanes4::f4splat(-65535.0f);
    for (int32_t w = 0; w < numVertices; ++w) box::foldPointFirst(l, h, lanes4::f4load3(vo + 3 * w));
    *low = l;
    *high = h;
}

// The decodes fold each frame's box from the empty box (math/box.h): the box
// of the points, and the bits of the seeded fold whenever a point reaches past
// a seed. A frame without vertices, or one with a coordinate that is not
// finite (`finite` false, or an infinite corner), gets the seeded fold.
void settleFrameBox(const float* vo, int32_t numVertices, bool finite, lanes4::f4* low, lanes4::f4* high) {
    if (finite && numVertices > 0 && box::finiteLanes(*low, *high, 3)) return;
    seededFrameBox(vo, numVertices, low, high);
}

// The standard variant's vertices of one frame, one vertex per four-float
// value: lane by lane translate + scale * byte, the axes swapped by moves and
// the third negated by a sign flip (as unary minus does), the box folded in
// vertex order. Each position and normal is written with one four-float
// store whose fourth float lands on the next element, written after it (the
// last normal's lands on the next frame's first position, or on the block's
// padding). Returns false on a normal index outside the table.
bool decodeStandardFrame(const uint8_t* entry, int32_t numVertices, const float header[6], const lanes4::f4 table[256],
                         float* vo, float* no, lanes4::f4* low, lanes4::f4* high) {
    using namespace lanes4;
    const f4 scale = f4make(header[0], header[1], header[2], 0.0f);
    const f4 translate = f4make(header[3], header[4], header[5], 0.0f);
    f4 lo = f4splat(INFINITY), hi = f4splat(-INFINITY);
    for (int32_t v = 0; v < numVertices; ++v, entry += 4) {
        const f4 raw =
            f4make(static_cast<float>(entry[0]), static_cast<float>(entry[1]), static_cast<float>(entry[2]), 0.0f);
        const f4 xyz = translate + scale * raw;
        const f4 stored = f4swapYZNegateZ(xyz);
        const int32_t index = entry[3];
        if (index >= kNumNormals) return false;
        // The last position is written exactly: its fourth float would land
        // on the frame's first normal, already written.
        if (v + 1 < numVertices)
            f4store(vo + 3 * v, stored);
        else
            f4store3(vo + 3 * v, stored);
        f4store(no + 3 * v, table[index]);
        box::foldPointFirst(lo, hi, stored);
    }
    // A NaN comes only from a scale or translate that is not finite.
    bool finite = true;
    for (int k = 0; k < 3; ++k)
        finite = finite && std::isfinite(f4lane(scale, k)) && std::isfinite(f4lane(translate, k));
    settleFrameBox(vo, numVertices, finite, &lo, &hi);
    *low = lo;
    *high = hi;
    return true;
}

#if defined(__SSE2__)
// The same decode with SSE2, four vertices at a time with one lane per
// vertex: x, y and z of four vertices are taken from their bytes into three
// values, and X = translate.x + scale.x * x (and Y, Z) is computed for the
// four at once, the same operations on the same values as the per-vertex
// form; -Y is the sign flip of Y. The positions are packed into three
// four-float stores by moves; each normal is one four-float store whose fourth
// float lands on the next element, written after it (the last normal's lands
// on the next frame's first position or on the block's padding).
//
// Normal indices are checked once per frame (byte maxima) instead of per
// vertex; the table has 256 entries so that a bad index reads inside it
// before the frame is rejected. Each lane folds its own box by the rules of
// the per-vertex form, and the lanes are folded together at the end. Without
// NaN the order does not matter: values that compare equal have the same
// bits, zeros included, since within one frame and axis every zero
// t + s * b has the same sign (an exact cancellation gives +0; with t = +0
// the sum is +0; with t = -0 it has the sign of s * b, that of s). A frame
// whose scale or translate is not finite (the only way to a NaN) has its box
// folded again vertex by vertex. Vertices past the last multiple of four go
// one at a time.
// The running state of a frame's decode: the lanes' boxes (lane l folds
// vertices l, l + 4, ...), the byte maxima and the next vertex.
struct LaneBoxes {
    __m128 loX, loY, loZ, hiX, hiY, hiZ;
    __m128i maxBytes;
    int32_t next;
};

LaneBoxes startLaneBoxes() {
    LaneBoxes b;
    b.loX = b.loY = b.loZ = _mm_set1_ps(INFINITY);
    b.hiX = b.hiY = b.hiZ = _mm_set1_ps(-INFINITY);
    b.maxBytes = _mm_setzero_si128();
    b.next = 0;
    return b;
}

// (X0 Z0 -Y0 X1) (Z1 -Y1 X2 Z2) (-Y2 X3 Z3 -Y3) from the lanes X, Z, -Y.
inline void packPositions(__m128 X, __m128 Z, __m128 nY, __m128* o0, __m128* o1, __m128* o2) {
    const __m128 xz01 = _mm_unpacklo_ps(X, Z), xz23 = _mm_unpackhi_ps(X, Z);
    const __m128 c = _mm_shuffle_ps(nY, xz01, _MM_SHUFFLE(2, 2, 0, 0));
    const __m128 d = _mm_shuffle_ps(xz01, nY, _MM_SHUFFLE(1, 1, 3, 3));
    const __m128 e = _mm_shuffle_ps(nY, xz23, _MM_SHUFFLE(2, 2, 2, 2));
    const __m128 f = _mm_shuffle_ps(xz23, nY, _MM_SHUFFLE(3, 3, 3, 3));
    *o0 = _mm_shuffle_ps(xz01, c, _MM_SHUFFLE(2, 0, 1, 0));
    *o1 = _mm_shuffle_ps(d, xz23, _MM_SHUFFLE(1, 0, 2, 0));
    *o2 = _mm_shuffle_ps(e, f, _MM_SHUFFLE(2, 0, 2, 0));
}

// Four vertices per step from b->next while four remain.
void decodeBlocksOf4(const uint8_t* entry, int32_t numVertices, const float header[6], const lanes4::f4 table[256],
                     float* vo, float* no, LaneBoxes* b) {
    const __m128 sx = _mm_set1_ps(header[0]), sy = _mm_set1_ps(header[1]), sz = _mm_set1_ps(header[2]);
    const __m128 tx = _mm_set1_ps(header[3]), ty = _mm_set1_ps(header[4]), tz = _mm_set1_ps(header[5]);
    const __m128 signBits = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(0x80000000u)));
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    LaneBoxes s = *b;
    int32_t v = s.next;
    for (; v + 4 <= numVertices; v += 4) {
        const uint8_t* e = entry + 4 * v;
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(e));
        s.maxBytes = _mm_max_epu8(s.maxBytes, bytes);
        const __m128 bx = _mm_cvtepi32_ps(_mm_and_si128(bytes, byteMask));
        const __m128 by = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(bytes, 8), byteMask));
        const __m128 bz = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(bytes, 16), byteMask));
        const __m128 X = _mm_add_ps(tx, _mm_mul_ps(sx, bx));
        const __m128 Z = _mm_add_ps(tz, _mm_mul_ps(sz, bz));
        const __m128 nY = _mm_xor_ps(_mm_add_ps(ty, _mm_mul_ps(sy, by)), signBits);
        // Stored (X, Z, -Y): the box folds the stored lanes, point first.
        s.hiX = _mm_max_ps(X, s.hiX);
        s.loX = _mm_min_ps(s.loX, X);
        s.hiY = _mm_max_ps(Z, s.hiY);
        s.loY = _mm_min_ps(s.loY, Z);
        s.hiZ = _mm_max_ps(nY, s.hiZ);
        s.loZ = _mm_min_ps(s.loZ, nY);
        __m128 o0, o1, o2;
        packPositions(X, Z, nY, &o0, &o1, &o2);
        float* out = vo + 3 * v;
        _mm_storeu_ps(out, o0);
        _mm_storeu_ps(out + 4, o1);
        _mm_storeu_ps(out + 8, o2);
        float* n = no + 3 * v;
        _mm_storeu_ps(n, table[e[3]]);
        _mm_storeu_ps(n + 3, table[e[7]]);
        _mm_storeu_ps(n + 6, table[e[11]]);
        _mm_storeu_ps(n + 9, table[e[15]]);
    }
    s.next = v;
    *b = s;
}

// The end of a frame: the normal indices checked, the lanes' boxes folded
// into one, the last vertices one at a time, and the box folded again vertex
// by vertex when scale or translate is not finite.
bool finishFrame(const uint8_t* entry, int32_t numVertices, const float header[6], const lanes4::f4 table[256],
                 float* vo, float* no, const LaneBoxes& s, lanes4::f4* low, lanes4::f4* high) {
    alignas(16) uint8_t maxima[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(maxima), s.maxBytes);
    if (maxima[3] >= kNumNormals || maxima[7] >= kNumNormals || maxima[11] >= kNumNormals || maxima[15] >= kNumNormals)
        return false;
    // The lanes' boxes, folded into one (lane 3 of the result unused).
    __m128 lo = _mm_set1_ps(INFINITY), hi = _mm_set1_ps(-INFINITY);
    int32_t v = s.next;
    if (v > 0) {
        alignas(16) float l[3][4], h[3][4];
        _mm_store_ps(l[0], s.loX);
        _mm_store_ps(l[1], s.loY);
        _mm_store_ps(l[2], s.loZ);
        _mm_store_ps(h[0], s.hiX);
        _mm_store_ps(h[1], s.hiY);
        _mm_store_ps(h[2], s.hiZ);
        for (int lane = 0; lane < 4; ++lane) {
            const __m128 pl = _mm_setr_ps(l[0][lane], l[1][lane], l[2][lane], 0.0f);
            const __m128 ph = _mm_setr_ps(h[0][lane], h[1][lane], h[2][lane], 0.0f);
            lo = _mm_min_ps(lo, pl);
            hi = _mm_max_ps(ph, hi);
        }
    }
    for (; v < numVertices; ++v) {
        const uint8_t* e = entry + 4 * v;
        const int32_t index = e[3];
        if (index >= kNumNormals) return false;
        const float X = header[3] + header[0] * static_cast<float>(e[0]);
        const float Y = header[4] + header[1] * static_cast<float>(e[1]);
        const float Z = header[5] + header[2] * static_cast<float>(e[2]);
        const __m128 p = _mm_setr_ps(X, Z, -Y, 0.0f);
        lanes4::f4store3(vo + 3 * v, p);
        _mm_storeu_ps(no + 3 * v, table[index]);
        hi = _mm_max_ps(p, hi);
        lo = _mm_min_ps(lo, p);
    }
    bool finite = true;
    for (int i = 0; i < 6; ++i) finite = finite && std::isfinite(header[i]);
    settleFrameBox(vo, numVertices, finite, &lo, &hi);
    *low = lo;
    *high = hi;
    return true;
}

bool decodeStandardFrameSse2(const uint8_t* entry, int32_t numVertices, const float header[6],
                             const lanes4::f4 table[256], float* vo, float* no, lanes4::f4* low, lanes4::f4* high) {
    LaneBoxes s = startLaneBoxes();
    decodeBlocksOf4(entry, numVertices, header, table, vo, no, &s);
    return finishFrame(entry, numVertices, header, table, vo, no, s, low, high);
}

#if defined(__x86_64__) || defined(__i386__)
#define MODEL_MD2_AVX2_DECODE 1
// With AVX2 (chosen at run time): eight vertices per step, lanes 0 to 3 and
// 4 to 7 of each value two four-vertex halves computed exactly as above (the
// 256-bit forms of the same instructions, no fused multiply-add); each half's
// positions are packed as above and the halves' stores put in vertex order.
// The eight lanes' boxes are folded into four before the four-vertex steps
// go on (the order does not matter, as above).
__attribute__((target("avx2"))) bool decodeStandardFrameAvx2(const uint8_t* entry, int32_t numVertices,
                                                             const float header[6], const lanes4::f4 table[256],
                                                             float* vo, float* no, lanes4::f4* low, lanes4::f4* high) {
    const __m256 sx = _mm256_set1_ps(header[0]), sy = _mm256_set1_ps(header[1]), sz = _mm256_set1_ps(header[2]);
    const __m256 tx = _mm256_set1_ps(header[3]), ty = _mm256_set1_ps(header[4]), tz = _mm256_set1_ps(header[5]);
    const __m256 signBits = _mm256_castsi256_ps(_mm256_set1_epi32(static_cast<int>(0x80000000u)));
    const __m256i byteMask = _mm256_set1_epi32(0xFF);
    __m256 loX = _mm256_set1_ps(INFINITY), loY = loX, loZ = loX;
    __m256 hiX = _mm256_set1_ps(-INFINITY), hiY = hiX, hiZ = hiX;
    __m256i maxBytes = _mm256_setzero_si256();
    int32_t v = 0;
    for (; v + 8 <= numVertices; v += 8) {
        const uint8_t* e = entry + 4 * v;
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(e));
        maxBytes = _mm256_max_epu8(maxBytes, bytes);
        const __m256 bx = _mm256_cvtepi32_ps(_mm256_and_si256(bytes, byteMask));
        const __m256 by = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(bytes, 8), byteMask));
        const __m256 bz = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(bytes, 16), byteMask));
        const __m256 X = _mm256_add_ps(tx, _mm256_mul_ps(sx, bx));
        const __m256 Z = _mm256_add_ps(tz, _mm256_mul_ps(sz, bz));
        const __m256 nY = _mm256_xor_ps(_mm256_add_ps(ty, _mm256_mul_ps(sy, by)), signBits);
        hiX = _mm256_max_ps(X, hiX);
        loX = _mm256_min_ps(loX, X);
        hiY = _mm256_max_ps(Z, hiY);
        loY = _mm256_min_ps(loY, Z);
        hiZ = _mm256_max_ps(nY, hiZ);
        loZ = _mm256_min_ps(loZ, nY);
        // The packing of packPositions within each half.
        const __m256 xz01 = _mm256_unpacklo_ps(X, Z), xz23 = _mm256_unpackhi_ps(X, Z);
        const __m256 c = _mm256_shuffle_ps(nY, xz01, _MM_SHUFFLE(2, 2, 0, 0));
        const __m256 d = _mm256_shuffle_ps(xz01, nY, _MM_SHUFFLE(1, 1, 3, 3));
        const __m256 ee = _mm256_shuffle_ps(nY, xz23, _MM_SHUFFLE(2, 2, 2, 2));
        const __m256 f = _mm256_shuffle_ps(xz23, nY, _MM_SHUFFLE(3, 3, 3, 3));
        const __m256 o0 = _mm256_shuffle_ps(xz01, c, _MM_SHUFFLE(2, 0, 1, 0));
        const __m256 o1 = _mm256_shuffle_ps(d, xz23, _MM_SHUFFLE(1, 0, 2, 0));
        const __m256 o2 = _mm256_shuffle_ps(ee, f, _MM_SHUFFLE(2, 0, 2, 0));
        float* out = vo + 3 * v;
        _mm256_storeu_ps(out, _mm256_permute2f128_ps(o0, o1, 0x20));  // o0 low, o1 low
        _mm256_storeu_ps(out + 8, _mm256_permute2f128_ps(o2, o0, 0x30));  // o2 low, o0 high
        _mm256_storeu_ps(out + 16, _mm256_permute2f128_ps(o1, o2, 0x31));  // o1 high, o2 high
        float* n = no + 3 * v;
        for (int k = 0; k < 8; ++k) _mm_storeu_ps(n + 3 * k, table[e[4 * k + 3]]);
    }
    LaneBoxes s = startLaneBoxes();
    if (v > 0) {
        s.loX = _mm_min_ps(_mm256_castps256_ps128(loX), _mm256_extractf128_ps(loX, 1));
        s.loY = _mm_min_ps(_mm256_castps256_ps128(loY), _mm256_extractf128_ps(loY, 1));
        s.loZ = _mm_min_ps(_mm256_castps256_ps128(loZ), _mm256_extractf128_ps(loZ, 1));
        s.hiX = _mm_max_ps(_mm256_extractf128_ps(hiX, 1), _mm256_castps256_ps128(hiX));
        s.hiY = _mm_max_ps(_mm256_extractf128_ps(hiY, 1), _mm256_castps256_ps128(hiY));
        s.hiZ = _mm_max_ps(_mm256_extractf128_ps(hiZ, 1), _mm256_castps256_ps128(hiZ));
        s.maxBytes = _mm_max_epu8(_mm256_castsi256_si128(maxBytes), _mm256_extracti128_si256(maxBytes, 1));
    }
    s.next = v;
    decodeBlocksOf4(entry, numVertices, header, table, vo, no, &s);
    return finishFrame(entry, numVertices, header, table, vo, no, s, low, high);
}

#endif
#endif

#if defined(__aarch64__)
// The same decode with NEON, four vertices a step with one lane per vertex,
// as the SSE2 form: the x, y and z bytes of four vertices are spread into the
// 32-bit lanes of three values by table lookups, converted, and
// X = translate.x + scale.x * x (and Y, Z) computed for the four at once with
// separate multiplies and adds (vmulq_f32 then vaddq_f32; never vfmaq_f32 or
// vmlaq_f32, which may be fused on AArch64), the same operations on the same
// values as the per-vertex form; -Y is vnegq_f32, a sign flip as unary minus
// does. One interleaving store writes the four positions (twelve floats);
// each normal is one four-float store as in the other forms.
//
// Normal indices are checked once per frame, by byte maxima. The lanes' boxes
// are folded with vmaxq_f32 and vminq_f32 and then across the lanes: without
// NaN these give the values of the definition's comparisons, and the same
// bits, since every zero of a frame and axis has the same sign (see the SSE2
// form); a frame whose scale or translate is not finite (the only way to a
// NaN) has its box folded again vertex by vertex. Vertices past the last
// multiple of four go one at a time.
inline lanes4::f4 asF4(float32x4_t v) {
    lanes4::f4 r;
    std::memcpy(&r, &v, sizeof r);
    return r;
}
inline float32x4_t asNeon(const lanes4::f4& v) {
    float32x4_t r;
    std::memcpy(&r, &v, sizeof r);
    return r;
}

bool decodeStandardFrameNeon(const uint8_t* entry, int32_t numVertices, const float header[6],
                             const lanes4::f4 table[256], float* vo, float* no, lanes4::f4* low, lanes4::f4* high) {
    // Byte k of vertex l into the low byte of lane l; index 255 is outside the
    // sixteen bytes, so the lookup gives zero for the lane's other bytes.
    alignas(16) static const uint8_t kSpread[3][16] = {
        {0, 255, 255, 255, 4, 255, 255, 255, 8, 255, 255, 255, 12, 255, 255, 255},
        {1, 255, 255, 255, 5, 255, 255, 255, 9, 255, 255, 255, 13, 255, 255, 255},
        {2, 255, 255, 255, 6, 255, 255, 255, 10, 255, 255, 255, 14, 255, 255, 255}};
    alignas(16) static const uint8_t kNormalBytes[16] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    const uint8x16_t spreadX = vld1q_u8(kSpread[0]), spreadY = vld1q_u8(kSpread[1]), spreadZ = vld1q_u8(kSpread[2]);
    const float32x4_t sx = vdupq_n_f32(header[0]), sy = vdupq_n_f32(header[1]), sz = vdupq_n_f32(header[2]);
    const float32x4_t tx = vdupq_n_f32(header[3]), ty = vdupq_n_f32(header[4]), tz = vdupq_n_f32(header[5]);
    float32x4_t loX = vdupq_n_f32(INFINITY), loY = loX, loZ = loX;
    float32x4_t hiX = vdupq_n_f32(-INFINITY), hiY = hiX, hiZ = hiX;
    uint8x16_t maxBytes = vdupq_n_u8(0);
    int32_t v = 0;
    for (; v + 4 <= numVertices; v += 4) {
        const uint8_t* e = entry + 4 * v;
        const uint8x16_t bytes = vld1q_u8(e);
        maxBytes = vmaxq_u8(maxBytes, bytes);
        const float32x4_t bx = vcvtq_f32_u32(vreinterpretq_u32_u8(vqtbl1q_u8(bytes, spreadX)));
        const float32x4_t by = vcvtq_f32_u32(vreinterpretq_u32_u8(vqtbl1q_u8(bytes, spreadY)));
        const float32x4_t bz = vcvtq_f32_u32(vreinterpretq_u32_u8(vqtbl1q_u8(bytes, spreadZ)));
        float32x4x3_t stored;
        stored.val[0] = vaddq_f32(tx, vmulq_f32(sx, bx));
        stored.val[1] = vaddq_f32(tz, vmulq_f32(sz, bz));
        stored.val[2] = vnegq_f32(vaddq_f32(ty, vmulq_f32(sy, by)));
        hiX = vmaxq_f32(stored.val[0], hiX);
        loX = vminq_f32(loX, stored.val[0]);
        hiY = vmaxq_f32(stored.val[1], hiY);
        loY = vminq_f32(loY, stored.val[1]);
        hiZ = vmaxq_f32(stored.val[2], hiZ);
        loZ = vminq_f32(loZ, stored.val[2]);
        vst3q_f32(vo + 3 * v, stored);
        float* n = no + 3 * v;
        lanes4::f4store(n, table[e[3]]);
        lanes4::f4store(n + 3, table[e[7]]);
        lanes4::f4store(n + 6, table[e[11]]);
        lanes4::f4store(n + 9, table[e[15]]);
    }
    if (vmaxvq_u8(vandq_u8(maxBytes, vld1q_u8(kNormalBytes))) >= kNumNormals) return false;
    float32x4_t lo = vdupq_n_f32(INFINITY), hi = vdupq_n_f32(-INFINITY);
    if (v > 0) {
        lo = asNeon(lanes4::f4make(vminvq_f32(loX), vminvq_f32(loY), vminvq_f32(loZ), 0.0f));
        hi = asNeon(lanes4::f4make(vmaxvq_f32(hiX), vmaxvq_f32(hiY), vmaxvq_f32(hiZ), 0.0f));
    }
    for (; v < numVertices; ++v) {
        const uint8_t* e = entry + 4 * v;
        const int32_t index = e[3];
        if (index >= kNumNormals) return false;
        const float X = header[3] + header[0] * static_cast<float>(e[0]);
        const float Y = header[4] + header[1] * static_cast<float>(e[1]);
        const float Z = header[5] + header[2] * static_cast<float>(e[2]);
        const lanes4::f4 p = lanes4::f4make(X, Z, -Y, 0.0f);
        lanes4::f4store3(vo + 3 * v, p);
        lanes4::f4store(no + 3 * v, table[index]);
        hi = vmaxq_f32(asNeon(p), hi);
        lo = vminq_f32(lo, asNeon(p));
    }
    bool finite = true;
    for (int i = 0; i < 6; ++i) finite = finite && std::isfinite(header[i]);
    lanes4::f4 l = asF4(lo), h = asF4(hi);
    settleFrameBox(vo, numVertices, finite, &l, &h);
    *low = l;
    *high = h;
    return true;
}
#endif

// The forms of the standard variant's decode, the plain one first.
const Md2DecodeForm kDecodeForms[] = {
    {kernelforms::PLAIN, decodeStandardFrame},
#if defined(__SSE2__)
    {kernelforms::SSE2, decodeStandardFrameSse2},
#endif
#if defined(MODEL_MD2_AVX2_DECODE)
    {kernelforms::AVX2, decodeStandardFrameAvx2},
#endif
#if defined(__aarch64__)
    {kernelforms::NEON, decodeStandardFrameNeon},
#endif
};

}  // namespace

bool md2DecodeFloatFrame(const uint8_t* entry, int32_t numVertices, const lanes4::f4 table[256], float* vo, float* no,
                         lanes4::f4* low, lanes4::f4* high) {
    using namespace lanes4;
    f4 lo = f4splat(INFINITY), hi = f4splat(-INFINITY);
    f4 unordered = f4splat(0.0f);  // NaN once a coordinate is not finite
    for (int32_t v = 0; v < numVertices; ++v, entry += 13) {
        const float X = loadLeFloat(entry), Y = loadLeFloat(entry + 4), Z = loadLeFloat(entry + 8);
        const int32_t index = entry[12];
        if (index >= kNumNormals) return false;
        vo[3 * v] = X;
        vo[3 * v + 1] = Z;
        vo[3 * v + 2] = -Y;
        f4store(no + 3 * v, table[index]);
        const f4 p = f4make(X, Z, -Y, 0.0f);
        box::foldPointFirst(lo, hi, p);
        unordered = unordered + p * f4splat(0.0f);
    }
    bool finite = true;
    for (int k = 0; k < 3; ++k) finite = finite && f4lane(unordered, k) == 0.0f;
    settleFrameBox(vo, numVertices, finite, &lo, &hi);
    *low = lo;
    *high = hi;
    return true;
}

const Md2DecodeForm* md2DecodeForms(size_t* count) {
    *count = sizeof kDecodeForms / sizeof kDecodeForms[0];
    return kDecodeForms;
}

Md2StandardDecode md2StandardDecoder() {
    static const Md2StandardDecode chosen = kernelforms::widest(kDecodeForms).decode;
    return chosen;
}
