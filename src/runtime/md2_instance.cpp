// SPDX-License-Identifier: Apache-2.0
// The MD2 part of an instance: at each fill the fit-to-size blend of the
// frames around its frame position into its own arrays (and, during a fade,
// of the frame it fades from, the two then blended linearly), then the
// streams it bound, in the steps of the Java layer's Md2Model fill.
#include <cstring>
#include <initializer_list>

#include "math/box.h"
#include "runtime/runtime.h"

namespace {

// The fill options of the Java layer's Md2Model for the asset's options.
Md2FitOptions fitOptions(const ModelLoadOptions& o) {
    Md2FitOptions options;
    options.enableNormal = o.normals ? 1 : 0;
    options.enableShadow = o.shadows ? 1 : 0;
    options.enableBack = o.normals && o.md2BackNormals ? 1 : 0;
    options.init = 1;  // every fill brings the bounds and sphere to the pose
    const bool fit = o.md2FitWidth > 0.0f && o.md2FitHeight > 0.0f;
    options.width = fit ? o.md2FitWidth : 0.0f;
    options.height = fit ? o.md2FitHeight : 0.0f;
    options.scale = fit ? 1.0f : 0.0f;
    return options;
}

// The rows of a pose's arrays: one of padding, as the loader pads the
// record's (the scatter reads every row as four floats); without normals the
// normal arrays are that row alone.
int64_t rows(const ModelInstance* instance, bool normals) {
    return normals && !instance->asset->options.normals ? 1 : int64_t{instance->asset->md2->numVertices} + 1;
}

// out = from + w * (to - from), count floats.
void lerp(float* out, const float* from, const float* to, float w, int32_t count) {
    for (int32_t i = 0; i < count; ++i) out[i] = from[i] + w * (to[i] - from[i]);
}

void lerpVector(vector3f* out, const vector3f& from, const vector3f& to, float w) {
    lerp(&out->x, &from.x, &to.x, w, 3);
}

// The fitted pose at a frame position; wrap >= 0: the position lies past a
// looping clip's last frame, which blends into frame wrap.
float poseAt(const Md2Model* model, Md2PoseState* pose, const Md2FitOptions& options, float frame, float wrap) {
    if (wrap < 0.0f) return md2PoseFitFrame(model, pose, &options, frame);
    const int32_t last = static_cast<int32_t>(frame);
    Md2FrameChoice c;
    c.a = &model->frames[last];
    c.b = &model->frames[static_cast<int32_t>(wrap)];
    c.t = (1.0f - frame) + static_cast<float>(last);
    return md2PoseFitChoice(model, pose, &options, c);
}

// The instance's current pose into md2State and md2Height: the fitted frame
// of the current clip, during a fade blended with the frame (or snapshot) it
// fades from. Weight 1 is the plain fill's pose, bit for bit.
void poseNow(ModelInstance* instance) {
    const Md2Model* model = instance->asset->md2;
    const Md2FitOptions options = fitOptions(instance->asset->options);
    const PlaybackSample& p = instance->sample;
    Md2PoseState* to = &instance->md2State;
    // The padding row, which the scatter reads (and drops) with the last
    // row, as the loader's zeroed one of the record's arrays; the rows of
    // the pose faded from are read only up to the last vertex.
    to->currentVertices[rows(instance, false) - 1] = vector3f{0.0f, 0.0f, 0.0f};
    to->currentNormals[rows(instance, true) - 1] = vector3f{0.0f, 0.0f, 0.0f};
    instance->md2Height = poseAt(model, to, options, p.frameTo, p.wrapTo);
    if (p.weight == 1.0f) return;
    const Md2PoseState* from = &instance->md2Snapshot;
    float fromHeight = instance->md2SnapshotHeight;
    if (!p.fromSnapshot) {
        fromHeight = poseAt(model, &instance->md2From, options, p.frameFrom, p.wrapFrom);
        from = &instance->md2From;
    }
    const float w = p.weight;
    const int32_t floats = 3 * model->numVertices;
    if (w == 0.0f) {
        // Exactly the pose faded from (the blend would turn a -0 into +0).
        const size_t bytes = sizeof(vector3f) * static_cast<size_t>(model->numVertices);
        std::memcpy(to->currentVertices, from->currentVertices, bytes);
        if (options.enableNormal) std::memcpy(to->currentNormals, from->currentNormals, bytes);
        to->boundsMin = from->boundsMin;
        to->boundsMax = from->boundsMax;
        md2SphereFromBounds(to);
        instance->md2Height = fromHeight;
        return;
    }
    lerp(&to->currentVertices[0].x, &from->currentVertices[0].x, &to->currentVertices[0].x, w, floats);
    if (options.enableNormal)
        lerp(&to->currentNormals[0].x, &from->currentNormals[0].x, &to->currentNormals[0].x, w, floats);
    lerpVector(&to->boundsMin, from->boundsMin, to->boundsMin, w);
    lerpVector(&to->boundsMax, from->boundsMax, to->boundsMax, w);
    md2SphereFromBounds(to);
    instance->md2Height = fromHeight + w * (instance->md2Height - fromHeight);
}

}  // namespace

void md2InstanceLayOut(ModelInstance* instance, BlockLayout* layout) {
    for (Md2PoseState* pose : {&instance->md2State, &instance->md2From}) {
        pose->currentVertices = layout->take<vector3f>(rows(instance, false));
        pose->currentNormals = layout->take<vector3f>(rows(instance, true));
    }
    instance->md2Snapshot.currentVertices = instance->md2From.currentVertices;
    instance->md2Snapshot.currentNormals = instance->md2From.currentNormals;
}

void md2InstanceInit(ModelInstance* instance) {
    // The box and sphere as the asset found them; the arrays are written
    // before they are read (poseNow), so a new instance leaves them untouched.
    Md2PoseState fresh = instance->asset->md2Fresh;
    fresh.currentVertices = instance->md2State.currentVertices;
    fresh.currentNormals = instance->md2State.currentNormals;
    instance->md2State = fresh;
}

void md2InstanceSnapshot(ModelInstance* instance) {
    poseNow(instance);
    const Md2PoseState& now = instance->md2State;
    Md2PoseState* snap = &instance->md2Snapshot;
    const size_t vertices = static_cast<size_t>(instance->asset->md2->numVertices);
    std::memcpy(snap->currentVertices, now.currentVertices, sizeof(vector3f) * vertices);
    if (instance->asset->options.normals)
        std::memcpy(snap->currentNormals, now.currentNormals, sizeof(vector3f) * vertices);
    snap->boundsMin = now.boundsMin;
    snap->boundsMax = now.boundsMax;
    instance->md2SnapshotHeight = instance->md2Height;
}

bool md2InstanceFill(ModelInstance* instance) {
    const Md2Model* model = instance->asset->md2;
    const ModelLoadOptions& o = instance->asset->options;
    poseNow(instance);
    float* normals = o.normals ? bindingOf(instance, 0, MODEL_STREAM_NORMALS).out : nullptr;
    float* back =
        normals != nullptr && o.md2BackNormals ? bindingOf(instance, 0, MODEL_STREAM_BACK_NORMALS).out : nullptr;
    float* shadow = o.shadows ? bindingOf(instance, 0, MODEL_STREAM_SHADOW_POSITIONS).out : nullptr;
    float* positions = bindingOf(instance, 0, MODEL_STREAM_POSITIONS).out;
    // An indexed instance's distinct vertices take their corners' rows.
    const bool indexed = instance->layout == MODEL_LAYOUT_INDEXED;
    const IndexedGroup& ig = instance->asset->indexed[0];
    if (indexed)
        md2ScatterIndexed(&instance->md2State, ig.md2Vertex, ig.vertices, positions, normals, shadow, back,
                          instance->md2Height);
    else
        md2ScatterPose(model, &instance->md2State, positions, normals, shadow, back, instance->md2Height);
    bool wrote = positions != nullptr;
    float* colors = bindingOf(instance, 0, MODEL_STREAM_SHADOW_COLORS).out;
    if (colors != nullptr && instance->shadowColorsStale) {
        if (indexed)
            md2ShadowColorsOf(model, ig.md2Vertex, ig.vertices, instance->shadowHeight, instance->shadowColorScale,
                              instance->shadowAlphaScale, colors);
        else
            md2ShadowColors(model, instance->shadowHeight, instance->shadowColorScale, instance->shadowAlphaScale,
                            colors);
        instance->shadowColorsStale = 0;
        wrote = true;
    }
    return wrote;
}

void md2InstanceBounds(const ModelInstance* instance, float out[6]) {
    const Md2PoseState& s = instance->md2State;
    const float box[6] = {s.boundsMin.x, s.boundsMin.y, s.boundsMin.z, s.boundsMax.x, s.boundsMax.y, s.boundsMax.z};
    std::memcpy(out, box, sizeof box);
}
