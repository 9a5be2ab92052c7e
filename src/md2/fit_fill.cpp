// SPDX-License-Identifier: Apache-2.0
// The fit-to-size fill: the blend of the frame interpolation fill, mapped so
// that the region frame's box spans the requested width and height, with the
// shadow mirrored in the horizontal plane through the bottom of the current
// box and negated normals for back faces.
#include "md2/md2_model.h"

namespace {

// target * (c / size), or c on a flat axis.
inline float fitCoordinate(float target, float c, float size) { return size != 0.0f ? target * (c / size) : c; }

}  // namespace

extern "C" {

float md2PoseFitFrame(const Md2Model* model, Md2PoseState* pose, const Md2FitOptions* options, float frame) {
    return md2PoseFitChoice(model, pose, options, md2ChooseFrames(model, frame));
}

float md2PoseFitChoice(const Md2Model* model, Md2PoseState* pose, const Md2FitOptions* options,
                       const Md2FrameChoice& c) {
    const bool enableNormal = options->enableNormal != 0;
    const float t = c.t;
    const bool fit = options->width > 0.0f && options->height > 0.0f && options->scale > 0.0f;
    // Outside fit mode, and on an axis where the region frame is flat (which
    // is left unscaled instead of becoming infinite), coordinates are copied,
    // not multiplied by 1, so that every value comes through bit for bit.
    const bool fitX = fit && model->regionSize.x != 0.0f;
    const bool fitY = fit && model->regionSize.y != 0.0f;
    const float sx = fitX ? options->width / model->regionSize.x : 1.0f;
    const float sy = fitY ? options->height / model->regionSize.y : 1.0f;
    float h = c.a->min.y;
    if (c.b != nullptr) h = t * c.a->min.y + (1.0f - t) * c.b->min.y;
    if (fitY) h = h * sy;

    const int32_t nv = model->numVertices;
    vector3f* cur = pose->currentVertices;
    const vector3f* a = c.a->vertices;
    if (c.b != nullptr) {
        // sx and sy are 1 on an axis that is not fit scaled.
        md2BlendScaledPositions(model, pose, &c, sx, sy, sx);
    } else {
        for (int32_t v = 0; v < nv; ++v) {
            cur[v].x = fitX ? sx * a[v].x : a[v].x;
            cur[v].y = fitY ? sy * a[v].y : a[v].y;
            cur[v].z = fitX ? sx * a[v].z : a[v].z;
        }
    }
    if (enableNormal) md2BlendNormals(model, pose, &c);

    if (options->init) {
        md2BlendBounds(pose, &c);
        if (fit) {
            const vector3f size = model->regionSize;
            vector3f* corners[2] = {&pose->boundsMin, &pose->boundsMax};
            for (vector3f* corner : corners) {
                corner->x = fitCoordinate(options->width, corner->x, size.x);
                corner->y = fitCoordinate(options->height, corner->y, size.y);
                corner->z = fitCoordinate(options->width, corner->z, size.x);
            }
        }
        md2SphereFromBounds(pose);
    }
    return h;
}

void md2FillFitFrame(Md2Model* model, const Md2FitOptions* options, float* vertex, float* normal, float* shadow,
                     float* back) {
    if (model == nullptr || options == nullptr || model->dirtFlag == 0 || !md2FramesDecoded(model)) return;
    const bool enableNormal = options->enableNormal != 0;
    if (!enableNormal) normal = nullptr;
    if (!options->enableShadow) shadow = nullptr;
    if (!enableNormal || !options->enableBack) back = nullptr;
    if (options->width > 0.0f && options->height > 0.0f && options->scale > 0.0f) {
        model->fitWidth = options->width;
        model->fitHeight = options->height;
        model->fitEnabled = 1;
    }
    Md2PoseState pose = md2RecordPose(model);
    const float h = md2PoseFitFrame(model, &pose, options, model->currentFrame);
    md2ScatterPose(model, &pose, vertex, normal, shadow, back, h);
    md2StoreRecordBounds(model, &pose);
    model->dirtFlag = 0;
    model->boundsDirtFlag = 0;
}

}  // extern "C"
