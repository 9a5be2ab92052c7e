// SPDX-License-Identifier: Apache-2.0
// Frame interpolation and the render fill: blend the two frames around the
// current position into currentVertices / currentNormals (one pass over the
// vertices), then scatter them per triangle corner into the output streams
// (one pass over the corners). Nothing is allocated.
#include "md2/md2_model.h"

#include "math/box.h"
#include "math/corners.h"
#include "math/lanes4.h"

namespace {

// Row v of the pose into element `at` of every requested stream.
template <bool kShadow, bool kNormal, bool kBack>
inline void scatterRow(const vector3f* __restrict positions, const vector3f* __restrict normals, int32_t v, int32_t at,
                       float* vertex, float* normal, float* shadow, float* back, float h2) {
    const vector3f p = positions[v];
    vertex[at] = p.x;
    vertex[at + 1] = p.y;
    vertex[at + 2] = p.z;
    if (kShadow) {
        shadow[at] = p.x;
        shadow[at + 1] = h2 - p.y;
        shadow[at + 2] = p.z;
    }
    if (kNormal) {
        const vector3f q = normals[v];
        normal[at] = q.x;
        normal[at + 1] = q.y;
        normal[at + 2] = q.z;
        if (kBack) {
            back[at] = -q.x;
            back[at + 1] = -q.y;
            back[at + 2] = -q.z;
        }
    }
}

// One pass over the triangle corners, writing every requested stream; the
// stream choice is made once per call, outside the loop.
template <bool kShadow, bool kNormal, bool kBack>
void scatterCorners(const Md2Model* model, const Md2PoseState* pose, float* vertex, float* normal, float* shadow,
                    float* back, float h) {
    const float h2 = h + h;
    const Md2Triangle* __restrict triangles = model->triangles;
    const int32_t n = model->numTriangles;
    for (int32_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            scatterRow<kShadow, kNormal, kBack>(pose->currentVertices, pose->currentNormals,
                                                triangles[i].vertexIndex[k], 9 * i + 3 * k, vertex, normal, shadow,
                                                back, h2);
}

// The same per distinct vertex: vertex i from row vertexOf[i].
template <bool kShadow, bool kNormal, bool kBack>
void scatterIndexed(const Md2PoseState* pose, const int32_t* vertexOf, int32_t count, float* vertex, float* normal,
                    float* shadow, float* back, float h) {
    const float h2 = h + h;
    for (int32_t i = 0; i < count; ++i)
        scatterRow<kShadow, kNormal, kBack>(pose->currentVertices, pose->currentNormals, vertexOf[i], 3 * i, vertex,
                                            normal, shadow, back, h2);
}

// ---- four floats at a time (math/lanes4.h) ------------------------------
// Lane by lane the same operations as the scalar loops, so the same bits.

using lanes4::f4;

// out[i] = b[i] + t * (a[i] - b[i]) over count floats.
inline void blendLanes(float* out, const float* a, const float* b, float t, int32_t count) {
    using namespace lanes4;
    int32_t i = 0;
    const f4 tv = f4splat(t);
    for (; i + 4 <= count; i += 4) {
        const f4 av = f4load(a + i), bv = f4load(b + i);
        f4store(out + i, bv + tv * (av - bv));
    }
    for (; i < count; ++i) out[i] = b[i] + t * (a[i] - b[i]);
}

// Blended positions of `vertices` vertices, x multiplied by sx, y by sy and z
// by sz: twelve floats (four vertices) per step, with the factors laid out to
// match.
inline void blendScaled(float* out, const float* a, const float* b, float t, float sx, float sy, float sz,
                        int32_t vertices) {
    using namespace lanes4;
    const int32_t count = 3 * vertices;
    const f4 tv = f4splat(t);
    const f4 m0 = f4make(sx, sy, sz, sx), m1 = f4make(sy, sz, sx, sy), m2 = f4make(sz, sx, sy, sz);
    int32_t i = 0;
    for (; i + 12 <= count; i += 12) {
        const f4 a0 = f4load(a + i), a1 = f4load(a + i + 4), a2 = f4load(a + i + 8);
        const f4 b0 = f4load(b + i), b1 = f4load(b + i + 4), b2 = f4load(b + i + 8);
        f4store(out + i, m0 * (b0 + tv * (a0 - b0)));
        f4store(out + i + 4, m1 * (b1 + tv * (a1 - b1)));
        f4store(out + i + 8, m2 * (b2 + tv * (a2 - b2)));
    }
    for (; i < count; i += 3) {
        out[i] = sx * (b[i] + t * (a[i] - b[i]));
        out[i + 1] = sy * (b[i + 1] + t * (a[i + 1] - b[i + 1]));
        out[i + 2] = sz * (b[i + 2] + t * (a[i + 2] - b[i + 2]));
    }
}

#if MODEL_LANES4_NATIVE
// The streams of fillFrameBuffer when none shares memory with another: each
// row read as one four-float value, four triangles' corners packed into nine
// four-float stores per stream by moves; the triangles past the last multiple
// of four written three floats at a time. Shadow corners are the position
// with lane 1 replaced by h2 - y (the same subtraction), back normals the
// normal with every sign bit flipped (what unary minus does).
template <bool kShadow, bool kNormal, bool kBack>
void scatterPacked(const Md2Model* model, const Md2PoseState* pose, float* vertex, float* normal, float* shadow,
                   float* back, float h) {
    using namespace lanes4;
    typedef int i4 __attribute__((vector_size(16)));
    const int32_t n = model->numTriangles;
    const Md2Triangle* tri = model->triangles;
    // Both arrays hold one element more than numVertices (the loader pads
    // them), so every row reads as four floats in bounds.
    const float* pos = &pose->currentVertices[0].x;
    const float* nrm = &pose->currentNormals[0].x;
    const float h2 = h + h;
    const f4 h2v = f4make(0.0f, h2, 0.0f, 0.0f);
    const i4 yLane = {0, -1, 0, 0};
    const i4 signs = {static_cast<int>(0x80000000u), static_cast<int>(0x80000000u), static_cast<int>(0x80000000u),
                      static_cast<int>(0x80000000u)};
    auto mirror = [&](const f4& p) { return (f4)(((i4)p & ~yLane) | ((i4)(h2v - p) & yLane)); };
    auto negate = [&](const f4& q) { return (f4)((i4)q ^ signs); };
    int32_t i = 0;
    const int32_t* corners = tri[0].vertexIndex;
    // Corner c of the run: triangle c / 3, vertex c % 3 (six int32 per
    // triangle).
    auto index = [&](int32_t c) { return corners[6 * (c / 3) + c % 3]; };
    for (; i + 4 <= n; i += 4, corners += 24) {
        for (int32_t c = 0; c < 12; c += 4) {
            const int32_t a = 3 * index(c), b = 3 * index(c + 1), d = 3 * index(c + 2), e = 3 * index(c + 3);
            const int32_t at = 9 * i + 3 * c;
            const f4 p0 = f4load(pos + a), p1 = f4load(pos + b), p2 = f4load(pos + d), p3 = f4load(pos + e);
            f4store4x3(vertex + at, p0, p1, p2, p3);
            if (kShadow) f4store4x3(shadow + at, mirror(p0), mirror(p1), mirror(p2), mirror(p3));
            if (kNormal) {
                const f4 q0 = f4load(nrm + a), q1 = f4load(nrm + b), q2 = f4load(nrm + d), q3 = f4load(nrm + e);
                f4store4x3(normal + at, q0, q1, q2, q3);
                if (kBack) f4store4x3(back + at, negate(q0), negate(q1), negate(q2), negate(q3));
            }
        }
    }
    for (; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            const int32_t v = 3 * tri[i].vertexIndex[k];
            const int32_t at = 9 * i + 3 * k;
            const f4 p = f4load(pos + v);
            f4store3(vertex + at, p);
            if (kShadow) f4store3(shadow + at, mirror(p));
            if (kNormal) {
                const f4 q = f4load(nrm + v);
                f4store3(normal + at, q);
                if (kBack) f4store3(back + at, negate(q));
            }
        }
    }
}

// True when two of the present streams (9 floats per triangle each) share
// memory: they must then be written corner by corner in the defined order.
bool streamsOverlap(const float* const streams[4], int64_t floats) {
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            if (corner::overlaps(streams[a], streams[b], floats)) return true;
    return false;
}
#endif

}  // namespace

extern "C" {

int md2FramesDecoded(const Md2Model* model) {
    // The current-frame arrays are allocated only once every frame decoded.
    return model->currentVertices != nullptr && model->currentNormals != nullptr && model->frames != nullptr &&
           model->numFrames >= 1;
}

Md2FrameChoice md2ChooseFrames(const Md2Model* model, float position) {
    Md2FrameChoice choice;
    const int32_t last = model->numFrames - 1;
    if (position >= static_cast<float>(model->numFrames)) {
        // Beyond the frames: the last frame alone, as at the last frame itself.
        choice.a = &model->frames[last];
        choice.b = nullptr;
        choice.t = 1.0f;
        return choice;
    }
    if (!(position > -1.0f)) {
        // Index below 0, or NaN: frame 0 alone.
        choice.a = &model->frames[0];
        choice.b = nullptr;
        choice.t = 1.0f;
        return choice;
    }
    const int32_t i = static_cast<int32_t>(position);
    choice.a = &model->frames[i];
    choice.b = i + 1 < model->numFrames ? &model->frames[i + 1] : nullptr;
    choice.t = (1.0f - position) + static_cast<float>(i);
    return choice;
}

Md2PoseState md2RecordPose(const Md2Model* model) {
    Md2PoseState pose;
    pose.currentVertices = model->currentVertices;
    pose.currentNormals = model->currentNormals;
    pose.boundsMin = model->boundsMin;
    pose.boundsMax = model->boundsMax;
    pose.sphereCenter = model->sphereCenter;
    pose.sphereRadius = model->sphereRadius;
    return pose;
}

void md2StoreRecordBounds(Md2Model* model, const Md2PoseState* pose) {
    model->boundsMin = pose->boundsMin;
    model->boundsMax = pose->boundsMax;
    model->sphereCenter = pose->sphereCenter;
    model->sphereRadius = pose->sphereRadius;
}

void md2BlendNormals(const Md2Model* model, Md2PoseState* pose, const Md2FrameChoice* choice) {
    const int32_t nv = model->numVertices;
    vector3f* cn = pose->currentNormals;
    const vector3f* na = choice->a->normals;
    if (choice->b == nullptr) {
        for (int32_t v = 0; v < nv; ++v) cn[v] = na[v];
        return;
    }
    blendLanes(&cn[0].x, &na[0].x, &choice->b->normals[0].x, choice->t, 3 * nv);
}

void md2BlendScaledPositions(const Md2Model* model, Md2PoseState* pose, const Md2FrameChoice* choice, float sx,
                             float sy, float sz) {
    blendScaled(&pose->currentVertices[0].x, &choice->a->vertices[0].x, &choice->b->vertices[0].x, choice->t, sx, sy,
                sz, model->numVertices);
}

void md2BlendBounds(Md2PoseState* pose, const Md2FrameChoice* choice) {
    const Md2Frame* a = choice->a;
    const Md2Frame* b = choice->b;
    if (b == nullptr) {
        vector3fSet(&a->max, &pose->boundsMax);
        vector3fSet(&a->min, &pose->boundsMin);
        return;
    }
    const float t = choice->t;
    const float u = 1.0f - t;
    pose->boundsMax.x = t * a->max.x + u * b->max.x;
    pose->boundsMax.y = t * a->max.y + u * b->max.y;
    pose->boundsMax.z = t * a->max.z + u * b->max.z;
    pose->boundsMin.x = t * a->min.x + u * b->min.x;
    pose->boundsMin.y = t * a->min.y + u * b->min.y;
    pose->boundsMin.z = t * a->min.z + u * b->min.z;
}

void md2SphereFromBounds(Md2PoseState* pose) {
    box::sphereFromBox(pose->boundsMin, pose->boundsMax, &pose->sphereCenter, &pose->sphereRadius);
}

void fillFrameBuffer(Md2Model* model, float* vertex, float* normal, float* shadow, float* back, float h) {
    if (model == nullptr || !md2FramesDecoded(model)) return;
    const Md2PoseState pose = md2RecordPose(model);
    md2ScatterPose(model, &pose, vertex, normal, shadow, back, h);
}

void md2ScatterPose(const Md2Model* model, const Md2PoseState* pose, float* vertex, float* normal, float* shadow,
                    float* back, float h) {
    if (vertex == nullptr || model->numTriangles < 1) return;
    if (normal == nullptr) back = nullptr;
    const int streams = (shadow != nullptr ? 1 : 0) | (normal != nullptr ? 2 : 0) | (back != nullptr ? 4 : 0);
#if MODEL_LANES4_NATIVE
    const float* const all[4] = {vertex, normal, shadow, back};
    if (!streamsOverlap(all, 9 * static_cast<int64_t>(model->numTriangles))) {
        switch (streams) {
            case 0: scatterPacked<false, false, false>(model, pose, vertex, normal, shadow, back, h); break;
            case 1: scatterPacked<true, false, false>(model, pose, vertex, normal, shadow, back, h); break;
            case 2: scatterPacked<false, true, false>(model, pose, vertex, normal, shadow, back, h); break;
            case 3: scatterPacked<true, true, false>(model, pose, vertex, normal, shadow, back, h); break;
            case 6: scatterPacked<false, true, true>(model, pose, vertex, normal, shadow, back, h); break;
            default: scatterPacked<true, true, true>(model, pose, vertex, normal, shadow, back, h); break;
        }
        return;
    }
#endif
    switch (streams) {
        case 0: scatterCorners<false, false, false>(model, pose, vertex, normal, shadow, back, h); break;
        case 1: scatterCorners<true, false, false>(model, pose, vertex, normal, shadow, back, h); break;
        case 2: scatterCorners<false, true, false>(model, pose, vertex, normal, shadow, back, h); break;
        case 3: scatterCorners<true, true, false>(model, pose, vertex, normal, shadow, back, h); break;
        case 6: scatterCorners<false, true, true>(model, pose, vertex, normal, shadow, back, h); break;
        default: scatterCorners<true, true, true>(model, pose, vertex, normal, shadow, back, h); break;
    }
}

void md2ScatterIndexed(const Md2PoseState* pose, const int32_t* vertexOf, int32_t count, float* vertex, float* normal,
                       float* shadow, float* back, float h) {
    if (vertex == nullptr) return;
    if (normal == nullptr) back = nullptr;
    const int streams = (shadow != nullptr ? 1 : 0) | (normal != nullptr ? 2 : 0) | (back != nullptr ? 4 : 0);
    switch (streams) {
        case 0: scatterIndexed<false, false, false>(pose, vertexOf, count, vertex, normal, shadow, back, h); break;
        case 1: scatterIndexed<true, false, false>(pose, vertexOf, count, vertex, normal, shadow, back, h); break;
        case 2: scatterIndexed<false, true, false>(pose, vertexOf, count, vertex, normal, shadow, back, h); break;
        case 3: scatterIndexed<true, true, false>(pose, vertexOf, count, vertex, normal, shadow, back, h); break;
        case 6: scatterIndexed<false, true, true>(pose, vertexOf, count, vertex, normal, shadow, back, h); break;
        default: scatterIndexed<true, true, true>(pose, vertexOf, count, vertex, normal, shadow, back, h); break;
    }
}

void md2FillFrame(Md2Model* model, int enableNormal, float scaleX, float scaleY, float* vertex, float* normal) {
    if (model == nullptr || model->dirtFlag == 0 || !md2FramesDecoded(model)) return;
    if (scaleX > 0.0f && scaleY > 0.0f) model->boundsDirtFlag = 1;
    const Md2FrameChoice c = md2ChooseFrames(model, model->currentFrame);
    // An axis without a positive factor is copied, not multiplied by 1, so
    // that every value (a signalling NaN of a float-variant file included)
    // comes through bit for bit.
    const bool scaleXOn = scaleX > 0.0f;
    const bool scaleYOn = scaleY > 0.0f;
    const int32_t nv = model->numVertices;
    Md2PoseState pose = md2RecordPose(model);
    vector3f* cur = pose.currentVertices;
    const vector3f* a = c.a->vertices;
    if (c.b != nullptr) {
        // A blended value is never a signalling NaN, so the unscaled lanes
        // may be multiplied by 1: that is exact for every other value.
        md2BlendScaledPositions(model, &pose, &c, scaleXOn ? scaleX : 1.0f, scaleYOn ? scaleY : 1.0f, 1.0f);
    } else {
        for (int32_t v = 0; v < nv; ++v) {
            cur[v].x = scaleXOn ? scaleX * a[v].x : a[v].x;
            cur[v].y = scaleYOn ? scaleY * a[v].y : a[v].y;
            cur[v].z = a[v].z;
        }
    }
    if (enableNormal) md2BlendNormals(model, &pose, &c);
    md2ScatterPose(model, &pose, vertex, enableNormal ? normal : nullptr, nullptr, nullptr, 0.0f);
    if (model->boundsDirtFlag != 0) {
        md2BlendBounds(&pose, &c);
        if (scaleX > 0.0f) {
            pose.boundsMax.x = pose.boundsMax.x * scaleX;
            pose.boundsMin.x = pose.boundsMin.x * scaleX;
        }
        if (scaleY > 0.0f) {
            pose.boundsMax.y = pose.boundsMax.y * scaleY;
            pose.boundsMin.y = pose.boundsMin.y * scaleY;
        }
        md2SphereFromBounds(&pose);
        md2StoreRecordBounds(model, &pose);
        model->boundsDirtFlag = 0;
    }
    model->dirtFlag = 0;
}

}  // extern "C"
