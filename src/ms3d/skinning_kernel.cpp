// SPDX-License-Identifier: Apache-2.0
// The per-frame skinning kernel (see skinning_kernel.h), on the cache that
// skinning_cache.cpp built.
//
// Vertices that name the same joints (the same count, the same joints in the
// same order) are skinned four at a time, one vertex per lane: every lane
// performs, in the same order, exactly the scalar operations of the
// definition for its own vertex, and the pose matrix elements, the same for
// all four, are broadcast. Distinct corner normals are batched the same way.
// A second pass in vertex order applies the scales and folds the box and the
// floor, so every comparison happens in the defined order.
#include "ms3d/skinning_kernel.h"

#include <cmath>
#include <cstring>

#include "math/box.h"
#include "math/corners.h"
#include "math/kernel_forms.h"
#include "math/lanes4.h"
#include "ms3d/skinning_cache_layout.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

using namespace lanes4;
using skin::Batch;
using skin::Terms;

namespace {

// One batch of positions (kTranslate) or normals with N influences, each lane
// the operations of transformVertex (or transformNormal) for its own item, in
// their order.
template <int N, bool kTranslate>
inline void skinBatch(const Batch& b, const Terms* t, const f4 (*pose)[12], f4 out[4]) {
    f4 ox = f4splat(0.0f), oy = ox, oz = ox;
    for (int i = 0; i < N; ++i) {
        const f4* a = pose[b.joint[i]];
        f4 qx = (t[i].tx * a[0] + t[i].ty * a[1]) + t[i].tz * a[2];
        f4 qy = (t[i].tx * a[4] + t[i].ty * a[5]) + t[i].tz * a[6];
        f4 qz = (t[i].tx * a[8] + t[i].ty * a[9]) + t[i].tz * a[10];
        if (kTranslate) {
            qx = qx + a[3];
            qy = qy + a[7];
            qz = qz + a[11];
        }
        ox = ox + t[i].w * qx;
        oy = oy + t[i].w * qy;
        oz = oz + t[i].w * qz;
    }
    f4transpose3(ox, oy, oz, out);
}

// One batch of any influence count.
template <bool kTranslate>
inline void skinOneBatch(const Batch& b, const Terms* t, const f4 (*pose)[12], f4* out) {
    f4 r[4];
    switch (b.count) {
        case 1: skinBatch<1, kTranslate>(b, t, pose, r); break;
        case 2: skinBatch<2, kTranslate>(b, t, pose, r); break;
        case 3: skinBatch<3, kTranslate>(b, t, pose, r); break;
        default: skinBatch<4, kTranslate>(b, t, pose, r); break;
    }
    for (int l = 0; l < b.lanes; ++l) out[b.item[l]] = r[l];
}

// The plain form: one batch after the other.
template <bool kTranslate>
void skinBatchesPlain(const Batch* batches, int32_t count, const Terms* terms, const f4 (*pose)[12], f4* out) {
    for (int32_t bi = 0; bi < count; ++bi) skinOneBatch<kTranslate>(batches[bi], terms + batches[bi].first, pose, out);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MODEL_MS3D_AVX2_SKIN 1

inline bool sameJoints(const Batch& a, const Batch& b) {
    if (a.count != b.count) return false;
    for (int i = 0; i < a.count; ++i)
        if (a.joint[i] != b.joint[i]) return false;
    return true;
}

// Two batches with the same joints in eight lanes (lanes 0 to 3 the first,
// 4 to 7 the second): the 256-bit forms of skinBatch's operations, in its
// order, so that every lane computes exactly what skinBatch computes for it.
template <int N, bool kTranslate>
__attribute__((target("avx2"))) inline void skinBatchPair(const Batch& b, const Terms* t0, const Terms* t1,
                                                          const f4 (*pose)[12], f4 lo[4], f4 hi[4]) {
    __m256 ox = _mm256_setzero_ps(), oy = ox, oz = ox;
    for (int i = 0; i < N; ++i) {
        // Each pose element is held in all four lanes: broadcast its first.
        const float* a = reinterpret_cast<const float*>(pose[b.joint[i]]);
        const __m256 tx = _mm256_set_m128(t1[i].tx, t0[i].tx);
        const __m256 ty = _mm256_set_m128(t1[i].ty, t0[i].ty);
        const __m256 tz = _mm256_set_m128(t1[i].tz, t0[i].tz);
        const __m256 w = _mm256_set_m128(t1[i].w, t0[i].w);
        __m256 qx = _mm256_add_ps(
            _mm256_add_ps(_mm256_mul_ps(tx, _mm256_broadcast_ss(a + 0)), _mm256_mul_ps(ty, _mm256_broadcast_ss(a + 4))),
            _mm256_mul_ps(tz, _mm256_broadcast_ss(a + 8)));
        __m256 qy = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(tx, _mm256_broadcast_ss(a + 16)),
                                                _mm256_mul_ps(ty, _mm256_broadcast_ss(a + 20))),
                                  _mm256_mul_ps(tz, _mm256_broadcast_ss(a + 24)));
        __m256 qz = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(tx, _mm256_broadcast_ss(a + 32)),
                                                _mm256_mul_ps(ty, _mm256_broadcast_ss(a + 36))),
                                  _mm256_mul_ps(tz, _mm256_broadcast_ss(a + 40)));
        if (kTranslate) {
            qx = _mm256_add_ps(qx, _mm256_broadcast_ss(a + 12));
            qy = _mm256_add_ps(qy, _mm256_broadcast_ss(a + 28));
            qz = _mm256_add_ps(qz, _mm256_broadcast_ss(a + 44));
        }
        ox = _mm256_add_ps(ox, _mm256_mul_ps(w, qx));
        oy = _mm256_add_ps(oy, _mm256_mul_ps(w, qy));
        oz = _mm256_add_ps(oz, _mm256_mul_ps(w, qz));
    }
    f4transpose3(_mm256_castps256_ps128(ox), _mm256_castps256_ps128(oy), _mm256_castps256_ps128(oz), lo);
    f4transpose3(_mm256_extractf128_ps(ox, 1), _mm256_extractf128_ps(oy, 1), _mm256_extractf128_ps(oz, 1), hi);
}

// Two neighbouring batches with the same joints at once (the sort puts
// batches of equal joints side by side), any other batch alone. The loop is
// compiled for AVX2 itself so that skinBatchPair is inlined into it.
template <bool kTranslate>
__attribute__((target("avx2"))) void skinBatchesAvx2(const Batch* batches, int32_t count, const Terms* terms,
                                                     const f4 (*pose)[12], f4* out) {
    int32_t bi = 0;
    while (bi < count) {
        const Batch& b = batches[bi];
        if (bi + 1 < count && sameJoints(b, batches[bi + 1])) {
            const Batch& c = batches[bi + 1];
            f4 lo[4], hi[4];
            switch (b.count) {
                case 1: skinBatchPair<1, kTranslate>(b, terms + b.first, terms + c.first, pose, lo, hi); break;
                case 2: skinBatchPair<2, kTranslate>(b, terms + b.first, terms + c.first, pose, lo, hi); break;
                case 3: skinBatchPair<3, kTranslate>(b, terms + b.first, terms + c.first, pose, lo, hi); break;
                default: skinBatchPair<4, kTranslate>(b, terms + b.first, terms + c.first, pose, lo, hi); break;
            }
            for (int l = 0; l < b.lanes; ++l) out[b.item[l]] = lo[l];
            for (int l = 0; l < c.lanes; ++l) out[c.item[l]] = hi[l];
            bi += 2;
        } else {
            skinOneBatch<kTranslate>(b, terms + b.first, pose, out);
            bi += 1;
        }
    }
}
#endif

// The forms of the batch kernel, the plain one first: positions (with the
// pose's translation) and distinct normals. On AArch64 the plain form is NEON
// code already (math/lanes4.h's values are NEON registers there); a NEON form
// that pairs batches as the AVX2 one does was measured to execute more
// instructions than it (under qemu: 443k against 405k per frame of the
// four-influence Wuson), so it has none.
struct SkinForm {
    kernelforms::Isa isa;
    void (*positions)(const Batch*, int32_t, const Terms*, const f4 (*)[12], f4*);
    void (*normals)(const Batch*, int32_t, const Terms*, const f4 (*)[12], f4*);
};

const SkinForm kSkinForms[] = {
    {kernelforms::PLAIN, skinBatchesPlain<true>, skinBatchesPlain<false>},
#if defined(MODEL_MS3D_AVX2_SKIN)
    {kernelforms::AVX2, skinBatchesAvx2<true>, skinBatchesAvx2<false>},
#endif
};

// The form the fills use: the widest the processor runs, chosen once.
const SkinForm& skinForm() {
    static const SkinForm& chosen = kernelforms::widest(kSkinForms);
    return chosen;
}

// Lays out this fill's pose matrices, each element in all four lanes.
void preparePose(const MsSkinCache* c, MsSkinScratch* s, const MsPoseState* pose) {
    const uint8_t* at = reinterpret_cast<const uint8_t*>(pose->poseGlobal);
    for (int32_t j = 0; j < c->numJoints; ++j, at += pose->poseStride) {
        const float(*a)[4] = reinterpret_cast<const matrix3x4*>(at)->m;
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 4; ++k) s->pose[j][4 * r + k] = f4splat(a[r][k]);
    }
}

// The distinct corner normals of the current pose (preparePose done).
void skinNormals(const MsSkinCache* c, MsSkinScratch* s, const MsPoseState* pose) {
    s->normalsFresh = 1;
    if (c->passThrough) return;  // the corners' normals are read from uniqueNormal
    const bool bindPose = pose->currentFrame < 0.0f;
    for (int32_t u = 0; u < c->numUnique; ++u)
        if (bindPose || c->count[c->uniqueVertex[u]] == 0) s->outNrm[u] = f4load3(c->uniqueNormal[u]);
    if (!bindPose) skinForm().normals(c->nrmBatch, c->numNrmBatches, c->nrmTerms, s->pose, s->outNrm);
}

// One group's corners: each one's vertex and distinct normal, and the
// positions (scaled, four floats per vertex) and normals of this fill.
struct Corners {
    const uint16_t* vertex;
    const uint32_t* normalOf;
    const f4* raw;
    const f4* normal;
    int32_t count;
};

// Streams that do not share memory: four corners at a time into three
// four-float stores per stream (math/corners.h), the rest one by one.
template <bool kNormals, bool kShadow>
void writeCorners(const Corners& k, float* vertices, float* normals, float* shadow) {
    int32_t i = 0;
    for (; i + 4 <= k.count; i += 4) {
        const f4 p0 = k.raw[k.vertex[i]], p1 = k.raw[k.vertex[i + 1]];
        const f4 p2 = k.raw[k.vertex[i + 2]], p3 = k.raw[k.vertex[i + 3]];
        f4store4x3(vertices + 3 * i, p0, p1, p2, p3);
        if (kShadow) f4store4x3(shadow + 3 * i, p0, p1, p2, p3);
        if (kNormals)
            f4store4x3(normals + 3 * i, k.normal[k.normalOf[i]], k.normal[k.normalOf[i + 1]],
                       k.normal[k.normalOf[i + 2]], k.normal[k.normalOf[i + 3]]);
    }
    for (; i < k.count; ++i) {
        const f4 p = k.raw[k.vertex[i]];
        f4store3(vertices + 3 * i, p);
        if (kShadow) f4store3(shadow + 3 * i, p);
        if (kNormals) f4store3(normals + 3 * i, k.normal[k.normalOf[i]]);
    }
}

// writeCorners for the streams present.
void writeStreams(const Corners& k, bool withNormals, float* vertices, float* normals, float* shadow) {
    if (withNormals) {
        if (shadow)
            writeCorners<true, true>(k, vertices, normals, shadow);
        else
            writeCorners<true, false>(k, vertices, normals, shadow);
    } else {
        if (shadow)
            writeCorners<false, true>(k, vertices, normals, shadow);
        else
            writeCorners<false, false>(k, vertices, normals, shadow);
    }
}

}  // namespace

extern "C" {

void ms3dSkinVerticesCached(const Ms3dModel* model, const MsSkinCache* c, MsSkinScratch* s, MsPoseState* pose,
                            const MsFillOptions* options) {
    const float scaleX = options->scaleX;
    const float scaleY = options->scaleY;
    const bool bindPose = pose->currentFrame < 0.0f;
    const Ms3dVertex* vertices = model->vertices;
    vector3f* skinned = pose->skinnedVertices;
    const int32_t numVertices = model->numVertices;

    if (!bindPose) {
        preparePose(c, s, pose);
        skinForm().positions(c->posBatch, c->numPosBatches, c->posTerms, s->pose, s->raw);
    }

    // Scales, box and floor in vertex order, with the defined comparisons,
    // lane by lane: lanes 0 to 2 of `low` are the box minimum, lane 3 the
    // floor (fed with y); `high` is the box maximum. A skinned position is an
    // arithmetic result, never a signalling NaN, so its unscaled axes may be
    // multiplied by 1; a position taken as loaded is scaled axis by axis.
    const float fx = scaleX > 0.0f ? scaleX : 1.0f;
    const float fy = scaleY > 0.0f ? scaleY : 1.0f;
    const f4 factor = f4make(fx, fy, 1.0f, 1.0f);
    const bool folding = pose->boundsDirtFlag != 0;
    // The defined start: the box as it stands (re-seeded, as the load seeded
    // it, or as an unfinished fill left it) and the floor's seed. The fold
    // starts from the empty box where these are seeds (math/box.h).
    const f4 seededLow = f4make(pose->boundsMin.x, pose->boundsMin.y, pose->boundsMin.z, 65535.0f);
    const f4 seededHigh = f4make(pose->boundsMax.x, pose->boundsMax.y, pose->boundsMax.z, 0.0f);
    f4 low = f4make(box::emptyLow(pose->boundsMin.x, 99999.0f, 65535.0f),
                    box::emptyLow(pose->boundsMin.y, 99999.0f, 65535.0f),
                    box::emptyLow(pose->boundsMin.z, 99999.0f, 65535.0f), INFINITY);
    f4 high = f4make(box::emptyHigh(pose->boundsMax.x, 99999.0f, 65535.0f),
                     box::emptyHigh(pose->boundsMax.y, 99999.0f, 65535.0f),
                     box::emptyHigh(pose->boundsMax.z, 99999.0f, 65535.0f), 0.0f);
    // The scaled position also stays in raw (four floats per vertex), which
    // the corners are copied from.
    f4* raw = s->raw;
    const uint8_t* count = c->count;
    auto position = [&](int32_t v) {
        f4 p;
        if (bindPose || count[v] == 0) {
            float p0 = vertices[v].vertex[0], p1 = vertices[v].vertex[1];
            if (scaleX > 0.0f) p0 = scaleX * p0;
            if (scaleY > 0.0f) p1 = scaleY * p1;
            p = f4make(p0, p1, vertices[v].vertex[2], 0.0f);
        } else {
            p = raw[v] * factor;
        }
        raw[v] = p;
        return f4withYInW(p);
    };
    // Any product with 0 that is not 0 (a NaN) marks a coordinate that is not
    // finite.
    f4 unordered = f4splat(0.0f);
    if (numVertices < 64) {
        for (int32_t v = 0; v < numVertices; ++v) {
            const f4 q = position(v);
            box::foldLowFirst(low, high, q);
            unordered = unordered + q * f4splat(0.0f);
        }
    } else {
        // Four contiguous runs folded side by side (each fold depends on the
        // one before, so one run alone waits on it), then joined in order
        // (math/box.h): the bits of the fold in vertex order unless a position
        // is NaN, when the whole box is folded again vertex by vertex below.
        const int32_t run = numVertices / 4;
        f4 low1 = f4splat(INFINITY), low2 = low1, low3 = low1;
        f4 high1 = f4splat(-INFINITY), high2 = high1, high3 = high1;
        for (int32_t i = 0; i < run; ++i) {
            const f4 q0 = position(i), q1 = position(run + i), q2 = position(2 * run + i), q3 = position(3 * run + i);
            box::foldLowFirst(low, high, q0);
            box::foldLowFirst(low1, high1, q1);
            box::foldLowFirst(low2, high2, q2);
            box::foldLowFirst(low3, high3, q3);
            unordered = unordered + (q0 + q1 + q2 + q3) * f4splat(0.0f);
        }
        for (int32_t v = 4 * run; v < numVertices; ++v) {
            const f4 q = position(v);
            box::foldLowFirst(low3, high3, q);
            unordered = unordered + q * f4splat(0.0f);
        }
        box::joinLowFirst(low, high, low1, high1);
        box::joinLowFirst(low, high, low2, high2);
        box::joinLowFirst(low, high, low3, high3);
    }
    // A coordinate that is not finite: the fold from the defined start, vertex
    // by vertex. Otherwise an axis (or the floor) that no vertex entered keeps
    // its start.
    bool finite = true;
    for (int k = 0; k < 4; ++k) finite = finite && f4lane(unordered, k) == 0.0f;
    if (!finite) {
        low = seededLow;
        high = seededHigh;
        for (int32_t v = 0; v < numVertices; ++v) box::foldLowFirst(low, high, f4withYInW(raw[v]));
    } else if (numVertices == 0) {
        low = seededLow;
        high = seededHigh;
    }
    // skinnedVertices: four floats at a time, the next vertex overwriting the
    // fourth; the last vertex as three.
    if (skinned != nullptr) {
        for (int32_t v = 0; v + 1 < numVertices; ++v) f4store(&skinned[v].x, raw[v]);
        if (numVertices > 0) f4store3(&skinned[numVertices - 1].x, raw[numVertices - 1]);
    }
    if (folding) {
        pose->boundsMin = vector3f{f4lane(low, 0), f4lane(low, 1), f4lane(low, 2)};
        pose->boundsMax = vector3f{f4lane(high, 0), f4lane(high, 1), f4lane(high, 2)};
    }
    pose->floorY = f4lane(low, 3);

    s->normalsFresh = 0;
    if (options->enableNormal) skinNormals(c, s, pose);
}

void ms3dFillGroupCached(const Ms3dModel* model, const MsSkinCache* c, MsSkinScratch* s, const MsPoseState* pose,
                         const MsFillOptions* options, int32_t group, float* vertices, float* normals, float* shadow) {
    const Ms3dGroup* g = &model->groups[group];
    if (options->enableShadow == 0) shadow = nullptr;
    const bool withNormals = options->enableNormal != 0;
    if (withNormals && !s->normalsFresh) {
        if (!(pose->currentFrame < 0.0f)) preparePose(c, s, pose);
        skinNormals(c, s, pose);
    }
    const int32_t numCorners = 3 * g->numTriangles;
    if (numCorners == 0) return;
    const uint32_t first = c->groupStart[group];
    const Corners k = {c->cornerVertex + first, c->passThrough ? nullptr : c->cornerUnique + first, s->raw, s->outNrm,
                       numCorners};
    // The normal of corner i of the group.
    auto normalAt = [&](int32_t i) {
        return c->passThrough ? f4load3(c->uniqueNormal[first + static_cast<uint32_t>(i)]) : k.normal[k.normalOf[i]];
    };
    using corner::overlaps;
    const int64_t floats = 3 * static_cast<int64_t>(numCorners);
    const bool apart = !(withNormals && overlaps(vertices, normals, floats)) &&
                       !(shadow && overlaps(vertices, shadow, floats)) &&
                       !(shadow && withNormals && overlaps(normals, shadow, floats));
    if (!apart) {
        // Corner by corner in the defined order: normal, position, shadow copy.
        for (int32_t i = 0; i < numCorners; ++i) {
            const f4 p = k.raw[k.vertex[i]];
            if (withNormals) f4store3(normals + 3 * i, normalAt(i));
            f4store3(vertices + 3 * i, p);
            if (shadow) f4store3(shadow + 3 * i, p);
        }
        return;
    }
    if (withNormals && c->passThrough) {
        // The streams do not share memory: the normals are the loaded ones,
        // in corner order.
        std::memcpy(normals, c->uniqueNormal[first], 12u * static_cast<uint32_t>(numCorners));
        writeStreams(k, false, vertices, normals, shadow);
    } else {
        writeStreams(k, withNormals, vertices, normals, shadow);
    }
}

int32_t ms3dSkinFormCount(void) { return static_cast<int32_t>(sizeof kSkinForms / sizeof kSkinForms[0]); }

int32_t ms3dSkinFormIsa(int32_t form) { return kSkinForms[form].isa; }

int32_t ms3dSkinDistinctNormals(const MsSkinCache* cache) { return cache->passThrough ? 0 : cache->numUnique; }

void ms3dSkinWithForm(int32_t form, const MsSkinCache* c, MsSkinScratch* s, const MsPoseState* pose,
                      float (*positions)[4], float (*normals)[4]) {
    const SkinForm& k = kSkinForms[form];
    const int32_t unique = ms3dSkinDistinctNormals(c);
    preparePose(c, s, pose);
    std::memset(s->raw, 0xFF, sizeof(f4) * static_cast<size_t>(c->numVertices));
    k.positions(c->posBatch, c->numPosBatches, c->posTerms, s->pose, s->raw);
    std::memcpy(positions, s->raw, sizeof(f4) * static_cast<size_t>(c->numVertices));
    if (unique > 0) {
        std::memset(s->outNrm, 0xFF, sizeof(f4) * static_cast<size_t>(unique));
        k.normals(c->nrmBatch, c->numNrmBatches, c->nrmTerms, s->pose, s->outNrm);
        std::memcpy(normals, s->outNrm, sizeof(f4) * static_cast<size_t>(unique));
    }
    s->normalsFresh = 0;
}

void ms3dFillIndexedCached(const MsSkinCache* c, MsSkinScratch* s, const MsPoseState* pose,
                           const MsFillOptions* options, const uint16_t* vertexOf, const uint32_t* normalOf,
                           int32_t count, float* vertices, float* normals, float* shadow) {
    if (options->enableShadow == 0) shadow = nullptr;
    const bool withNormals = options->enableNormal != 0;
    if (withNormals && !s->normalsFresh) {
        if (!(pose->currentFrame < 0.0f)) preparePose(c, s, pose);
        skinNormals(c, s, pose);
    }
    if (count == 0) return;
    using corner::overlaps;
    const int64_t floats = 3 * static_cast<int64_t>(count);
    const bool apart = !(withNormals && overlaps(vertices, normals, floats)) &&
                       !(shadow && overlaps(vertices, shadow, floats)) &&
                       !(shadow && withNormals && overlaps(normals, shadow, floats));
    if (!apart || (withNormals && c->passThrough)) {
        // Vertex by vertex in the order of the corner fill: normal, position,
        // shadow copy (the loaded normals of a model that no joint moves are
        // rows of three floats).
        for (int32_t i = 0; i < count; ++i) {
            const f4 p = s->raw[vertexOf[i]];
            if (withNormals)
                f4store3(normals + 3 * i,
                         c->passThrough ? f4load3(c->uniqueNormal[normalOf[i]]) : s->outNrm[normalOf[i]]);
            f4store3(vertices + 3 * i, p);
            if (shadow) f4store3(shadow + 3 * i, p);
        }
        return;
    }
    writeStreams(Corners{vertexOf, normalOf, s->raw, s->outNrm, count}, withNormals, vertices, normals, shadow);
}

}  // extern "C"
