// A faster md2FillFrame with the same results bit for bit.
//
//   - the blend runs over the frames as flat float arrays, four floats per
//     step: lane by lane the same b + t * (a - b);
//   - the scale multiplies x and y by the factor and the other lanes by 1,
//     which is exact for every value a blend can produce (a quiet NaN stays
//     the same NaN); the unblended last frame keeps the scalar code, whose
//     values come straight from the file;
//   - the scatter copies each corner with one four-float load and store, the
//     fourth float landing where the next corner goes and being overwritten by
//     it; the last corner of a stream, and corners of the last vertex (whose
//     fourth float lies past the array), are copied as three floats. When the
//     output streams overlap each other, the plain scatter runs instead.
#include "proposal_md2_fill.h"

#include <cstdint>

#include "simd4.h"

namespace proposal {
namespace {

bool overlaps(const float* a, const float* b, int64_t floats) {
    if (!a || !b) return false;
    return a < b + floats && b < a + floats;
}

// Copies the corners of positions (and normals) from the per-vertex arrays.
// The last vertex is read from a padded copy, so that no load passes the end
// of the arrays; the last triangle is written exactly.
template <bool kNormals>
void scatter(const Md2Model* model, float* vertex, float* normal) {
    const int32_t n = model->numTriangles;
    const Md2Triangle* tri = model->triangles;
    const float* pos = &model->currentVertices[0].x;
    const float* nrm = &model->currentNormals[0].x;
    const int32_t last = model->numVertices - 1;
    float padPos[4] = {pos[3 * last], pos[3 * last + 1], pos[3 * last + 2], 0.0f};
    float padNrm[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (kNormals) {
        padNrm[0] = nrm[3 * last];
        padNrm[1] = nrm[3 * last + 1];
        padNrm[2] = nrm[3 * last + 2];
    }
    for (int32_t i = 0; i + 1 < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            const int32_t v = tri[i].vertexIndex[k];
            const int32_t at = 9 * i + 3 * k;
            const bool inside = v < last;
            f4store(vertex + at, f4load(inside ? pos + 3 * v : padPos));
            if (kNormals) f4store(normal + at, f4load(inside ? nrm + 3 * v : padNrm));
        }
    }
    for (int k = 0; k < 3; ++k) {
        const int32_t v = tri[n - 1].vertexIndex[k];
        const int32_t at = 9 * (n - 1) + 3 * k;
        f4store3(vertex + at, f4load3(pos + 3 * v));
        if (kNormals) f4store3(normal + at, f4load3(nrm + 3 * v));
    }
}

// out[i] = b[i] + t * (a[i] - b[i]) over count floats.
inline void blend(float* out, const float* a, const float* b, float t, int32_t count) {
    int32_t i = 0;
    const f4 tv = f4splat(t);
    for (; i + 4 <= count; i += 4) {
        const f4 av = f4load(a + i), bv = f4load(b + i);
        f4store(out + i, bv + tv * (av - bv));
    }
    for (; i < count; ++i) out[i] = b[i] + t * (a[i] - b[i]);
}

// Blended positions, scaled by sx on x and sy on y (1 where unscaled).
inline void blendScaled(float* out, const float* a, const float* b, float t, float sx, float sy, int32_t vertices) {
    const int32_t count = 3 * vertices;
    const f4 tv = f4splat(t);
    const f4 m0 = f4make(sx, sy, 1.0f, sx), m1 = f4make(sy, 1.0f, sx, sy), m2 = f4make(1.0f, sx, sy, 1.0f);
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
        out[i + 2] = b[i + 2] + t * (a[i + 2] - b[i + 2]);
    }
}

}  // namespace

void md2FillFrameFast(Md2Model* model, int enableNormal, float scaleX, float scaleY, float* vertex, float* normal) {
    if (model == nullptr || model->dirtFlag == 0 || model->numFrames < 1) return;
    if (scaleX > 0.0f && scaleY > 0.0f) model->boundsDirtFlag = 1;
    const Md2FrameChoice c = md2ChooseFrames(model, model->currentFrame);
    const float t = c.t;
    const float sx = scaleX > 0.0f ? scaleX : 1.0f;
    const float sy = scaleY > 0.0f ? scaleY : 1.0f;
    const int32_t nv = model->numVertices;
    float* cur = &model->currentVertices[0].x;
    const float* a = &c.a->vertices[0].x;
    if (c.b != nullptr) {
        blendScaled(cur, a, &c.b->vertices[0].x, t, sx, sy, nv);
    } else {
        for (int32_t v = 0; v < 3 * nv; v += 3) {
            cur[v] = sx * a[v];
            cur[v + 1] = sy * a[v + 1];
            cur[v + 2] = a[v + 2];
        }
    }
    if (enableNormal) {
        float* cn = &model->currentNormals[0].x;
        const float* na = &c.a->normals[0].x;
        if (c.b != nullptr) {
            blend(cn, na, &c.b->normals[0].x, t, 3 * nv);
        } else {
            for (int32_t v = 0; v < 3 * nv; ++v) cn[v] = na[v];
        }
    }
    float* normalOut = enableNormal ? normal : nullptr;
    if (vertex != nullptr && model->numTriangles >= 1) {
        if (overlaps(vertex, normalOut, 9 * static_cast<int64_t>(model->numTriangles)))
            fillFrameBuffer(model, vertex, normalOut, nullptr, nullptr, 0.0f);
        else if (normalOut)
            scatter<true>(model, vertex, normalOut);
        else
            scatter<false>(model, vertex, nullptr);
    }
    if (model->boundsDirtFlag != 0) {
        if (c.b != nullptr) {
            const float u = 1.0f - t;
            model->boundsMax.x = t * c.a->max.x + u * c.b->max.x;
            model->boundsMax.y = t * c.a->max.y + u * c.b->max.y;
            model->boundsMax.z = t * c.a->max.z + u * c.b->max.z;
            model->boundsMin.x = t * c.a->min.x + u * c.b->min.x;
            model->boundsMin.y = t * c.a->min.y + u * c.b->min.y;
            model->boundsMin.z = t * c.a->min.z + u * c.b->min.z;
        } else {
            vector3fSet(&c.a->max, &model->boundsMax);
            vector3fSet(&c.a->min, &model->boundsMin);
        }
        if (scaleX > 0.0f) {
            model->boundsMax.x = model->boundsMax.x * scaleX;
            model->boundsMin.x = model->boundsMin.x * scaleX;
        }
        if (scaleY > 0.0f) {
            model->boundsMax.y = model->boundsMax.y * scaleY;
            model->boundsMin.y = model->boundsMin.y * scaleY;
        }
        model->sphereRadius = 0.5f * vector3fDistance(model->boundsMin, model->boundsMax);
        model->sphereCenter.x = 0.5f * (model->boundsMin.x + model->boundsMax.x);
        model->sphereCenter.y = 0.5f * (model->boundsMin.y + model->boundsMax.y);
        model->sphereCenter.z = 0.5f * (model->boundsMin.z + model->boundsMax.z);
        model->boundsDirtFlag = 0;
    }
    model->dirtFlag = 0;
}

}  // namespace proposal
