// SPDX-License-Identifier: Apache-2.0
// The region quad: four vertices of frame 0 (upper-left, upper-right,
// lower-right, lower-left of the x-y outline, by quantised greedy scans),
// delivered as two triangles of positions and of normals. After a fit-mode
// fill the positions are mapped into fit space and pushed 10 % outward from
// the bounding-sphere centre.
#include "md2/md2_model.h"

extern "C" {

const int32_t aRegionVertex[6] = {0, 1, 3, 1, 2, 3};

}  // extern "C"

namespace {

// Seeds and directions of the four corner scans: a vertex replaces the best
// when its quantised x is <= (sx < 0) or >= (sx > 0) the best's, and its y
// likewise with sy.
struct CornerScan {
    float seedX, seedY;
    int sx, sy;
};
const CornerScan kCornerScans[4] = {
    {65535.0f, -65535.0f, -1, +1},  // 0 upper-left: least x, greatest y
    {-65535.0f, -65535.0f, +1, +1},  // 1 upper-right
    {-65535.0f, 65535.0f, +1, -1},  // 2 lower-right
    {65535.0f, 65535.0f, -1, -1},  // 3 lower-left
};

inline bool passes(int direction, int32_t q, int32_t best) { return direction > 0 ? q >= best : q <= best; }

bool hasFrameZeroVertices(const Md2Model* model) { return model->numVertices >= 1 && md2FramesDecoded(model); }

// (c / size) * target, or c itself on an axis where the region frame is flat.
inline float fitScaled(float c, float size, float target) { return size != 0.0f ? (c / size) * target : c; }

}  // namespace

extern "C" {

void initRegionVertex(Md2Model* model) {
    if (model->regionReady != 0) return;
    if (!hasFrameZeroVertices(model)) {
        for (int k = 0; k < 4; ++k) model->regionVertices[k] = 0;
        model->regionReady = 1;
        return;
    }
    const vector3f* p = model->frames[0].vertices;
    for (int k = 0; k < 4; ++k) {
        const CornerScan& scan = kCornerScans[k];
        float bx = scan.seedX, by = scan.seedY;
        int32_t best = 0;
        for (int32_t i = 0; i < model->numVertices; ++i) {
            if (passes(scan.sx, md2Quantise(p[i].x), md2Quantise(bx)) &&
                passes(scan.sy, md2Quantise(p[i].y), md2Quantise(by))) {
                bx = p[i].x;
                by = p[i].y;
                best = i;
            }
        }
        model->regionVertices[k] = best;
    }
    model->regionReady = 1;
}

void md2WriteRegionVertices(Md2Model* model, float* out) {
    initRegionVertex(model);
    vector3f corners[4] = {};
    if (hasFrameZeroVertices(model)) {
        for (int k = 0; k < 4; ++k) {
            const vector3f p = model->frames[0].vertices[model->regionVertices[k]];
            if (model->fitEnabled == 0) {
                corners[k] = p;
                continue;
            }
            const vector3f size = model->regionSize;
            const vector3f centre = model->sphereCenter;
            const float w = model->fitWidth, h = model->fitHeight;
            corners[k].x = fitScaled(p.x, size.x, w) * 1.1f - centre.x * 0.1f;
            corners[k].y = fitScaled(p.y, size.y, h) * 1.1f - centre.y * 0.1f;
            corners[k].z = (fitScaled(p.z, size.x, w) * 1.1f + centre.z * 0.1f) + (h * -1.2071067f) * 0.1f;
        }
    }
    for (int e = 0; e < 6; ++e) {
        const vector3f& c = corners[aRegionVertex[e]];
        out[3 * e] = c.x;
        out[3 * e + 1] = c.y;
        out[3 * e + 2] = c.z;
    }
}

void md2WriteRegionNormals(Md2Model* model, float* out) {
    initRegionVertex(model);
    vector3f corners[4] = {};
    if (hasFrameZeroVertices(model)) {
        for (int k = 0; k < 4; ++k) corners[k] = model->frames[0].normals[model->regionVertices[k]];
    }
    for (int e = 0; e < 6; ++e) {
        const vector3f& c = corners[aRegionVertex[e]];
        out[3 * e] = c.x;
        out[3 * e + 1] = c.y;
        out[3 * e + 2] = c.z;
    }
}

}  // extern "C"
