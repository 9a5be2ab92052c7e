// Frame interpolation and the render fill: blend the two frames around the
// current position into currentVertices / currentNormals (one pass over the
// vertices), then scatter them per triangle corner into the output streams
// (one pass over the corners). Nothing is allocated.
#include "md2/md2_model.h"

namespace {

// One pass over the triangle corners, writing every requested stream; the
// stream choice is made once per call, outside the loop.
template <bool kShadow, bool kNormal, bool kBack>
void scatterCorners(const Md2Model* model, float* vertex, float* normal,
                    float* shadow, float* back, float h) {
    const float h2 = h + h;
    const vector3f* __restrict positions = model->currentVertices;
    const vector3f* __restrict normals = model->currentNormals;
    const Md2Triangle* __restrict triangles = model->triangles;
    const int32_t n = model->numTriangles;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t* corner = triangles[i].vertexIndex;
        for (int k = 0; k < 3; ++k) {
            const int32_t v = corner[k];
            const int32_t at = 9 * i + 3 * k;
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
    }
}

}  // namespace

extern "C" {

int md2FramesDecoded(const Md2Model* model) {
    // The current-frame arrays are allocated only once every frame decoded.
    return model->currentVertices != nullptr && model->currentNormals != nullptr &&
           model->frames != nullptr && model->numFrames >= 1;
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

void md2BlendNormals(Md2Model* model, const Md2FrameChoice* choice) {
    const int32_t nv = model->numVertices;
    vector3f* cn = model->currentNormals;
    const vector3f* na = choice->a->normals;
    if (choice->b == nullptr) {
        for (int32_t v = 0; v < nv; ++v) cn[v] = na[v];
        return;
    }
    const vector3f* nb = choice->b->normals;
    const float t = choice->t;
    for (int32_t v = 0; v < nv; ++v) {
        cn[v].x = nb[v].x + t * (na[v].x - nb[v].x);
        cn[v].y = nb[v].y + t * (na[v].y - nb[v].y);
        cn[v].z = nb[v].z + t * (na[v].z - nb[v].z);
    }
}

void md2BlendBounds(Md2Model* model, const Md2FrameChoice* choice) {
    const Md2Frame* a = choice->a;
    const Md2Frame* b = choice->b;
    if (b == nullptr) {
        vector3fSet(&a->max, &model->boundsMax);
        vector3fSet(&a->min, &model->boundsMin);
        return;
    }
    const float t = choice->t;
    const float u = 1.0f - t;
    model->boundsMax.x = t * a->max.x + u * b->max.x;
    model->boundsMax.y = t * a->max.y + u * b->max.y;
    model->boundsMax.z = t * a->max.z + u * b->max.z;
    model->boundsMin.x = t * a->min.x + u * b->min.x;
    model->boundsMin.y = t * a->min.y + u * b->min.y;
    model->boundsMin.z = t * a->min.z + u * b->min.z;
}

void fillFrameBuffer(Md2Model* model, float* vertex, float* normal, float* shadow, float* back,
                     float h) {
    if (model == nullptr || vertex == nullptr || model->numTriangles < 1 || !md2FramesDecoded(model)) return;
    if (normal == nullptr) back = nullptr;
    const int streams = (shadow != nullptr ? 1 : 0) | (normal != nullptr ? 2 : 0) | (back != nullptr ? 4 : 0);
    switch (streams) {
        case 0: scatterCorners<false, false, false>(model, vertex, normal, shadow, back, h); break;
        case 1: scatterCorners<true, false, false>(model, vertex, normal, shadow, back, h); break;
        case 2: scatterCorners<false, true, false>(model, vertex, normal, shadow, back, h); break;
        case 3: scatterCorners<true, true, false>(model, vertex, normal, shadow, back, h); break;
        case 6: scatterCorners<false, true, true>(model, vertex, normal, shadow, back, h); break;
        default: scatterCorners<true, true, true>(model, vertex, normal, shadow, back, h); break;
    }
}

void md2FillFrame(Md2Model* model, int enableNormal, float scaleX, float scaleY, float* vertex,
                  float* normal) {
    if (model == nullptr || model->dirtFlag == 0 || !md2FramesDecoded(model)) return;
    if (scaleX > 0.0f && scaleY > 0.0f) model->boundsDirtFlag = 1;
    const Md2FrameChoice c = md2ChooseFrames(model, model->currentFrame);
    const float t = c.t;
    // An axis without a positive factor is copied, not multiplied by 1, so
    // that every value (a signalling NaN of a float-variant file included)
    // comes through bit for bit.
    const bool scaleXOn = scaleX > 0.0f;
    const bool scaleYOn = scaleY > 0.0f;
    const int32_t nv = model->numVertices;
    vector3f* cur = model->currentVertices;
    const vector3f* a = c.a->vertices;
    if (c.b != nullptr) {
        const vector3f* b = c.b->vertices;
        for (int32_t v = 0; v < nv; ++v) {
            const float px = b[v].x + t * (a[v].x - b[v].x);
            const float py = b[v].y + t * (a[v].y - b[v].y);
            const float pz = b[v].z + t * (a[v].z - b[v].z);
            cur[v].x = scaleXOn ? scaleX * px : px;
            cur[v].y = scaleYOn ? scaleY * py : py;
            cur[v].z = pz;
        }
    } else {
        for (int32_t v = 0; v < nv; ++v) {
            cur[v].x = scaleXOn ? scaleX * a[v].x : a[v].x;
            cur[v].y = scaleYOn ? scaleY * a[v].y : a[v].y;
            cur[v].z = a[v].z;
        }
    }
    if (enableNormal) md2BlendNormals(model, &c);
    fillFrameBuffer(model, vertex, enableNormal ? normal : nullptr, nullptr, nullptr, 0.0f);
    if (model->boundsDirtFlag != 0) {
        md2BlendBounds(model, &c);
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

}  // extern "C"
