// SPDX-License-Identifier: Apache-2.0
// MD2 loading: header, skins, texture coordinates, triangles and frames, each
// at the header's offset when the offsets describe the sections, else back to
// back from byte 68; then the per-corner texture coordinates (see
// md2/loader.h).
//
// Each section reader reads through the ByteReader it is given and returns a
// ModelLoadStatus; the exported load steps run them on the thread's reader
// and answer 1 or 0.
#include "md2/loader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "io/byte_reader.h"
#include "io/little_endian.h"
#include "io/zeroed.h"
#include "math/box.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

const int32_t kMagic = 0x32504449;  // "IDP2"
const int32_t kVersion = 8;
const int32_t kHeaderSize = 68;
const int32_t kNumNormals = 162;
const int64_t kSkinBytes = 64;
const int64_t kTriangleBytes = 12;
const int64_t kFrameHeaderBytes = 40;  // scale, translate, name

inline int64_t texCoordBytes(int compressed) { return compressed ? 4 : 8; }
inline int64_t frameVertexBytes(int compressed) { return compressed ? 4 : 13; }
inline int64_t frameBytes(const Md2Model* model, int compressed) {
    return kFrameHeaderBytes + static_cast<int64_t>(model->numVertices) * frameVertexBytes(compressed);
}

ModelLoadStatus readSkins(Md2Model* model, ByteReader& r) {
    if (!sectionFits(byteReader::remaining(r), model->numSkins, kSkinBytes)) return MODEL_LOAD_TOO_SHORT;
    model->skins = allocZeroed<char>(static_cast<int64_t>(model->numSkins) * 65);
    if (model->skins == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
    for (int32_t i = 0; i < model->numSkins; ++i) byteReader::text(r, model->skins + 65 * i, 64);
    return MODEL_LOAD_OK;
}

ModelLoadStatus readTexCoords(Md2Model* model, ByteReader& r, int compressed) {
    if (!sectionFits(byteReader::remaining(r), model->numTexCoords, texCoordBytes(compressed)))
        return MODEL_LOAD_TOO_SHORT;
    model->texCoords = allocUninitialized<Md2TexCoord>(model->numTexCoords);
    if (model->texCoords == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
    // The section fits: decoded straight from the bytes, then the cursor
    // moves past it.
    const uint8_t* p = r.data + r.position;
    const float width = static_cast<float>(model->skinWidth), height = static_cast<float>(model->skinHeight);
    for (int32_t i = 0; i < model->numTexCoords; ++i) {
        Md2TexCoord& tc = model->texCoords[i];
        if (compressed) {
            const int16_t s = static_cast<int16_t>(loadLe16(p + 4 * i));
            const int16_t t = static_cast<int16_t>(loadLe16(p + 4 * i + 2));
            // A skin size of 0 (a file without a skin image) gives 0 on
            // that axis, never the infinity or NaN of a division by 0.
            tc.u = width != 0.0f ? static_cast<float>(s) / width : 0.0f;
            tc.v = height != 0.0f ? static_cast<float>(t) / height : 0.0f;
        } else {
            tc.u = loadLeFloat(p + 8 * i);
            tc.v = loadLeFloat(p + 8 * i + 4);
        }
    }
    r.position += static_cast<int32_t>(model->numTexCoords * texCoordBytes(compressed));
    return MODEL_LOAD_OK;
}

ModelLoadStatus readTriangles(Md2Model* model, ByteReader& r) {
    if (!sectionFits(byteReader::remaining(r), model->numTriangles, kTriangleBytes)) return MODEL_LOAD_TOO_SHORT;
    model->triangles = allocZeroed<Md2Triangle>(model->numTriangles);
    if (model->triangles == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
    // The section fits: decoded straight from the bytes, then the cursor
    // moves past it (also when a triangle is rejected: the load stops then).
    const uint8_t* p = r.data + r.position;
    r.position += static_cast<int32_t>(model->numTriangles * kTriangleBytes);
    for (int32_t i = 0; i < model->numTriangles; ++i, p += kTriangleBytes) {
        int32_t vertex[3], texCoord[3];
        for (int k = 0; k < 3; ++k) vertex[k] = loadLe16(p + 2 * k);
        for (int k = 0; k < 3; ++k) texCoord[k] = loadLe16(p + 6 + 2 * k);
        // A rejected triangle is not stored: the record holds no index
        // outside its arrays (the rest stay 0, inside every allocation).
        for (int k = 0; k < 3; ++k) {
            if (vertex[k] >= model->numVertices || texCoord[k] >= model->numTexCoords) return MODEL_LOAD_BAD_INDEX;
        }
        Md2Triangle& t = model->triangles[i];
        for (int k = 0; k < 3; ++k) {
            t.vertexIndex[k] = vertex[k];
            t.texCoordIndex[k] = texCoord[k];
        }
    }
    return MODEL_LOAD_OK;
}

// The normal table in library axes, one four-float value per entry (the
// fourth lane 0): (nx, nz, ny), or (nx, nz, -ny) with reverseNormal, the third
// being sign * ny exactly as the per-vertex form computes it.
// Entries 162 to 255 are zero: a bad index read from a byte stays inside the
// table until the frame is rejected.
void normalTable(int reverseNormal, lanes4::f4 table[256]) {
    const float sign = reverseNormal ? -1.0f : 1.0f;
    for (int i = 0; i < 256; ++i)
        table[i] = i < kNumNormals
                       ? lanes4::f4make(aVertexMormals[i][0], aVertexMormals[i][2], sign * aVertexMormals[i][1], 0.0f)
                       : lanes4::f4splat(0.0f);
}

// A frame's header: scale, translate and name, read straight from the bytes
// (the section was checked to fit). The name is copied as readString does:
// up to the first NUL, then a NUL.
const uint8_t* frameHeader(const uint8_t* p, Md2Frame* frame, float h[6], lanes4::f4* scale, lanes4::f4* translate) {
    loadLeFloats(p, h, 6);
    *scale = lanes4::f4make(h[0], h[1], h[2], 0.0f);
    *translate = lanes4::f4make(h[3], h[4], h[5], 0.0f);
    int32_t i = 0;
    while (i < 16 && p[24 + i] != 0) {
        frame->name[i] = static_cast<char>(p[24 + i]);
        ++i;
    }
    frame->name[i] = 0;
    return p + kFrameHeaderBytes;
}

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
[[maybe_unused]] bool decodeStandardFrame(const uint8_t* entry, int32_t numVertices, const lanes4::f4& scale,
                                          const lanes4::f4& translate, const lanes4::f4 table[kNumNormals], float* vo,
                                          float* no, lanes4::f4* low, lanes4::f4* high) {
    using namespace lanes4;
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

// -1: AVX2 when the processor has it; 0: never (the test hook).
int gMd2Avx2 = -1;

bool useAvx2() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return gMd2Avx2 != 0 && supported;
}
#endif
#endif

// The float variant's vertices of one frame, value by value.
bool decodeFloatFrame(const uint8_t* entry, int32_t numVertices, const lanes4::f4 table[kNumNormals], float* vo,
                      float* no, lanes4::f4* low, lanes4::f4* high) {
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

// The frames, all decoded into one block (frameData) that nothing zero-fills:
// every float of it is written below. A region frame outside the frames is
// reported with its own status (MD2_SECTION_REGION for the caller).
ModelLoadStatus readFrames(Md2Model* model, ByteReader& r, int compressed, int reverseNormal, int regionFrame) {
    if (model->numFrames < 1) return MODEL_LOAD_NO_FRAMES;
    if (model->numVertices < 0) return MODEL_LOAD_BAD_COUNT;
    if (!sectionFits(byteReader::remaining(r), model->numFrames, frameBytes(model, compressed)))
        return MODEL_LOAD_TOO_SHORT;
    if (regionFrame < 0 || regionFrame >= model->numFrames) return MODEL_LOAD_BAD_REGION_FRAME;
    // The section fits in the data, so numFrames * numVertices is below 2^31
    // and the block at most six times the data size.
    const int64_t perFrame = 6 * static_cast<int64_t>(model->numVertices);
    const int64_t floats = perFrame * model->numFrames + 4;
    model->frames = allocZeroed<Md2Frame>(model->numFrames);
    if (model->frames == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
    float* block = allocUninitialized<float>(floats);
    if (block == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
    model->frameData = block;
    block[floats - 4] = block[floats - 3] = block[floats - 2] = block[floats - 1] = 0.0f;
    lanes4::f4 table[256];
    normalTable(reverseNormal, table);
    const uint8_t* const start = r.data + r.position;
    const uint8_t* p = start;
    const int64_t entryBytes = frameVertexBytes(compressed);
#if defined(MODEL_MD2_AVX2_DECODE)
    const bool avx2 = useAvx2();
#endif
    for (int32_t f = 0; f < model->numFrames; ++f) {
        Md2Frame& frame = model->frames[f];
        lanes4::f4 scale, translate, low, high;
        float header[6];
        p = frameHeader(p, &frame, header, &scale, &translate);
        float* vo = block + perFrame * f;
        float* no = vo + 3 * static_cast<int64_t>(model->numVertices);
        frame.vertices = reinterpret_cast<vector3f*>(vo);
        frame.normals = reinterpret_cast<vector3f*>(no);
#if defined(MODEL_MD2_AVX2_DECODE)
        const bool ok = !compressed ? decodeFloatFrame(p, model->numVertices, table, vo, no, &low, &high)
                        : avx2      ? decodeStandardFrameAvx2(p, model->numVertices, header, table, vo, no, &low, &high)
                               : decodeStandardFrameSse2(p, model->numVertices, header, table, vo, no, &low, &high);
#elif defined(__SSE2__)
        const bool ok = compressed ? decodeStandardFrameSse2(p, model->numVertices, header, table, vo, no, &low, &high)
                                   : decodeFloatFrame(p, model->numVertices, table, vo, no, &low, &high);
#else
        const bool ok = compressed
                            ? decodeStandardFrame(p, model->numVertices, scale, translate, table, vo, no, &low, &high)
                            : decodeFloatFrame(p, model->numVertices, table, vo, no, &low, &high);
#endif
        if (!ok) {
            // This frame and the rest of the block are not all written: no
            // frame points there, so that no call can read it (the decoded
            // frames before it stay).
            for (int32_t g = f; g < model->numFrames; ++g)
                model->frames[g].vertices = model->frames[g].normals = nullptr;
            return MODEL_LOAD_BAD_INDEX;
        }
        p += static_cast<int64_t>(model->numVertices) * entryBytes;
        frame.min = vector3f{lanes4::f4lane(low, 0), lanes4::f4lane(low, 1), lanes4::f4lane(low, 2)};
        frame.max = vector3f{lanes4::f4lane(high, 0), lanes4::f4lane(high, 1), lanes4::f4lane(high, 2)};
    }
    r.position += static_cast<int32_t>(p - start);
    vector3fSet(&model->frames[regionFrame].max, &model->boundsMax);
    vector3fSet(&model->frames[regionFrame].min, &model->boundsMin);
    model->regionSize.x = model->boundsMax.x - model->boundsMin.x;
    model->regionSize.y = model->boundsMax.y - model->boundsMin.y;
    model->regionSize.z = model->boundsMax.z - model->boundsMin.z;
    return MODEL_LOAD_OK;
}

ModelLoadStatus buildTexCoordBuffer(Md2Model* model) {
    // Every float is written below.
    float* out = allocUninitialized<float>(static_cast<int64_t>(model->numTriangles) * 6);
    if (out == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
    std::free(model->triangleTexCoords);
    model->triangleTexCoords = out;
    for (int32_t i = 0; i < model->numTriangles; ++i) {
        for (int k = 0; k < 3; ++k) {
            const Md2TexCoord& tc = model->texCoords[model->triangles[i].texCoordIndex[k]];
            out[6 * i + 2 * k] = tc.u;
            out[6 * i + 2 * k + 1] = tc.v;
        }
    }
    return MODEL_LOAD_OK;
}

// Records why and where the load stopped and returns the status.
ModelLoadStatus report(Md2Model* model, ModelLoadStatus status, Md2LoadSection section) {
    model->loadReport.status = status;
    model->loadReport.section = status == MODEL_LOAD_OK ? MD2_SECTION_NONE : section;
    return status;
}

// Takes count entries of entryBytes off *remaining; false when they do not
// fit.
bool take(int64_t* remaining, int64_t count, int64_t entryBytes) {
    if (!sectionFits(*remaining, count, entryBytes)) return false;
    *remaining -= count * entryBytes;
    return true;
}

// Every count is non-negative and every section fits in the bytes after the
// header, read back to back, checked before anything is allocated or read.
ModelLoadStatus checkSections(const Md2Model* model, const ByteReader& r, int compressed, int32_t regionFrame,
                              Md2LoadSection* at) {
    *at = MD2_SECTION_HEADER;
    if (model->numSkins < 0 || model->numVertices < 0 || model->numTexCoords < 0 || model->numTriangles < 0 ||
        model->numFrames < 0)
        return MODEL_LOAD_BAD_COUNT;
    int64_t remaining = byteReader::remaining(r);
    *at = MD2_SECTION_SKINS;
    if (!take(&remaining, model->numSkins, kSkinBytes)) return MODEL_LOAD_TOO_SHORT;
    *at = MD2_SECTION_TEX_COORDS;
    if (!take(&remaining, model->numTexCoords, texCoordBytes(compressed))) return MODEL_LOAD_TOO_SHORT;
    *at = MD2_SECTION_TRIANGLES;
    if (!take(&remaining, model->numTriangles, kTriangleBytes)) return MODEL_LOAD_TOO_SHORT;
    *at = MD2_SECTION_FRAMES;
    if (model->numFrames == 0) return MODEL_LOAD_NO_FRAMES;
    if (!take(&remaining, model->numFrames, frameBytes(model, compressed))) return MODEL_LOAD_TOO_SHORT;
    *at = MD2_SECTION_REGION;
    if (regionFrame < 0 || regionFrame >= model->numFrames) return MODEL_LOAD_BAD_REGION_FRAME;
    return MODEL_LOAD_OK;
}

// The four sections the loader reads, in file order as usual: skins, texture
// coordinates, triangles, frames.
struct SectionSpans {
    int64_t start[4];
    int64_t bytes[4];
};

// True when the header's offsets describe the four sections: each one that
// holds entries lies after the header and inside the data, with room for its
// count, and no two of them overlap (the GL commands, which are not read, are
// not looked at). Such a file's sections are read at their offsets, in
// whatever order the file holds them; any other file is read back to back
// from the header's end, as files in the usual order lie. A file in the usual
// order reads the same bytes either way.
bool offsetsDescribeSections(const Md2Model* m, int32_t size, int compressed, SectionSpans* spans) {
    const int64_t counts[4] = {m->numSkins, m->numTexCoords, m->numTriangles, m->numFrames};
    const int64_t entryBytes[4] = {kSkinBytes, texCoordBytes(compressed), kTriangleBytes, frameBytes(m, compressed)};
    const int64_t offsets[4] = {m->offsetSkins, m->offsetTexCoords, m->offsetTriangles, m->offsetFrames};
    if (m->numFrames < 1 || m->numVertices < 0) return false;
    for (int s = 0; s < 4; ++s) {
        if (counts[s] < 0) return false;
        spans->start[s] = offsets[s];
        spans->bytes[s] = 0;
        if (counts[s] == 0) continue;
        if (offsets[s] < kHeaderSize || offsets[s] > size) return false;
        if (!sectionFits(size - offsets[s], counts[s], entryBytes[s])) return false;
        spans->bytes[s] = counts[s] * entryBytes[s];
    }
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            if (spans->bytes[a] == 0 || spans->bytes[b] == 0) continue;
            const bool apart = spans->start[a] + spans->bytes[a] <= spans->start[b] ||
                               spans->start[b] + spans->bytes[b] <= spans->start[a];
            if (!apart) return false;
        }
    return true;
}

// The fifteen header integers after the version, in file order.
void readHeaderFields(Md2Model* model, ByteReader& r) {
    int32_t* fields[] = {&model->skinWidth,    &model->skinHeight,       &model->frameSize,
                         &model->numSkins,     &model->numVertices,      &model->numTexCoords,
                         &model->numTriangles, &model->numGlCommands,    &model->numFrames,
                         &model->offsetSkins,  &model->offsetTexCoords,  &model->offsetTriangles,
                         &model->offsetFrames, &model->offsetGlCommands, &model->offsetEnd};
    for (int32_t* field : fields) *field = byteReader::i32(r);
}

// A load step on its own, at the thread's reader (the exported functions'):
// 1 when the section was read, 0 without a record or data or when the
// section was rejected.
template <typename Read>
int onThreadReader(Md2Model* model, const uint8_t* data, Read read) {
    if (model == nullptr || data == nullptr) return 0;
    ByteReader r = byteReader::threadReader(data);
    const ModelLoadStatus status = read(r);
    byteReader::setThreadReader(r);
    return status == MODEL_LOAD_OK ? 1 : 0;
}

}  // namespace

extern "C" {

int loadMdHeader(Md2Model* model, const uint8_t* data) {
    return onThreadReader(model, data, [model](ByteReader& r) {
        readHeaderFields(model, r);
        return MODEL_LOAD_OK;
    });
}

int loadMdSkin(Md2Model* model, const uint8_t* data) {
    return onThreadReader(model, data, [model](ByteReader& r) { return readSkins(model, r); });
}

int loadMdTexCoord(Md2Model* model, const uint8_t* data, int compressed) {
    return onThreadReader(model, data, [=](ByteReader& r) { return readTexCoords(model, r, compressed); });
}

int loadMdTriangles(Md2Model* model, const uint8_t* data) {
    return onThreadReader(model, data, [model](ByteReader& r) { return readTriangles(model, r); });
}

int loadMdFrames(Md2Model* model, const uint8_t* data, int compressed, int reverseNormal, int regionFrame) {
    return onThreadReader(model, data,
                          [=](ByteReader& r) { return readFrames(model, r, compressed, reverseNormal, regionFrame); });
}

int initMdTexCoordBuffer(Md2Model* model) {
    if (model == nullptr) return 0;
    return buildTexCoordBuffer(model) == MODEL_LOAD_OK ? 1 : 0;
}

ModelLoadStatus md2LoadModelData(Md2Model* model, const uint8_t* data, int32_t size, const Md2LoadOptions* options) {
    if (model == nullptr) return MODEL_LOAD_NULL_ARGUMENT;
    if (options == nullptr) return report(model, MODEL_LOAD_NULL_ARGUMENT, MD2_SECTION_HEADER);
    ByteReader r = byteReader::over(data, data == nullptr ? 0 : size);
    const ModelLoadStatus status = md2LoadModelFrom(model, &r, options);
    byteReader::setThreadReader(r);
    return status;
}

ModelLoadStatus md2LoadModelFrom(Md2Model* model, ByteReader* reader, const Md2LoadOptions* options) {
    if (model == nullptr) return MODEL_LOAD_NULL_ARGUMENT;
    if (options == nullptr || reader == nullptr) return report(model, MODEL_LOAD_NULL_ARGUMENT, MD2_SECTION_HEADER);
    ByteReader& r = *reader;
    if (r.data == nullptr) r.size = 0;
    if (byteReader::remaining(r) < 4) return report(model, MODEL_LOAD_TOO_SHORT, MD2_SECTION_HEADER);
    model->ident = byteReader::i32(r);
    if (model->ident != kMagic) return report(model, MODEL_LOAD_BAD_MAGIC, MD2_SECTION_HEADER);
    if (byteReader::remaining(r) < 4) return report(model, MODEL_LOAD_TOO_SHORT, MD2_SECTION_HEADER);
    model->version = byteReader::i32(r);
    if (model->version != kVersion) return report(model, MODEL_LOAD_BAD_VERSION, MD2_SECTION_HEADER);
    if (byteReader::remaining(r) < kHeaderSize - 8) return report(model, MODEL_LOAD_TOO_SHORT, MD2_SECTION_HEADER);
    readHeaderFields(model, r);

    const int compressed = options->compressed != 0;
    Md2LoadSection at = MD2_SECTION_HEADER;
    ModelLoadStatus status = MODEL_LOAD_OK;
    SectionSpans spans;
    // Offsets are relative to the start of the data, where the header is.
    const bool atOffsets = r.position == kHeaderSize && offsetsDescribeSections(model, r.size, compressed, &spans);
    if (atOffsets) {
        if (options->regionFrame < 0 || options->regionFrame >= model->numFrames)
            return report(model, MODEL_LOAD_BAD_REGION_FRAME, MD2_SECTION_REGION);
    } else if ((status = checkSections(model, r, compressed, options->regionFrame, &at)) != MODEL_LOAD_OK) {
        return report(model, status, at);
    }
    // Before each section: its offset, or (back to back) where the last one ended.
    auto seek = [&](int section) {
        if (atOffsets) r.position = static_cast<int32_t>(spans.start[section]);
    };

    seek(0);
    if ((status = readSkins(model, r)) != MODEL_LOAD_OK) return report(model, status, MD2_SECTION_SKINS);
    seek(1);
    if ((status = readTexCoords(model, r, compressed)) != MODEL_LOAD_OK)
        return report(model, status, MD2_SECTION_TEX_COORDS);
    seek(2);
    if ((status = readTriangles(model, r)) != MODEL_LOAD_OK) return report(model, status, MD2_SECTION_TRIANGLES);
    seek(3);
    status = readFrames(model, r, compressed, options->reverseNormal, options->regionFrame);
    if (status != MODEL_LOAD_OK) return report(model, status, MD2_SECTION_FRAMES);

    model->dirtFlag = 1;
    model->boundsDirtFlag = 1;
    // One element more than numVertices: the fills read each row as four
    // floats, the last one included.
    model->currentVertices = allocZeroed<vector3f>(static_cast<int64_t>(model->numVertices) + 1);
    model->currentNormals = allocZeroed<vector3f>(static_cast<int64_t>(model->numVertices) + 1);
    if (model->currentVertices == nullptr || model->currentNormals == nullptr)
        return report(model, MODEL_LOAD_OUT_OF_MEMORY, MD2_SECTION_BUFFERS);
    if ((status = buildTexCoordBuffer(model)) != MODEL_LOAD_OK) return report(model, status, MD2_SECTION_BUFFERS);
    model->shadowHeight = 0.5f;
    model->shadowColorScale = 0.8f;
    model->shadowAlphaScale = 1.0f;
    if (!initMdShadowColorBuffer(model, options->enableShadow))
        return report(model, MODEL_LOAD_OUT_OF_MEMORY, MD2_SECTION_BUFFERS);
    return report(model, MODEL_LOAD_OK, MD2_SECTION_NONE);
}

void md2UseAvx2Decode(int enable) {
#if defined(MODEL_MD2_AVX2_DECODE)
    gMd2Avx2 = enable ? -1 : 0;
#else
    (void)enable;
#endif
}

const char* md2LoadSectionName(int32_t section) {
    switch (section) {
        case MD2_SECTION_NONE: return "none";
        case MD2_SECTION_HEADER: return "header";
        case MD2_SECTION_SKINS: return "skins";
        case MD2_SECTION_TEX_COORDS: return "texture coordinates";
        case MD2_SECTION_TRIANGLES: return "triangles";
        case MD2_SECTION_FRAMES: return "frames";
        case MD2_SECTION_REGION: return "region frame";
        case MD2_SECTION_BUFFERS: return "render buffers";
        default: return "unknown";
    }
}

}  // extern "C"
