// SPDX-License-Identifier: Apache-2.0
// Instances of the public C API: creation and release, posing, playback,
// settings, stream bindings and the fill; the format's part is in
// ms3d_instance.cpp and md2_instance.cpp.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "io/zeroed.h"
#include "ms3d/skin_palette.h"
#include "runtime/runtime.h"

namespace {

// Each entry point checks the instance first, then its arguments, and only then changes state.
// Calls that move the playback go through `posed`, which hands over to `pose`: it samples the
// playback into `sample`, works out the joints of an MS3D and raises `dirty`, the flag that lets
// `modelInstanceFill` skip work when nothing changed. An update advances the same playback with
// hooks that record events and may pose at the moment of each one, so a callback sees the instance
// as it was then. Buffers bound per group and stream belong to the caller; the instance's own
// arrays share one block with its header, except the marks and the layers.
bool finite(float v) { return !std::isnan(v) && !std::isinf(v); }

bool isMd2(const ModelInstance* instance) { return instance->asset->md2 != nullptr; }

// Poses the instance at what its playback says now. A still frame or clip
// position it shows already (no fade involved) changes nothing, so the next
// fill has nothing to write.
void pose(ModelInstance* instance) {
    const PlaybackSample now = playbackSample(&instance->playback);
    const PlaybackSample& was = instance->sample;
    // A weight of 1 on both sides means no fade is or was shown. The frame is compared by its
    // bytes, so 0.0 and -0.0 count as different. Active layers rule the shortcut out, because they
    // can move while the base frame stands still. Returning here leaves `dirty` as it was, so a
    // change of scale still waiting for a fill is kept.
    if (now.weight == 1.0f && was.weight == 1.0f && std::memcmp(&now.frameTo, &was.frameTo, sizeof now.frameTo) == 0 &&
        now.wrapTo == was.wrapTo && !(instance->layers != nullptr && ms3dLayersActive(instance)))
        return;
    // Stored before the joints are worked out, since that step is given only the instance and
    // taking out the root's travel reads `sample` from it. `was` refers to this same field and
    // must not be used below.
    instance->sample = now;
    if (!isMd2(instance)) ms3dInstancePose(instance);
    instance->dirty = 1;
}

// Before a fade starts during a fade, the pose shown now becomes the
// snapshot it fades from.
void snapshotIfFading(ModelInstance* instance) {
    // Without a fade the shown pose comes from a single frame position, which can be sampled
    // again, so there is nothing to store.
    if (!playbackFading(&instance->playback)) return;
    if (isMd2(instance))
        md2InstanceSnapshot(instance);
    else
        ms3dInstanceSnapshot(instance);
}

// The instance's arrays after its header: the bindings, then the format's
// part (see BlockLayout).
void layOut(ModelInstance* instance, BlockLayout* layout) {
    // The group count is widened to 64 bits before the multiplication, so the product cannot
    // overflow 32 bits. Both passes in `create` must take the same arrays in the same order, or
    // the pointers would not fit the counted size.
    instance->bindings = layout->take<StreamBinding>(int64_t{modelGroupCount(instance->asset)} * MODEL_STREAM_COUNT);
    if (isMd2(instance))
        md2InstanceLayOut(instance, layout);
    else
        ms3dInstanceLayOut(instance, layout);
}

// `accepted` is the result of a playback call that has already run as the argument, so by now the
// playback stands at its new position. A refused call leaves the events, the root's starting point
// and the shown pose alone.
int32_t posed(ModelInstance* instance, bool accepted) {
    if (!accepted) return MODEL_ERROR_VALUE;
    // Outside an update, the events counted are those of the last update;
    // a call that poses otherwise leaves none.
    if (!instance->updating) {
        // A callback may call a posing function in the middle of an update; `updating` then keeps
        // the events gathered so far.
        instance->eventCount = 0;
        // What plays now is where the root's travel counts from.
        instance->rootStarts = instance->playback.starts;
        // A jump is not travel: after a seek from frame 5 to frame 30, the next update measures
        // the root's movement from 30.
        instance->rootFrame = playbackSample(&instance->playback).frameTo;
    }
    pose(instance);
    return MODEL_OK;
}

// The hooks of an update: each event is kept, the pose set to its moment
// and the caller's callback told; a queued clip fading in during a fade
// first stores the pose of that moment as its snapshot.
bool onEvent(void* context, Playback*, const PlaybackEvent* e) {
    ModelInstance* instance = static_cast<ModelInstance*>(context);
    // Zeroed whole, padding too, so that events compare and hash as bytes.
    ModelEvent event;
    std::memset(&event, 0, sizeof event);
    event.kind = e->kind;
    event.id = e->id;
    event.firstFrame = e->first;
    event.lastFrame = e->last;
    event.frame = e->frame;
    event.seconds = e->seconds;
    // Events past the capacity are counted but not stored, so `eventCount` may be larger than the
    // number that can be read back.
    if (instance->eventCount < MODEL_EVENT_CAPACITY) instance->events[instance->eventCount] = event;
    // Stopping at the largest value avoids signed overflow.
    if (instance->eventCount < INT32_MAX) ++instance->eventCount;
    // Accounted before the callback runs, so the callback reads the travel up to this event. For a
    // clip of frames 10 to 20 last accounted at 18, a loop end at 20 adds the way from 18 to 20
    // and restarts the count at 10.
    if (!isMd2(instance)) ms3dAccountRootTravel(instance, e->kind == kPlaybackEventLoop ? e : nullptr);
    // With no callback nobody can look at the pose in between, so the work is left to the single
    // `pose` at the end of the update.
    if (instance->callback == nullptr) return true;
    pose(instance);
    // The callback returns 0 to go on; any other value reaches the playback as false.
    return instance->callback(instance->callbackUser, instance, &event) == 0;
}

// The pose comes first because `sample` may still be that of an earlier moment, and the snapshot
// is to hold the pose at the start of the new fade.
void onSnapshot(void* context, Playback*) {
    ModelInstance* instance = static_cast<ModelInstance*>(context);
    pose(instance);
    snapshotIfFading(instance);
}

// MODEL_OK for a live instance, else why it cannot be used.
int32_t fault(const ModelInstance* instance) {
    if (instance == nullptr) return MODEL_ERROR_NULL;
    return released(instance) ? MODEL_ERROR_RELEASED : MODEL_OK;
}

// MODEL_OK for a range of frame positions the instance can play, else why not.
int32_t rangeFault(const ModelInstance* instance, float first, float last) {
    if (!finite(first) || !finite(last)) return MODEL_ERROR_VALUE;
    // Both ends are inclusive and may be equal, which is how `modelInstanceSetFrame` checks a
    // single position.
    if (!(first >= 0.0f && first <= last && last <= instance->playback.lastFrame)) return MODEL_ERROR_RANGE;
    return MODEL_OK;
}

// NaN fails the first comparison, so it is refused along with negative and infinite values.
bool finiteAtLeastZero(double v) { return v >= 0.0 && std::isfinite(v); }

bool finitePositive(float v) { return v > 0.0f && !std::isinf(v); }

// The stream a stream's fill needs bound in its group first, -1 for none:
// the other streams of a group are written with its positions, MD2 back
// normals with the normals.
int32_t prerequisite(int32_t stream) {
    // Only the direct requirement is given. Back normals reach positions through normals, and
    // `modelInstanceBind` follows that chain when it unbinds.
    switch (stream) {
        case MODEL_STREAM_NORMALS:
        case MODEL_STREAM_SHADOW_POSITIONS: return MODEL_STREAM_POSITIONS;
        case MODEL_STREAM_BACK_NORMALS: return MODEL_STREAM_NORMALS;
        default: return -1;
    }
}

}  // namespace

// Writes the 3x4 matrix as a 4x4 one, column after column, with 0, 0, 0, 1 as the bottom row. The
// scale multiplies whole rows, translation included, so it acts after the transform: with `sx` 2
// and a translation of 5 in x, `out[12]` is 10.
void modelColumnMajor(const matrix3x4* m, float sx, float sy, float out[16]) {
    const float scale[3] = {sx, sy, 1.0f};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 3; ++r) out[4 * c + r] = scale[r] * m->m[r][c];
        out[4 * c + 3] = c == 3 ? 1.0f : 0.0f;
    }
}

namespace {

ModelInstance* create(ModelAsset* asset, int32_t layout) {
    if (liveAsset(asset) == nullptr) return nullptr;
    // One block: the header, the bindings, the format's part. The same
    // layout runs twice, to count the bytes and then over the block; a new
    // instance shows the asset's fresh pose, neither worked out nor copied.
    ModelInstance sizing{};
    // `layOut` reads the asset for the group count and the format, so it must be set before the
    // counting pass. The pointers that pass leaves in `sizing` are not used.
    sizing.asset = asset;
    BlockLayout counting;
    counting.take<ModelInstance>(1);
    layOut(&sizing, &counting);
    // The memory arrives with unspecified contents; what follows must set every part that is read
    // before it is written.
    uint8_t* block = allocUninitialized<uint8_t>(counting.size(), asset->allocator);
    if (block == nullptr) return nullptr;
    BlockLayout placing(block);
    // The header sits at the start of the block, so releasing the instance's address releases its
    // arrays too. Value-initialization matters here: `marks`, `layers` and `callback` are not set
    // below, yet are later tested against null or released.
    ModelInstance* instance = new (placing.take<ModelInstance>(1)) ModelInstance();
    instance->live = kLiveInstance;
    instance->asset = asset;
    instance->layout = layout;
    layOut(instance, &placing);
    const size_t bindings = static_cast<size_t>(modelGroupCount(asset)) * MODEL_STREAM_COUNT;
    // A null `out` is what marks a stream as unbound, so the bindings cannot keep the block's
    // initial contents.
    std::memset(static_cast<void*>(instance->bindings), 0, sizeof(StreamBinding) * bindings);
    instance->scaleX = 1.0f;
    instance->scaleY = 1.0f;
    instance->shadowHeight = 0.5f;
    instance->shadowColorScale = 0.8f;
    instance->shadowAlphaScale = 1.0f;
    playbackInit(&instance->playback, asset->framesPerSecond, asset->lastFrame, asset->md2 != nullptr);
    // Needs the playback set up first; `pose` later compares against this sample to tell whether
    // anything moved.
    instance->sample = playbackSample(&instance->playback);
    if (isMd2(instance))
        md2InstanceInit(instance);
    else
        ms3dInstanceInit(instance);
    // Makes the first fill write even if the instance is never posed or moved.
    instance->dirty = 1;
    // Taken last, when no failure can follow, so the early returns have nothing to give back.
    // `modelAssetDrop` in the release is its counterpart. Relaxed order is enough for adding a
    // hold, as the caller already has the asset.
    asset->holds.fetch_add(1, std::memory_order_relaxed);
    return instance;
}

}  // namespace

extern "C" {

ModelInstance* modelInstanceCreate(ModelAsset* asset) { return create(asset, MODEL_LAYOUT_CORNERS); }

ModelInstance* modelInstanceCreateIndexed(ModelAsset* asset) { return create(asset, MODEL_LAYOUT_INDEXED); }

int32_t modelInstanceLayout(const ModelInstance* instance) {
    // This pattern, used throughout, relies on `MODEL_OK` being zero: only a fault enters the
    // branch and is returned.
    if (const int32_t f = fault(instance)) return f;
    return instance->layout;
}

int32_t modelInstanceStreamFloats(const ModelInstance* instance, int32_t group, int32_t stream) {
    if (const int32_t f = fault(instance)) return f;
    const int32_t floats = modelStreamFloats(instance->asset, group, stream);
    // A negative count is an error for a bad group or stream and must leave before `group` is used
    // as an index below.
    if (floats < 0 || instance->layout == MODEL_LAYOUT_CORNERS) return floats;
    // Indexed instances hold one entry per distinct vertex instead of one per corner: a stream of
    // width 3 over 100 vertices takes 300 floats.
    return modelStreamWidth(stream) * instance->asset->indexed[group].vertices;
}

void modelInstanceRelease(ModelInstance* instance) {
    if (fault(instance) != MODEL_OK) return;
    // Kept in a local because the instance is gone before the asset's allocator is last needed.
    ModelAsset* asset = instance->asset;
    instance->live = 0;
    releaseBlock(instance->marks, asset->allocator);
    ms3dFreeLayers(instance);
    instance->~ModelInstance();
    releaseBlock(instance, asset->allocator);
    // Must come last: dropping the hold may end the asset, whose allocator the releases above
    // still use.
    modelAssetDrop(asset);
}

const ModelAsset* modelInstanceAsset(const ModelInstance* instance) {
    return fault(instance) == MODEL_OK ? instance->asset : nullptr;
}

int32_t modelInstanceSetFrame(ModelInstance* instance, float frame) {
    if (const int32_t f = fault(instance)) return f;
    if (const int32_t f = rangeFault(instance, frame, frame)) return f;
    return posed(instance, playbackSetFrame(&instance->playback, frame));
}

int32_t modelInstanceSetTime(ModelInstance* instance, double seconds) {
    if (const int32_t f = fault(instance)) return f;
    return posed(instance, playbackSetTime(&instance->playback, seconds));
}

float modelInstanceFrame(const ModelInstance* instance) {
    // This is the frame last posed, and during a fade the one being faded to. The -1 for an
    // unusable instance cannot be mistaken for a position, since valid ones start at 0.
    return fault(instance) == MODEL_OK ? instance->sample.frameTo : -1.0f;
}

int32_t modelInstancePlay(ModelInstance* instance, float firstFrame, float lastFrame, int32_t loop) {
    if (const int32_t f = fault(instance)) return f;
    if (const int32_t f = rangeFault(instance, firstFrame, lastFrame)) return f;
    return posed(instance, playbackPlay(&instance->playback, firstFrame, lastFrame, loop != 0));
}

int32_t modelInstanceCrossFade(ModelInstance* instance, float firstFrame, float lastFrame, int32_t loop,
                               double seconds) {
    if (const int32_t f = fault(instance)) return f;
    if (const int32_t f = rangeFault(instance, firstFrame, lastFrame)) return f;
    if (!finiteAtLeastZero(seconds)) return MODEL_ERROR_VALUE;
    // A refused fade changes nothing, the snapshot included.
    Playback check = instance->playback;
    // The fade is tried on a copy first, because the snapshot has to be taken before the real call
    // changes the tracks it depends on, and by then a refusal would come too late.
    if (!playbackCrossFade(&check, firstFrame, lastFrame, loop != 0, seconds)) return MODEL_ERROR_VALUE;
    snapshotIfFading(instance);
    return posed(instance, playbackCrossFade(&instance->playback, firstFrame, lastFrame, loop != 0, seconds));
}

int32_t modelInstanceSetSpeed(ModelInstance* instance, float speed) {
    if (const int32_t f = fault(instance)) return f;
    // Nothing is posed, as the speed does not move the current position; it counts from the next
    // update.
    return playbackSetSpeed(&instance->playback, speed) ? MODEL_OK : MODEL_ERROR_VALUE;
}

int32_t modelInstanceUpdate(ModelInstance* instance, double deltaSeconds) {
    if (const int32_t f = fault(instance)) return f;
    // Refuses an update started from within a callback of this one, which would reset the events
    // and travel still being gathered.
    if (instance->updating) return MODEL_ERROR_STATE;
    if (!finiteAtLeastZero(deltaSeconds)) return MODEL_ERROR_VALUE;
    instance->eventCount = 0;
    instance->updating = 1;
    const PlaybackHooks hooks{instance, onEvent, onSnapshot};
    // Travel and turn are per update, so they restart here and are summed over the parts between
    // events.
    for (float& t : instance->rootTravel) t = 0.0f;
    instance->rootTurn = 0.0f;
    playbackUpdate(&instance->playback, deltaSeconds, &hooks);
    instance->updating = 0;
    if (!isMd2(instance)) {
        // Adds the stretch from the last event, or from the previous update if there was none, to
        // where the playback stands now.
        ms3dAccountRootTravel(instance, nullptr);
        // The layers must advance before the pose below, which blends them in. They are updated
        // without hooks, so their clips report no events.
        ms3dUpdateLayers(instance, deltaSeconds);
    }
    pose(instance);
    return MODEL_OK;
}

int32_t modelInstanceQueue(ModelInstance* instance, float firstFrame, float lastFrame, int32_t loop,
                           double fadeSeconds) {
    if (const int32_t f = fault(instance)) return f;
    if (const int32_t f = rangeFault(instance, firstFrame, lastFrame)) return f;
    if (!finiteAtLeastZero(fadeSeconds)) return MODEL_ERROR_VALUE;
    // Tested apart from the queue call so that a full queue is reported as a state error and not
    // as a bad value.
    if (instance->playback.queued >= kPlaybackQueueCapacity) return MODEL_ERROR_STATE;
    if (!playbackQueue(&instance->playback, firstFrame, lastFrame, loop != 0, fadeSeconds)) return MODEL_ERROR_VALUE;
    return MODEL_OK;
}

int32_t modelInstanceSetMarks(ModelInstance* instance, const ModelMark* marks, int32_t count) {
    if (const int32_t f = fault(instance)) return f;
    // The playback reads the marks while it updates, so they cannot be replaced from a callback.
    if (instance->updating) return MODEL_ERROR_STATE;
    if (count > 0 && marks == nullptr) return MODEL_ERROR_NULL;
    if (count < 0) return MODEL_ERROR_VALUE;
    PlaybackMark* copy = nullptr;
    if (count > 0) {
        // The new array is complete before the old one is released, so running out of memory
        // leaves the previous marks in force. A count of 0 skips this and clears the marks.
        copy = allocUninitialized<PlaybackMark>(static_cast<size_t>(count), instance->asset->allocator);
        if (copy == nullptr) return MODEL_ERROR_OUT_OF_MEMORY;
        for (int32_t i = 0; i < count; ++i)
            copy[i] = PlaybackMark{marks[i].firstFrame, marks[i].lastFrame, marks[i].frame, marks[i].id};
    }
    releaseBlock(instance->marks, instance->asset->allocator);
    instance->marks = copy;
    // The playback only borrows the array; `instance->marks` is the owner that the release frees.
    // Both pointers and the count have to change together.
    instance->playback.marks = copy;
    instance->playback.numMarks = count;
    return MODEL_OK;
}

int32_t modelInstanceEventCount(const ModelInstance* instance) {
    return fault(instance) == MODEL_OK ? instance->eventCount : 0;
}

int32_t modelInstanceEvent(const ModelInstance* instance, int32_t index, ModelEvent* out) {
    if (const int32_t f = fault(instance)) return f;
    if (out == nullptr) return MODEL_ERROR_NULL;
    // Two upper limits are needed because the count goes on past the capacity: events beyond it
    // were never stored.
    if (index < 0 || index >= instance->eventCount || index >= MODEL_EVENT_CAPACITY) return MODEL_ERROR_ARGUMENT;
    *out = instance->events[index];
    return MODEL_OK;
}

int32_t modelInstanceSetEventCallback(ModelInstance* instance, ModelEventCallback callback, void* user) {
    if (const int32_t f = fault(instance)) return f;
    instance->callback = callback;
    instance->callbackUser = user;
    return MODEL_OK;
}

int32_t modelInstanceClip(const ModelInstance* instance, ModelClip* out) {
    if (const int32_t f = fault(instance)) return f;
    if (out == nullptr) return MODEL_ERROR_NULL;
    const PlaybackTrack& t = instance->playback.to;
    *out = ModelClip{"", 0.0f, 0.0f};
    // 0 means a still frame is shown, with `out` already set to an empty clip; 1 means a clip is
    // playing or being faded to.
    if (!t.clip) return 0;
    out->firstFrame = t.first;
    out->lastFrame = t.last;
    const ModelAsset* asset = instance->asset;
    for (int32_t i = 0; i < asset->numClips; ++i) {
        // The track knows only its range, so the name is found by exact equality. A range that no
        // clip of the asset has keeps the empty name, and of several clips with the same range the
        // first one wins.
        if (asset->clips[i].firstFrame == t.first && asset->clips[i].lastFrame == t.last) {
            out->name = asset->clips[i].name;
            break;
        }
    }
    return 1;
}

double modelInstanceClipTime(const ModelInstance* instance) {
    return fault(instance) == MODEL_OK ? playbackClipTime(&instance->playback) : 0.0;
}

int32_t modelInstanceSetClipTime(ModelInstance* instance, double seconds) {
    if (const int32_t f = fault(instance)) return f;
    if (!std::isfinite(seconds)) return MODEL_ERROR_VALUE;
    if (!instance->playback.to.clip) return MODEL_ERROR_STATE;
    return posed(instance, playbackSetClipTime(&instance->playback, seconds));
}

int32_t modelInstanceSetLoopBlend(ModelInstance* instance, int32_t on) {
    if (const int32_t f = fault(instance)) return f;
    if (!isMd2(instance)) return MODEL_ERROR_UNSUPPORTED;
    // There is nothing for the playback to refuse, hence the plain true below; posing again shows
    // the effect at once.
    instance->playback.blendLoop = on != 0;
    return posed(instance, true);
}

int32_t modelInstancePlaying(const ModelInstance* instance) {
    return fault(instance) == MODEL_OK && playbackPlaying(&instance->playback) ? 1 : 0;
}

int32_t modelInstanceFinished(const ModelInstance* instance) {
    return fault(instance) == MODEL_OK && playbackFinished(&instance->playback) ? 1 : 0;
}

int32_t modelInstanceSetScale(ModelInstance* instance, float x, float y) {
    if (const int32_t f = fault(instance)) return f;
    if (!finitePositive(x) || !finitePositive(y)) return MODEL_ERROR_VALUE;
    // The MD2 fills of the Java layer have no stretch.
    if (isMd2(instance) && (x != 1.0f || y != 1.0f)) return MODEL_ERROR_UNSUPPORTED;
    // An unchanged scale leaves `dirty` alone, so setting it every frame does not force a fill.
    if (x == instance->scaleX && y == instance->scaleY) return MODEL_OK;
    instance->scaleX = x;
    instance->scaleY = y;
    instance->dirty = 1;
    return MODEL_OK;
}

int32_t modelInstanceSetShadowHeight(ModelInstance* instance, float height) {
    if (const int32_t f = fault(instance)) return f;
    if (!finitePositive(height)) return MODEL_ERROR_VALUE;
    if (!instance->asset->options.shadows) return MODEL_ERROR_UNSUPPORTED;
    instance->shadowHeight = height;
    // The colours have a flag of their own beside `dirty`, which also rises for changes that do
    // not touch them.
    instance->shadowColorsStale = 1;
    instance->dirty = 1;
    return MODEL_OK;
}

int32_t modelInstanceSetShadowParameters(ModelInstance* instance, float colorScale, float alphaScale) {
    if (const int32_t f = fault(instance)) return f;
    // Only finiteness is required; negative factors and factors above 1 are accepted.
    if (!finite(colorScale) || !finite(alphaScale)) return MODEL_ERROR_VALUE;
    if (!instance->asset->options.shadows) return MODEL_ERROR_UNSUPPORTED;
    instance->shadowColorScale = colorScale;
    instance->shadowAlphaScale = alphaScale;
    instance->shadowColorsStale = 1;
    instance->dirty = 1;
    return MODEL_OK;
}

int32_t modelInstanceBind(ModelInstance* instance, int32_t group, int32_t stream, float* out, size_t capacity) {
    if (const int32_t f = fault(instance)) return f;
    // Also checks `group` and `stream`, which `bindingOf` then uses to find the slot.
    const int32_t floats = modelInstanceStreamFloats(instance, group, stream);
    if (floats < 0) return floats;
    StreamBinding& binding = bindingOf(instance, group, stream);
    if (out == nullptr) {
        // What needs this stream goes with it (back normals need normals,
        // which need positions), so that no bound stream is skipped.
        binding = StreamBinding{nullptr, 0};
        // Goes down the chain by recursion: unbinding positions unbinds normals and shadow
        // positions, and unbinding normals in turn unbinds back normals.
        for (int32_t s = 0; s < MODEL_STREAM_COUNT; ++s)
            if (prerequisite(s) == stream) modelInstanceBind(instance, group, s, nullptr, 0);
        return MODEL_OK;
    }
    const int32_t needed = prerequisite(stream);
    if (needed >= 0 && bindingOf(instance, group, needed).out == nullptr) return MODEL_ERROR_NOT_BOUND;
    // Capacity counts floats, not bytes. A refusal here or above leaves an earlier binding of this
    // stream in place.
    if (capacity < static_cast<size_t>(floats)) return MODEL_ERROR_CAPACITY;
    binding = StreamBinding{out, capacity};
    if (stream == MODEL_STREAM_TEXCOORDS) {
        // Texture coordinates do not depend on the pose, so they are written once, at binding, and
        // `dirty` is not raised.
        if (instance->layout == MODEL_LAYOUT_CORNERS) return modelTexCoords(instance->asset, group, out, capacity);
        // An indexed group takes each vertex's coordinates from the one corner listed for it in
        // `g.corner`.
        const IndexedGroup& g = instance->asset->indexed[group];
        modelCornerTexCoords(instance->asset, group, g.corner, g.vertices, out);
        return MODEL_OK;
    }
    if (stream == MODEL_STREAM_SHADOW_COLORS) instance->shadowColorsStale = 1;
    // A newly bound buffer holds nothing yet, so the next fill must write even if the pose has not
    // changed.
    instance->dirty = 1;
    return MODEL_OK;
}

int32_t modelInstanceFill(ModelInstance* instance) {
    if (const int32_t f = fault(instance)) return f;
    // 0 tells the caller that the buffers did not change, so there is no need to upload them
    // again.
    if (!instance->dirty) return 0;
    const bool wrote = isMd2(instance) ? md2InstanceFill(instance) : ms3dInstanceFill(instance);
    instance->dirty = 0;
    return wrote ? 1 : 0;
}

int32_t modelInstanceBounds(const ModelInstance* instance, float out[6]) {
    if (const int32_t f = fault(instance)) return f;
    if (out == nullptr) return MODEL_ERROR_NULL;
    if (isMd2(instance))
        md2InstanceBounds(instance, out);
    else
        ms3dInstanceBounds(instance, out);
    return MODEL_OK;
}

int32_t modelInstanceJointTransform(const ModelInstance* instance, int32_t joint, float out[16]) {
    if (const int32_t f = fault(instance)) return f;
    if (out == nullptr) return MODEL_ERROR_NULL;
    if (isMd2(instance)) return MODEL_ERROR_UNSUPPORTED;
    if (joint < 0 || joint >= modelJointCount(instance->asset)) return MODEL_ERROR_ARGUMENT;
    // The scale is applied on the way out, so a new scale shows here without posing again.
    modelColumnMajor(&shownJoints(instance)[joint], instance->scaleX, instance->scaleY, out);
    return MODEL_OK;
}

int32_t modelInstanceSkinPalette(const ModelInstance* instance, float* out, size_t capacity) {
    if (const int32_t f = fault(instance)) return f;
    if (out == nullptr) return MODEL_ERROR_NULL;
    if (isMd2(instance)) return MODEL_ERROR_UNSUPPORTED;
    const int32_t joints = modelJointCount(instance->asset);
    // Each joint takes a 3x4 matrix: 20 joints need 240 floats.
    if (capacity < 12 * static_cast<size_t>(joints)) return MODEL_ERROR_CAPACITY;
    const float scale[3] = {instance->scaleX, instance->scaleY, 1.0f};
    for (int32_t j = 0; j < joints; ++j) {
        matrix3x4 skin;
        // The inverse bind takes a vertex from the bind pose into the joint's space, and the shown
        // joint then takes it to its posed place.
        R_ConcatTransforms(&shownJoints(instance)[j], &instance->asset->inverseBind[j], &skin);
        // Stored row after row, unlike the columns of `modelInstanceJointTransform`: joint 2, row
        // 1, column 3 goes to `out[31]`. The scale multiplies rows, so it acts after the skinning.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) out[12 * j + 4 * r + c] = scale[r] * skin.m[r][c];
    }
    return MODEL_OK;
}

}  // extern "C"

int32_t modelInstanceSphere(const ModelInstance* instance, float out[4]) {
    // Checks only for null, and reports it as an argument error; the caller must pass a live
    // instance.
    if (instance == nullptr || out == nullptr) return MODEL_ERROR_ARGUMENT;
    const vector3f c = isMd2(instance) ? instance->md2State.sphereCenter : instance->ms3dState.sphereCenter;
    out[0] = c.x;
    out[1] = c.y;
    out[2] = c.z;
    out[3] = isMd2(instance) ? instance->md2State.sphereRadius : instance->ms3dState.sphereRadius;
    return MODEL_OK;
}

int32_t modelInstanceModelPalette(const ModelInstance* instance, float* out, size_t capacity) {
    if (instance == nullptr || out == nullptr) return MODEL_ERROR_ARGUMENT;
    if (isMd2(instance)) return MODEL_ERROR_UNSUPPORTED;
    const MsPoseState& pose = instance->ms3dState;
    // A capacity above the signed 64-bit range would turn negative in the cast, so it is capped
    // first.
    const int64_t room = capacity > static_cast<size_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(capacity);
    // The instance's scale is not passed on, unlike in `modelInstanceSkinPalette`, which
    // multiplies it in.
    return ms3dSkinPaletteOfPose(instance->asset->ms3d, pose.currentFrame, pose.poseGlobal, pose.poseStride, out, room);
}
