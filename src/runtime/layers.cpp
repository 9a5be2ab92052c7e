// SPDX-License-Identifier: Apache-2.0
// Layers and root motion of MS3D instances: clips played over the base
// pose, each joint blended toward (override) or moved by (additive) its
// layer's clip by the layer's weight times its mask; and the root joint's
// ground travel taken out of the pose and reported per update.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "io/block_layout.h"
#include "io/zeroed.h"
#include "runtime/runtime.h"

namespace {

constexpr double kTicks = kPlaybackTicksPerSecond;

quat4f multiply(const quat4f& a, const quat4f& b) {
    quat4f r;
    r.x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
    r.y = a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x;
    r.z = a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w;
    r.w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
    return r;
}

quat4f conjugate(const quat4f& q) { return quat4f{-q.x, -q.y, -q.z, q.w}; }

const MsJointSample kNoMotion = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};

bool isNoMotion(const MsJointSample& s) { return std::memcmp(&s, &kNoMotion, sizeof s) == 0; }

// The motion of a joint at `frame` past `reference`, its sample at the
// clip's first frame `first`: exactly none at the first frame itself.
void motionPast(const Ms3dJoint* joint, const MsKeyMemo* memo, const MsJointSample& reference, float first, float frame,
                MsJointSample* out) {
    if (frame == first) {
        *out = kNoMotion;
        return;
    }
    MsJointSample b;
    ms3dSampleJoint(joint, memo, frame, &b);
    for (int i = 0; i < 3; ++i) out->position[i] = b.position[i] - reference.position[i];
    out->rotation = multiply(conjugate(reference.rotation), b.rotation);
}

// Where a track's clip starts: its first frame (its last, backwards).
float clipStart(const Playback* p) { return p->speed < 0 ? p->to.last : p->to.first; }

// The layer's sample of joint j: its clip's (or the motion past its first
// frame, additive) at the layer's playback, blended over a fade.
void sampleLayer(const Ms3dModel* model, const MsKeyMemo* memo, InstanceLayer* layer, const PlaybackSample& p,
                 int32_t j, MsJointSample* out) {
    const Ms3dJoint* joint = &model->joints[j];
    const Playback& pb = layer->playback;
    if (layer->additive)
        motionPast(joint, memo, layer->reference[j], pb.to.first, p.frameTo, out);
    else
        ms3dSampleJoint(joint, memo, p.frameTo, out);
    if (p.weight == 1.0f) return;
    MsJointSample from;
    if (p.fromSnapshot) {
        from = layer->snapshot[j];
    } else if (layer->additive) {
        MsJointSample reference;
        ms3dSampleJoint(joint, memo, pb.from.first, &reference);
        motionPast(joint, memo, reference, pb.from.first, p.frameFrom, &from);
    } else {
        ms3dSampleJoint(joint, memo, p.frameFrom, &from);
    }
    ms3dBlendJointSamples(&from, out, p.weight, out);
}

// An additive layer's reference: every joint at its clip's first frame,
// worked out once per clip.
void prepareReference(const Ms3dModel* model, const MsKeyMemo* memo, InstanceLayer* layer) {
    const float first = layer->playback.to.first;
    if (!layer->additive || layer->referenceFrame == first) return;
    for (int32_t j = 0; j < model->numJoints; ++j)
        ms3dSampleJoint(&model->joints[j], memo, first, &layer->reference[j]);
    layer->referenceFrame = first;
}

// The layer's samples of every joint (for the snapshot of a fade; outside a
// pose, so without the instance's memo).
void sampleWholeLayer(const Ms3dModel* model, InstanceLayer* layer) {
    prepareReference(model, nullptr, layer);
    const PlaybackSample p = playbackSample(&layer->playback);
    for (int32_t j = 0; j < model->numJoints; ++j) sampleLayer(model, nullptr, layer, p, j, &layer->samples[j]);
}

// The layer's weight now: its own, faded by a stop.
float layerWeight(const InstanceLayer& layer) {
    if (layer.stopTicks <= 0) return layer.weight;
    return layer.weight * static_cast<float>(1.0 - layer.stopElapsed / layer.stopTicks);
}

// The layers of an instance, made at the first call on one: null for an MD2
// or without memory (then *result says which).
InstanceLayer* layerOf(ModelInstance* instance, int32_t index, int32_t* result) {
    *result = instance == nullptr ? MODEL_ERROR_NULL : released(instance) ? MODEL_ERROR_RELEASED : MODEL_ERROR_ARGUMENT;
    if (*result != MODEL_ERROR_ARGUMENT || index < 1 || index >= MODEL_LAYER_COUNT) return nullptr;
    if (instance->asset->ms3d == nullptr) {
        *result = MODEL_ERROR_UNSUPPORTED;
        return nullptr;
    }
    if (instance->layers == nullptr) {
        const int64_t joints = instance->asset->ms3d->numJoints;
        // The same layout counts the bytes, then places the arrays.
        auto layOut = [joints](BlockLayout* layout, InstanceLayers* layers) {
            layout->take<InstanceLayers>(1);
            MsJointSample* layered = layout->take<MsJointSample>(joints);
            if (layers != nullptr) layers->layered = layered;
            for (int32_t i = 0; i < MODEL_LAYER_COUNT; ++i) {
                MsJointSample* samples = layout->take<MsJointSample>(joints);
                MsJointSample* snapshot = layout->take<MsJointSample>(joints);
                MsJointSample* reference = layout->take<MsJointSample>(joints);
                float* mask = layout->take<float>(joints);
                if (layers == nullptr) continue;
                layers->layer[i].reference = reference;
                layers->layer[i].samples = samples;
                layers->layer[i].snapshot = snapshot;
                layers->layer[i].maskStore = mask;
            }
        };
        BlockLayout counting;
        layOut(&counting, nullptr);
        uint8_t* block = allocZeroed<uint8_t>(counting.size(), instance->asset->allocator);
        if (block == nullptr) {
            *result = MODEL_ERROR_OUT_OF_MEMORY;
            return nullptr;
        }
        InstanceLayers* layers = new (block) InstanceLayers();
        BlockLayout placing(block);
        layOut(&placing, layers);
        for (InstanceLayer& l : layers->layer) {
            playbackInit(&l.playback, instance->asset->framesPerSecond, instance->asset->lastFrame, false);
            l.weight = 1.0f;
            l.referenceFrame = NAN;
        }
        instance->layers = layers;
    }
    *result = MODEL_OK;
    return &instance->layers->layer[index];
}

void markDirty(ModelInstance* instance) {
    ms3dInstancePose(instance);
    instance->dirty = 1;
}

// Whether `joint` is `root` or below it (a chain that loops or leaves the
// model ends the walk).
bool below(const Ms3dModel* model, int32_t joint, int32_t root) {
    for (int32_t step = 0; joint >= 0 && joint < model->numJoints && step <= model->numJoints; ++step) {
        if (joint == root) return true;
        const int32_t parent = model->joints[joint].parentIndex;
        if (parent == joint) return false;
        joint = parent;
    }
    return false;
}

// The root's position in the ground plane at a frame: its sample moved by
// the bind rotation, x scaled as the instance is.
void groundAt(const ModelInstance* instance, float frame, float out[2]) {
    const Ms3dJoint* root = &instance->asset->ms3d->joints[instance->rootJoint];
    MsJointSample s;
    ms3dSampleJoint(root, nullptr, frame, &s);
    const float(*r)[4] = root->bindLocal.m;
    out[0] = (r[0][0] * s.position[0] + r[0][1] * s.position[1] + r[0][2] * s.position[2]) * instance->scaleX;
    out[1] = r[2][0] * s.position[0] + r[2][1] * s.position[1] + r[2][2] * s.position[2];
}

// The heading of the root's forward (its z axis in model space, bind
// rotation b after the key's rotation q) about y: 0 along +z, positive
// toward +x.
float headingAt(const Ms3dJoint* root, const quat4f& q) {
    const float(*b)[4] = root->bindLocal.m;
    // The third column of q's rotation matrix, then b applied to it.
    const float z[3] = {2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x),
                        1.0f - 2.0f * (q.x * q.x + q.y * q.y)};
    const float fx = b[0][0] * z[0] + b[0][1] * z[1] + b[0][2] * z[2];
    const float fz = b[2][0] * z[0] + b[2][1] * z[1] + b[2][2] * z[2];
    return std::atan2(fx, fz);
}

float headingAtFrame(const ModelInstance* instance, float frame) {
    const Ms3dJoint* root = &instance->asset->ms3d->joints[instance->rootJoint];
    MsJointSample s;
    ms3dSampleJoint(root, nullptr, frame, &s);
    return headingAt(root, s.rotation);
}

// A change of heading in [-pi, pi].
float wrapTurn(float a) {
    const float pi = 3.14159265358979f;
    while (a > pi) a -= 2.0f * pi;
    while (a < -pi) a += 2.0f * pi;
    return a;
}

// The root's turn from frame a to frame b: the heading's changes summed
// over steps of at most a frame (at most 1024 steps), so that a turn of
// more than half a circle within one update is counted whole.
float turnBetween(const ModelInstance* instance, float a, float b) {
    const int32_t steps = static_cast<int32_t>(std::fmin(1024.0f, std::ceil(std::fabs(b - a))));
    float turn = 0.0f, heading = headingAtFrame(instance, a);
    for (int32_t i = 1; i <= steps; ++i) {
        const float h = headingAtFrame(instance, i == steps ? b : a + (b - a) * static_cast<float>(i) / steps);
        turn += wrapTurn(h - heading);
        heading = h;
    }
    return turn;
}

// Turns the root's sample about the model's y by `angle`: in the key's
// space that is the axis b^T y (b's second row), applied after the key.
void turnRoot(const Ms3dJoint* root, float angle, MsJointSample* s) {
    const float(*b)[4] = root->bindLocal.m;
    const float half = 0.5f * angle, sine = std::sin(half);
    const quat4f turn{b[1][0] * sine, b[1][1] * sine, b[1][2] * sine, std::cos(half)};
    s->rotation = multiply(turn, s->rotation);
}

}  // namespace

bool ms3dLayersActive(const ModelInstance* instance) {
    if (instance->layers == nullptr) return false;
    for (int32_t i = 1; i < MODEL_LAYER_COUNT; ++i)
        if (instance->layers->layer[i].active) return true;
    return false;
}

MsJointSample* ms3dApplyLayers(ModelInstance* instance, const MsKeyMemo* memo, MsJointSample* base) {
    if (!ms3dLayersActive(instance)) return base;
    const Ms3dModel* model = instance->asset->ms3d;
    const int32_t joints = model->numJoints;
    MsJointSample* out = instance->layers->layered;
    if (joints > 0) std::memcpy(out, base, sizeof(MsJointSample) * joints);
    for (int32_t i = 1; i < MODEL_LAYER_COUNT; ++i) {
        InstanceLayer& layer = instance->layers->layer[i];
        if (!layer.active) continue;
        const float weight = layerWeight(layer);
        const PlaybackSample p = playbackSample(&layer.playback);
        prepareReference(model, memo, &layer);
        for (int32_t j = 0; j < joints; ++j) {
            // A joint of weight 0 is neither sampled nor changed.
            const float w = layer.mask != nullptr ? weight * layer.mask[j] : weight;
            if (!(w > 0.0f)) continue;
            sampleLayer(model, memo, &layer, p, j, &layer.samples[j]);
            const MsJointSample& s = layer.samples[j];
            if (!layer.additive) {
                ms3dBlendJointSamples(&out[j], &s, w, &out[j]);
                continue;
            }
            if (isNoMotion(s)) continue;
            quat4f turn = s.rotation;
            if (w != 1.0f) QuaternionSlerp(kNoMotion.rotation, s.rotation, w, &turn);
            out[j].rotation = multiply(out[j].rotation, turn);
            for (int c = 0; c < 3; ++c) out[j].position[c] += w * s.position[c];
        }
    }
    return out;
}

void ms3dTakeOutRootTravel(const ModelInstance* instance, MsJointSample* samples) {
    if (!instance->rootMotion || instance->rootJoint < 0) return;
    const Ms3dJoint* root = &instance->asset->ms3d->joints[instance->rootJoint];
    MsJointSample first;
    ms3dSampleJoint(root, nullptr,
                    instance->playback.to.clip ? clipStart(&instance->playback) : instance->sample.frameTo, &first);
    // The travel since the clip's start in model space (bind rotation r),
    // its ground part taken back into the joint's space (r is a rotation:
    // its inverse is its transpose).
    const float(*r)[4] = root->bindLocal.m;
    float* pos = samples[instance->rootJoint].position;
    float d[3];
    for (int i = 0; i < 3; ++i) d[i] = pos[i] - first.position[i];
    float m[3];
    for (int i = 0; i < 3; ++i) m[i] = r[i][0] * d[0] + r[i][1] * d[1] + r[i][2] * d[2];
    m[1] = 0.0f;
    for (int c = 0; c < 3; ++c) pos[c] -= r[0][c] * m[0] + r[1][c] * m[1] + r[2][c] * m[2];
    if (instance->rootTurnOut)
        turnRoot(root,
                 wrapTurn(headingAt(root, first.rotation) - headingAt(root, samples[instance->rootJoint].rotation)),
                 &samples[instance->rootJoint]);
}

void ms3dAccountRootTravel(ModelInstance* instance, const PlaybackEvent* loopEnd) {
    if (!instance->rootMotion || instance->rootJoint < 0) return;
    const Playback& p = instance->playback;
    if (!p.to.clip) return;
    float was[2], now[2];
    // A clip started since: its travel counts from its start.
    const float from = p.starts == instance->rootStarts ? instance->rootFrame : clipStart(&p);
    groundAt(instance, from, was);
    const PlaybackSample s = playbackSample(&p);
    float frame = loopEnd != nullptr ? loopEnd->frame : s.frameTo;
    groundAt(instance, frame, now);
    instance->rootTravel[0] += now[0] - was[0];
    instance->rootTravel[2] += now[1] - was[1];
    if (instance->rootTurnOut) instance->rootTurn += turnBetween(instance, from, frame);
    instance->rootStarts = p.starts;
    // After a loop's end the next cycle starts where the clip does.
    instance->rootFrame = loopEnd != nullptr ? (loopEnd->frame == p.to.last ? p.to.first : p.to.last) : frame;
}

void ms3dUpdateLayers(ModelInstance* instance, double deltaSeconds) {
    if (instance->layers == nullptr) return;
    for (int32_t i = 1; i < MODEL_LAYER_COUNT; ++i) {
        InstanceLayer& layer = instance->layers->layer[i];
        if (!layer.active) continue;
        playbackUpdate(&layer.playback, deltaSeconds);
        if (layer.stopTicks > 0) {
            layer.stopElapsed += std::round(deltaSeconds * kTicks);
            if (layer.stopElapsed >= layer.stopTicks) {
                layer.active = false;
                layer.stopTicks = 0;
            }
        }
    }
}

void ms3dFreeLayers(ModelInstance* instance) { releaseBlock(instance->layers, instance->asset->allocator); }

extern "C" {

int32_t modelInstanceLayerPlay(ModelInstance* instance, int32_t index, float firstFrame, float lastFrame,
                               int32_t loop) {
    return modelInstanceLayerCrossFade(instance, index, firstFrame, lastFrame, loop, 0.0);
}

int32_t modelInstanceLayerCrossFade(ModelInstance* instance, int32_t index, float firstFrame, float lastFrame,
                                    int32_t loop, double seconds) {
    int32_t result;
    InstanceLayer* layer = layerOf(instance, index, &result);
    if (layer == nullptr) return result;
    if (!std::isfinite(firstFrame) || !std::isfinite(lastFrame) || !(seconds >= 0) || !std::isfinite(seconds))
        return MODEL_ERROR_VALUE;
    Playback check = layer->playback;
    if (!playbackCrossFade(&check, firstFrame, lastFrame, loop != 0, seconds)) return MODEL_ERROR_RANGE;
    const int32_t joints = instance->asset->ms3d->numJoints;
    if (!layer->active) {
        // Nothing played: no fade, the layer starts at its clip.
        playbackPlay(&layer->playback, firstFrame, lastFrame, loop != 0);
    } else {
        if (playbackFading(&layer->playback) && joints > 0) {
            sampleWholeLayer(instance->asset->ms3d, layer);
            std::memcpy(layer->snapshot, layer->samples, sizeof(MsJointSample) * joints);
        }
        playbackCrossFade(&layer->playback, firstFrame, lastFrame, loop != 0, seconds);
    }
    layer->active = true;
    layer->stopTicks = 0;
    markDirty(instance);
    return MODEL_OK;
}

int32_t modelInstanceLayerStop(ModelInstance* instance, int32_t index, double fadeSeconds) {
    int32_t result;
    InstanceLayer* layer = layerOf(instance, index, &result);
    if (layer == nullptr) return result;
    if (!(fadeSeconds >= 0) || !std::isfinite(fadeSeconds)) return MODEL_ERROR_VALUE;
    if (!layer->active) return MODEL_OK;
    const double ticks = std::round(fadeSeconds * kTicks);
    if (ticks < 1) {
        layer->active = false;
        layer->stopTicks = 0;
    } else {
        layer->weight = layerWeight(*layer);
        layer->stopElapsed = 0;
        layer->stopTicks = ticks;
    }
    markDirty(instance);
    return MODEL_OK;
}

int32_t modelInstanceLayerSetWeight(ModelInstance* instance, int32_t index, float weight) {
    int32_t result;
    InstanceLayer* layer = layerOf(instance, index, &result);
    if (layer == nullptr) return result;
    if (!(weight >= 0.0f && weight <= 1.0f)) return MODEL_ERROR_VALUE;
    layer->weight = weight;
    if (layer->active) markDirty(instance);
    return MODEL_OK;
}

int32_t modelInstanceLayerSetMask(ModelInstance* instance, int32_t index, const float* weights, int32_t count) {
    int32_t result;
    InstanceLayer* layer = layerOf(instance, index, &result);
    if (layer == nullptr) return result;
    const int32_t joints = instance->asset->ms3d->numJoints;
    if (weights == nullptr) {
        layer->mask = nullptr;
    } else {
        if (count != joints) return MODEL_ERROR_ARGUMENT;
        for (int32_t j = 0; j < joints; ++j)
            if (!(weights[j] >= 0.0f && weights[j] <= 1.0f)) return MODEL_ERROR_VALUE;
        layer->mask = layer->maskStore;
        if (joints > 0) std::memcpy(layer->mask, weights, sizeof(float) * joints);
    }
    if (layer->active) markDirty(instance);
    return MODEL_OK;
}

int32_t modelInstanceLayerSetMaskRoot(ModelInstance* instance, int32_t index, int32_t rootJoint) {
    int32_t result;
    InstanceLayer* layer = layerOf(instance, index, &result);
    if (layer == nullptr) return result;
    const Ms3dModel* model = instance->asset->ms3d;
    if (rootJoint < 0 || rootJoint >= model->numJoints) return MODEL_ERROR_ARGUMENT;
    layer->mask = layer->maskStore;
    for (int32_t j = 0; j < model->numJoints; ++j) layer->mask[j] = below(model, j, rootJoint) ? 1.0f : 0.0f;
    if (layer->active) markDirty(instance);
    return MODEL_OK;
}

int32_t modelInstanceLayerSetAdditive(ModelInstance* instance, int32_t index, int32_t on) {
    int32_t result;
    InstanceLayer* layer = layerOf(instance, index, &result);
    if (layer == nullptr) return result;
    layer->additive = on != 0;
    if (layer->active) markDirty(instance);
    return MODEL_OK;
}

int32_t modelInstanceSetRootMotion(ModelInstance* instance, int32_t on) {
    if (instance == nullptr) return MODEL_ERROR_NULL;
    if (released(instance)) return MODEL_ERROR_RELEASED;
    if (instance->asset->ms3d == nullptr) return MODEL_ERROR_UNSUPPORTED;
    instance->rootMotion = on != 0;
    instance->rootJoint = -1;
    const Ms3dModel* model = instance->asset->ms3d;
    for (int32_t j = 0; j < model->numJoints && instance->rootJoint < 0; ++j)
        if (model->joints[j].parentIndex < 0 || model->joints[j].parentIndex == j) instance->rootJoint = j;
    instance->rootStarts = instance->playback.starts;
    instance->rootFrame = instance->sample.frameTo;
    for (float& t : instance->rootTravel) t = 0.0f;
    markDirty(instance);
    return MODEL_OK;
}

int32_t modelInstanceSetRootMotionTurn(ModelInstance* instance, int32_t on) {
    if (instance == nullptr) return MODEL_ERROR_NULL;
    if (released(instance)) return MODEL_ERROR_RELEASED;
    if (instance->asset->ms3d == nullptr) return MODEL_ERROR_UNSUPPORTED;
    instance->rootTurnOut = on != 0;
    instance->rootTurn = 0.0f;
    markDirty(instance);
    return MODEL_OK;
}

int32_t modelInstanceRootTurn(const ModelInstance* instance, float* radians) {
    if (instance == nullptr || radians == nullptr) return MODEL_ERROR_NULL;
    if (released(instance)) return MODEL_ERROR_RELEASED;
    *radians = instance->rootTurn;
    return MODEL_OK;
}

int32_t modelInstanceRootMotion(const ModelInstance* instance, float out[3]) {
    if (instance == nullptr || out == nullptr) return MODEL_ERROR_NULL;
    if (released(instance)) return MODEL_ERROR_RELEASED;
    std::memcpy(out, instance->rootTravel, sizeof instance->rootTravel);
    return MODEL_OK;
}

}  // extern "C"
